// Runs plastbdf inside the test and keeps what it wrote; lines of data files
// to build test tables from.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FluidTable.h"
#include "Plastbdf.h"
#include "Records.h"

// What one run of plastbdf did.
struct Outcome {
  int Status;
  std::string Out;
  std::string Err;
};

// Runs plastbdf with the arguments.
inline Outcome Plastbdf(const std::vector<std::string> &args) {
  std::ostringstream out, err;
  const int status = RunPlastbdf(args, out, err);
  return {status, out.str(), err.str()};
}

// The header row with ';', as a spreadsheet under a Russian locale has it.
inline const std::string SemicolonHeader =
    "Предприятие;Месторождение;Пласт;Tpl, С;Pnas, атм;GN, куб.м/куб.м;PCY, кг/куб.м;"
    "PPY, кг/куб.м;MunCY, мПа*с;Mun50, мПа*с;MunPY, мПа*с;Pv, кг/куб.м;Pg, кг/куб.м;"
    "Ym, %;Ya, %\r\n";

// Returns the lines of a file's bytes, without line ends.
inline std::vector<std::string> LinesOf(const std::string &bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos)
      end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Returns the lines of a file of n good records, without line ends.
inline std::vector<std::string> GoodLines(int n) { return LinesOf(GoodFile(n)); }

// Returns the line with a field of it replaced by text, right-aligned.
inline std::string WithField(std::string line, int column, std::string_view text) {
  const FluidField &field = FieldOfColumn(column);
  const auto width = static_cast<std::size_t>(field.Width);
  std::string cell(width > text.size() ? width - text.size() : 0, ' ');
  cell += text;
  line.replace(static_cast<std::size_t>(field.Start), width, cell.substr(0, width));
  return line;
}

// Joins lines with CR LF, as the writer does.
inline std::string JoinLines(const std::vector<std::string> &lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i)
    out += (i > 0 ? "\r\n" : "") + lines[i];
  return out;
}

// Returns the text with every "@" replaced by path.
inline std::string WithPath(const std::string &text, const std::string &path) {
  std::string out;
  for (char c : text)
    out += c == '@' ? path : std::string(1, c);
  return out;
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char *name, const char *value) : name_(name) {
    if (const char *old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_.c_str(), old_.c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
  std::string name_, old_;
  bool had_ = false;
};

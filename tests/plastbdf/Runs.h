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

// The same header as export writes it: quoted where it holds a comma, so
// that a spreadsheet that splits at commas too keeps it whole.
inline const std::string QuotedSemicolonHeader =
    "Предприятие;Месторождение;Пласт;\"Tpl, С\";\"Pnas, атм\";\"GN, куб.м/куб.м\";"
    "\"PCY, кг/куб.м\";\"PPY, кг/куб.м\";\"MunCY, мПа*с\";\"Mun50, мПа*с\";"
    "\"MunPY, мПа*с\";\"Pv, кг/куб.м\";\"Pg, кг/куб.м\";\"Ym, %\";\"Ya, %\"\r\n";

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

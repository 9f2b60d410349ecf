// Runs plastbdf inside the test and keeps what it wrote; lines of data files
// to build test tables from.
#pragma once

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

// CSV as spreadsheets write it (RFC 4180): rows of fields, quoted where needed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Appends one row, ended by CR LF, its fields quoted where they hold the
// separator, a comma, a semicolon, a tab, a quote or a line break.
void AppendCsvRow(std::string &out, std::span<const std::string> fields, char separator);

// One row of a CSV text.
struct CsvRow {
  int Line = 0; // the text's line where the row begins
  std::vector<std::string> Fields;
};

// The rows of a CSV text, or where it stopped being one.
struct CsvRows {
  std::vector<CsvRow> Rows;
  int BrokenLine = 0; // the line of a quote that does not close; 0 if none
};

// Splits a text into rows: either line end, quoted fields, empty lines skipped.
CsvRows ParseCsv(std::string_view text, char separator);

// Returns the fields of the first row alone.
std::vector<std::string> FirstCsvRow(std::string_view text, char separator);

// Writes a number in the shortest form that reads back to the same double.
std::string FormatCsvNumber(double value, char decimalMark);

// Reads a number as a grid cell does, with a point or a comma for its mark:
// a sign, digits, a mark, digits and an exponent; nothing else. A number too
// large reads as the largest double.
std::optional<double> ParseCsvNumber(std::string_view text);

// Returns a CSV file's text as UTF-8: without its byte order mark, and taken
// as Windows-1251 when it is no UTF-8 and has no such mark. Empty when
// neither fits.
std::optional<std::string> DecodeCsvText(std::string_view bytes);

// Returns a text cell as export writes it: with one more leading apostrophe
// when it begins with =, +, -, @, a tab, a carriage return or an apostrophe,
// so that no spreadsheet takes it for a formula.
std::string FormulaSafeCell(std::string_view text);

// Returns a text cell as import takes it: one leading apostrophe removed
// when one of those characters follows it.
std::string_view WithoutFormulaGuard(std::string_view cell);

inline constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

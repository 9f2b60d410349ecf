#include "Csv.h"

#include <csv.h>

#include "CellText.h"
#include "FixedNumbers.h"
#include "Windows1251.h"

void AppendCsvRow(std::string &out, std::span<const std::string> fields, char separator) {
  bool first = true;
  for (const std::string &field : fields) {
    if (!first)
      out += separator;
    first = false;
    // Any of the separators a spreadsheet may be told to split at by
    // default (Calc ticks the tab, the comma and the semicolon), as well as
    // this file's own, keeps the field whole only when quoted.
    const char special[] = {separator, ',', ';', '\t', '"', '\r', '\n', '\0'};
    if (field.find_first_of(special) == std::string::npos) {
      out += field;
      continue;
    }
    out += '"';
    for (char c : field) {
      if (c == '"')
        out += '"';
      out += c;
    }
    out += '"';
  }
  out += "\r\n";
}

namespace {

// What a spreadsheet may take as the start of a formula, and the guard.
bool GuardNeeded(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' || c == '\'';
}

} // namespace

std::string FormulaSafeCell(std::string_view text) {
  if (!text.empty() && GuardNeeded(text.front()))
    return "'" + std::string(text);
  return std::string(text);
}

std::string_view WithoutFormulaGuard(std::string_view cell) {
  if (cell.size() >= 2 && cell.front() == '\'' && GuardNeeded(cell[1]))
    cell.remove_prefix(1);
  return cell;
}

namespace {

// What libcsv's callbacks fill while a text is parsed.
struct RowCollector {
  CsvRows Result;
  std::vector<std::string> Fields;
  int RowLine = 0;        // the line where the open row began; 0 between rows
  std::size_t Wanted = 0; // stop after this many rows; 0 for all

  static void Field(void *data, std::size_t size, void *self) {
    auto &c = *static_cast<RowCollector *>(self);
    c.Fields.emplace_back(data != nullptr ? static_cast<const char *>(data) : "", size);
  }
  static void RowEnd(int, void *self) {
    auto &c = *static_cast<RowCollector *>(self);
    c.Result.Rows.push_back({c.RowLine, std::move(c.Fields)});
    c.Fields.clear();
    c.RowLine = 0;
  }
  bool Done() const { return Wanted != 0 && Result.Rows.size() >= Wanted; }
};

// Tells whether a line holds anything but what libcsv skips between rows.
bool StartsRow(std::string_view line, char separator) {
  for (char c : line)
    if (c != ' ' && c != '\r' && c != '\n' && (c != '\t' || separator == '\t'))
      return true;
  return false;
}

CsvRows Parse(std::string_view text, char separator, std::size_t wanted) {
  RowCollector collector;
  collector.Wanted = wanted;
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
    collector.Result.BrokenLine = 1;
    return collector.Result;
  }
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  // Fed one line at a time, so that every row knows its line.
  int line = 1;
  std::size_t pos = 0;
  while (pos < text.size() && !collector.Done()) {
    const std::size_t feed = text.find('\n', pos);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed + 1;
    const std::string_view piece = text.substr(pos, end - pos);
    if (collector.RowLine == 0 && StartsRow(piece, separator))
      collector.RowLine = line;
    if (csv_parse(&parser, piece.data(), piece.size(), RowCollector::Field, RowCollector::RowEnd,
                  &collector) != piece.size()) {
      collector.Result.BrokenLine = line;
      csv_free(&parser);
      return collector.Result;
    }
    pos = end;
    ++line;
  }
  if (!collector.Done() &&
      csv_fini(&parser, RowCollector::Field, RowCollector::RowEnd, &collector) != 0)
    collector.Result.BrokenLine = collector.RowLine; // a quote left open there
  csv_free(&parser);
  return collector.Result;
}

} // namespace

CsvRows ParseCsv(std::string_view text, char separator) { return Parse(text, separator, 0); }

std::vector<std::string> FirstCsvRow(std::string_view text, char separator) {
  CsvRows rows = Parse(text, separator, 1);
  if (rows.Rows.empty())
    return {};
  return std::move(rows.Rows.front().Fields);
}

std::string FormatCsvNumber(double value, char decimalMark) {
  return ShortestDecimal(value, std::string_view(&decimalMark, 1));
}

std::optional<double> ParseCsvNumber(std::string_view text) {
  return ParseCellNumber(text, {".", ","});
}

std::optional<std::string> DecodeCsvText(std::string_view bytes) {
  if (bytes.starts_with(Utf8Bom)) {
    bytes.remove_prefix(Utf8Bom.size());
    return IsUtf8(bytes) ? std::optional<std::string>(bytes) : std::nullopt;
  }
  if (IsUtf8(bytes))
    return std::string(bytes);
  std::string utf8;
  if (Windows1251ToUtf8(bytes, utf8))
    return utf8;
  return std::nullopt;
}

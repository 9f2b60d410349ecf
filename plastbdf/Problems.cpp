/*
 * Prepares what the commands print or judge: trimmed cell texts by record and column, warnings
 * squeezed onto one line, and load errors with their place.
 */
#include "Problems.h"

#include <ostream>

#include "CellText.h"
#include "PrintableText.h"

void TakeTableTexts(const FluidTable &table, std::vector<RecordTexts> &texts) {
  texts.resize(static_cast<std::size_t>(table.RecordCount));
  for (int record = 0; record < table.RecordCount; ++record)
    for (int column = 1; column <= TextFieldCount; ++column)
      texts[static_cast<std::size_t>(record)][static_cast<std::size_t>(column - 1)] =
          TrimCell(TextValue(table, column, record));
}

std::string FieldWarning(std::string_view warning, int column) {
  constexpr std::string_view help = "См. Справка";
  // The ending goes before the trimming, which then also drops the blanks that stood in front of
  // it.
  if (warning.ends_with(help))
    warning.remove_suffix(help.size());
  warning = TrimCell(warning);
  std::string line(warning);
  // Each character is replaced by itself, so a CR LF leaves two spaces.
  for (char &c : line)
    if (c == '\n' || c == '\r')
      c = ' ';
  return line + " [" + FieldOfColumn(column).Header + "]";
}

void WriteLoadError(std::ostream &out, const std::string &path, const FluidError &error) {
  if (error.Line > 0)
    out << PrintableText(path) << ':' << error.Line << ":1: " << error.Message() << '\n';
  else
    out << PrintableText(path) << ": " << error.Message() << '\n';
}

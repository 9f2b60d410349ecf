/*
 * Turns a grid row's number cells into a record as the file would hold it and finds its notes,
 * keeping the result by row. NoteAt goes through RecordOf, so a row is worked out again only when
 * its trimmed texts or the decimal separator differ from last time.
 */
#include "GridNotes.h"

#include "FixedNumbers.h"
#include "SysUtils.h"

// The reference points into rows_: a later call for a higher row can move it, and one for the same
// row can overwrite it.
const GridRecord &GridNotes::RecordOf(TStringGrid &grid, int row) {
  if (rows_.size() <= static_cast<std::size_t>(row))
    rows_.resize(static_cast<std::size_t>(row) + 1);
  Entry &entry = rows_[static_cast<std::size_t>(row)];
  std::array<String, FluidFieldCount - TextFieldCount> texts;
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    texts[static_cast<std::size_t>(column - FirstRealColumn)] = Trim(grid.Cells[column][row]);
  if (entry.Known && entry.Separator == FormatSettings.DecimalSeparator && entry.Texts == texts)
    return entry.Record;
  GridRecord record;
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column) {
    const String &text = texts[static_cast<std::size_t>(column - FirstRealColumn)];
    double value = MissingValue;
    if (text.empty()) {
      record.Values.Set(column, MissingValue);
    } else if (TryStrToFloat(text, value)) {
      record.Values.Set(column, StoredReal(value, column));
    } else {
      // Text that is no number stays distinct from an empty cell, which counts as missing.
      record.Values.SetUnknown(column);
      record.AllNumbers = false;
    }
  }
  record.Notes = FindNotes(record.Values);
  entry = {true, FormatSettings.DecimalSeparator, std::move(texts), record};
  return entry.Record;
}

std::optional<RecordNote> GridNotes::NoteAt(TStringGrid &grid, int col, int row) {
  for (const RecordNote &note : RecordOf(grid, row).Notes)
    if (note.Row->Column == col)
      return note;
  return std::nullopt;
}

String GridNotes::TextOf(const RecordNote &note, const GridRecord &record) {
  return NoteText(note, record.Values, CharToUtf8(FormatSettings.DecimalSeparator));
}

// Blocks of cells to and from a spreadsheet: copy, paste and empty a
// rectangle of the grid, each one step of the history; and a text pasted
// into one cell. A pasted cell passes the rules of typed keys.
#include <algorithm>
#include <memory>
#include <vector>

#include "Clipbrd.h"
#include "FluidHelp.h"
#include "FormNas.h"
#include "GridTexts.h"
#include "RecordChecks.h"
#include "TableHistory.h"
#include "Windows1251.h"

namespace {

using Block = std::vector<std::vector<String>>;

// Tells whether clipboard text is a block: a spreadsheet puts a Tab between
// cells and a line end after each row, even for one cell.
bool IsBlock(const String &text) { return text.find_first_of("\t\r\n") != String::npos; }

// Splits a block into its rows and cells; the last line end ends the block.
Block SplitBlock(const String &text) {
  Block rows;
  std::vector<String> row;
  String cell;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\n';
    if (c == '\t') {
      row.push_back(cell);
      cell.clear();
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      row.push_back(cell);
      cell.clear();
      rows.push_back(row);
      row.clear();
    } else {
      cell += c;
    }
  }
  // The line end after the last row leaves an empty row behind it.
  if (rows.size() > 1 && rows.back().size() == 1 && rows.back()[0].empty())
    rows.pop_back();
  return rows;
}

String Quoted(const String &text) { return "«" + text + "»"; }

// Names the cell of a refused paste: what was not pasted, the record and the
// column.
String CellName(const char *what, int row, int column) {
  return String(what) + " не вставлен: запись " + IntToStr(row) + ", столбец " +
         Quoted(FieldOfColumn(column).Header) + ".\n";
}

// Tells whether a real cell's text stands for an absent value, as -1 does;
// it is copied as an empty cell, as the file's export writes it.
bool IsAbsentValue(int column, const String &text) {
  if (FieldOfColumn(column).IsText())
    return false;
  try {
    return StrToFloat(Trim(text)) == MissingValue;
  } catch (const EConvertError &) {
    return false;
  }
}

} // namespace

bool TFormNas::JudgePastedCell(int column, const String &text, String &value, String &reason) {
  const FluidField &field = FieldOfColumn(column);
  if (field.IsText()) {
    // As Save will judge it, and a zero byte or line end that trimming would hide.
    const FitProblem problem = text.find_first_of(String("\0\r\n", 3)) != String::npos
                                   ? FitProblem::TextBreaksLine
                                   : TextFit(EncodeWindows1251(Trim(text)), column);
    if (problem != FitProblem::None) {
      const int converter = problem == FitProblem::TextNotInCodePage ? CodePageConverterError() : 0;
      reason = converter != 0
                   ? ErrorBoxText(SystemFailure(FluidErrorKind::ConverterUnavailable, DataFilePath,
                                                converter)
                                      .Message())
                   : String(UnfitMessage(problem, column));
      return false;
    }
    value = text;
    return true;
  }
  // Each character as if it were typed, with the decimal mark made the
  // user's own.
  const String trimmed = Trim(text);
  String typed;
  for (char32_t c : Utf8Characters(trimmed)) {
    char32_t key = c;
    FilterColumnKey(column, key);
    if (key < 32) {
      reason = Quoted(trimmed) + " не число: в этом столбце такое не набрать.\n\nСм. Справка";
      return false;
    }
    typed += CharToUtf8(key);
  }
  value = typed;
  return true;
}

void TFormNas::StringGrid1PasteText(TObject *, int ACol, int ARow, String &Text, bool &Accept) {
  Accept = false;
  if (IsBlock(Text)) { // a spreadsheet's block, from the menu or the middle button
    PasteBlock(Text);
    return;
  }
  String value, reason;
  if (!JudgePastedCell(ACol, Text, value, reason)) {
    ShowWarning(CellName("Текст", ARow, ACol) + reason);
    return;
  }
  Text = value;
  Accept = true;
}

bool TFormNas::BlockSelected() const {
  const TGridRect rect = StringGrid1->Selection;
  return rect.Right > rect.Left || rect.Bottom > rect.Top;
}

void TFormNas::StringGrid1KeyDown(TObject *, WORD &Key, TShiftState Shift) {
  const bool ctrl = Shift.count(ssCtrl) != 0, shift = Shift.count(ssShift) != 0;
  const bool alt = Shift.count(ssAlt) != 0;
  if (alt)
    return;
  // The table's history in place of the editor's own undo.
  if (ctrl && (Key == 'Z' || Key == 'Y')) {
    if (Key == 'Z' && !shift)
      StringGrid1Undo(this);
    else
      StringGrid1Redo(this);
    Key = 0;
    return;
  }
  const bool copy = ctrl && !shift && (Key == 'C' || Key == VK_INSERT);
  const bool paste = (ctrl && !shift && Key == 'V') || (shift && !ctrl && Key == VK_INSERT);
  if (copy && BlockSelected()) {
    CopyBlock();
    Key = 0;
  } else if (paste) {
    const String text = Clipboard()->AsText;
    if (IsBlock(text)) {
      PasteBlock(text);
      Key = 0;
    }
  } else if (Key == VK_DELETE && Shift.empty() && BlockSelected()) {
    ClearBlock();
    Key = 0;
  }
}

void TFormNas::CopyBlock() {
  const TGridRect rect = StringGrid1->Selection;
  String text, html = "<table>";
  for (int r = rect.Top; r <= rect.Bottom; ++r) {
    html += "<tr>";
    for (int c = rect.Left; c <= rect.Right; ++c) {
      const String shown = StringGrid1->Cells[c][r];
      const String cell = IsAbsentValue(c, shown) ? String() : shown;
      text += (c > rect.Left ? "\t" : "") + cell;
      html += "<td>" + HtmlText(cell) + "</td>";
    }
    text += "\n";
    html += "</tr>";
  }
  html += "</table>";
  Clipboard()->SetTextAndHtml(text, html);
}

void TFormNas::PasteBlock(const String &text) {
  Command command(*this);
  const Block rows = SplitBlock(text);
  const int top = std::max<int>(StringGrid1->Row, 1), left = std::max<int>(StringGrid1->Col, 1);
  const int bottom = top + static_cast<int>(rows.size()) - 1;
  if (bottom > MaxFluidRecords) {
    ShowWarning(TooManyRecordsWarning);
    return;
  }
  // Every cell is judged before anything changes: a paste is one step.
  std::vector<CellChange> cells;
  int right = left;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = top + static_cast<int>(i);
    for (std::size_t j = 0; j < rows[i].size(); ++j) {
      const int column = left + static_cast<int>(j);
      if (column > FluidFieldCount) {
        ShowWarning("Блок не вставлен: запись " + IntToStr(row) + ", за последним столбцом " +
                    Quoted(FieldOfColumn(FluidFieldCount).Header) +
                    ".\nБлок шире, чем таблица справа от курсора.\n\nСм. Справка");
        return;
      }
      right = std::max(right, column);
      String value, reason;
      if (!JudgePastedCell(column, rows[i][j], value, reason)) {
        ShowWarning(CellName("Блок", row, column) + reason);
        return;
      }
      const String before = row <= Table.RecordCount ? String(StringGrid1->Cells[column][row]) : String();
      cells.push_back({column, row, before, value});
    }
  }
  const TGridRect block{left, top, right, bottom};
  auto step = std::make_unique<CellsStep>(*this, std::move(cells), Table.RecordCount,
                                          std::max<int>(Table.RecordCount, bottom), block);
  if (step->ChangesNothing()) {
    StringGrid1->Selection = block;
    return;
  }
  History1->Push(std::move(step));
}

void TFormNas::ClearBlock() {
  Command command(*this);
  const TGridRect rect = StringGrid1->Selection;
  std::vector<CellChange> cells;
  for (int r = rect.Top; r <= rect.Bottom; ++r)
    for (int c = rect.Left; c <= rect.Right; ++c)
      cells.push_back({c, r, StringGrid1->Cells[c][r], ""});
  auto step = std::make_unique<CellsStep>(*this, std::move(cells), Table.RecordCount,
                                          Table.RecordCount, rect);
  if (!step->ChangesNothing())
    History1->Push(std::move(step));
}

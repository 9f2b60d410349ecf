// Blocks of cells to and from a spreadsheet: copy, paste and empty a
// rectangle of the grid. A pasted cell passes the rules of typed keys.
#include <algorithm>
#include <vector>

#include "Clipbrd.h"
#include "FluidHelp.h"
#include "FormNas.h"
#include "GridTexts.h"
#include "RecordChecks.h"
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

String CellName(int row, int column) {
  return "Блок не вставлен: запись " + IntToStr(row) + ", столбец " +
         Quoted(FieldOfColumn(column).Header) + ".\n";
}

} // namespace

bool TFormNas::BlockSelected() const {
  const TGridRect rect = StringGrid1->Selection;
  return rect.Right > rect.Left || rect.Bottom > rect.Top;
}

void TFormNas::StringGrid1KeyDown(TObject *, WORD &Key, TShiftState Shift) {
  const bool ctrl = Shift.count(ssCtrl) != 0, shift = Shift.count(ssShift) != 0;
  const bool alt = Shift.count(ssAlt) != 0;
  if (alt)
    return;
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
      const String cell = StringGrid1->Cells[c][r];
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
  const Block rows = SplitBlock(text);
  const int top = std::max<int>(StringGrid1->Row, 1), left = std::max<int>(StringGrid1->Col, 1);
  const int bottom = top + static_cast<int>(rows.size()) - 1;
  if (bottom > MaxFluidRecords) {
    ShowWarning(TooManyRecordsWarning);
    return;
  }
  // Every cell is judged before anything changes: a paste is one step.
  Block values = rows;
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
      String &value = values[i][j];
      if (FieldOfColumn(column).IsText()) {
        // As Save will judge it, and a zero byte that trimming would hide.
        const FitProblem problem = value.find('\0') != String::npos
                                       ? FitProblem::TextBreaksLine
                                       : TextFit(EncodeWindows1251(Trim(value)), column);
        if (problem != FitProblem::None) {
          ShowWarning(CellName(row, column) + String(UnfitMessage(problem, column)));
          return;
        }
      } else {
        // Each character as if it were typed, with the decimal mark made the
        // user's own.
        const String trimmed = Trim(value);
        String typed;
        for (char32_t c : Utf8Characters(trimmed)) {
          char32_t key = c;
          FilterColumnKey(column, key);
          if (key < 32) {
            ShowWarning(CellName(row, column) + Quoted(trimmed) +
                        " не число: в этом столбце такое не набрать.\n\nСм. Справка");
            return;
          }
          typed += CharToUtf8(key);
        }
        value = typed;
      }
    }
  }
  while (Table.RecordCount < bottom)
    Button4Click(this);
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::size_t j = 0; j < values[i].size(); ++j)
      StringGrid1->Cells[left + static_cast<int>(j)][top + static_cast<int>(i)] = values[i][j];
  StringGrid1->Selection = TGridRect{left, top, right, bottom};
}

void TFormNas::ClearBlock() {
  const TGridRect rect = StringGrid1->Selection;
  for (int r = rect.Top; r <= rect.Bottom; ++r)
    for (int c = rect.Left; c <= rect.Right; ++c)
      StringGrid1->Cells[c][r] = "";
}

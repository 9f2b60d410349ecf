/*
 * Runs the main window: it loads the table into a grid of texts, lets the user edit those texts,
 * and turns them back into checked values on Save or Delete. Between saves the grid is what
 * counts, and the values in Table may lag behind it. Edits go through the undo stack as steps, and
 * a stamp of the file, taken at each load or save, lets the next save notice that someone else has
 * changed the file. A wish to read the file again is only flagged while a step is running and is
 * carried out after it.
 */
#include "FormNas.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "Dialogs.h"
#include "ExitStatus.h"
#include "FluidFile.h"
#include "FormGraph.h"
#include "GridTexts.h"
#include "HelpPage.h"
#include "PrintableText.h"
#include "ReaderNotices.h"
#include "RecordChecks.h"
#include "RecoveryCopy.h"
#include "Settings.h"
#include "TableHistory.h"
#include "TableJudge.h"
#include "TableLink.h"
#include "Windows1251.h"

TFormNas *FormNas = nullptr;

namespace {

bool IsDigit(char32_t key) { return key >= U'0' && key <= U'9'; }

// Either decimal mark is typed as the user's own, which the conversion takes.
bool TakeDecimalSeparator(char32_t &key) {
  // Where the user's mark is a comma, a typed point becomes a comma here, and the other way round.
  if (key != U'.' && key != U',' && key != FormatSettings.DecimalSeparator)
    return false;
  key = FormatSettings.DecimalSeparator;
  return true;
}

// Copies a Windows-1251 text into a table field; the text fits its width.
void StoreText(FluidTable &table, int column, int record, const std::string &text) {
  char *field = TextValue(table, column, record);
  // One byte more than the width, for the closing zero. The whole field is cleared first, so a
  // shorter text leaves no tail of the old one: with a width of 8, 9 bytes are cleared and at most
  // 8 copied. An empty text just clears the field.
  const std::size_t size = static_cast<std::size_t>(FieldOfColumn(column).Width) + 1;
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

} // namespace

TFormNas::TFormNas(TComponent *Owner) : TForm(Owner) { CreateDesign(); }

void TFormNas::CreateDesign() {
  Caption = WindowCaptionText;
  ClientWidth = 792;
  ClientHeight = 535;
  Position = poDesktopCenter;
  // Where and how large the user left the window, maximised or not.
  GeometryKey = GeometryKeyName;
  FontName = "MS Sans Serif";
  FontSize = 8;

  Button3 = new TButton(this);
  Button3->SetBounds(643, 492, 87, 20);
  // The buttons follow the bottom edge, so that a larger window shows more
  // records and a smaller one, as at twice the scale, still shows them.
  Button3->Anchors = TAnchors{akLeft, akBottom};
  Button3->Caption = "Закрыть";
  Button3->TabOrder = 0;

  StringGrid1 = new TStringGrid(this);
  StringGrid1->SetBounds(1, 4, 788, 477);
  StringGrid1->Anchors = TAnchors{akLeft, akTop, akRight, akBottom};
  // Column 0 carries the record numbers; the fields take columns 1 to 15, so a grid column is also
  // the field's column number.
  StringGrid1->ColCount = 16;
  StringGrid1->DefaultColWidth = 47;
  StringGrid1->DefaultRowHeight = 15;
  StringGrid1->Options =
      TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
                   goColSizing,     goEditing,       goTabs,     goAlwaysShowEditor};
  StringGrid1->TabOrder = 1;

  Button1 = new TButton(this);
  Button1->SetBounds(334, 492, 75, 20);
  Button1->Anchors = TAnchors{akLeft, akBottom};
  Button1->Caption = "Сохранить";
  Button1->TabOrder = 2;
  // With Tab moving between cells, no button can be reached by key.
  Button1->ShortCut = "Ctrl+S";

  Button2 = new TButton(this);
  Button2->SetBounds(418, 492, 94, 20);
  Button2->Anchors = TAnchors{akLeft, akBottom};
  Button2->Caption = "Удалить запись";
  Button2->TabOrder = 3;
  Button2->ShortCut = "Ctrl+Del";
  // A double click would delete the record that moves up into the row too.
  Button2->IgnoreDoubleClick = true;

  Button4 = new TButton(this);
  Button4->SetBounds(520, 492, 75, 20);
  Button4->Anchors = TAnchors{akLeft, akBottom};
  Button4->Caption = "Новый";
  Button4->TabOrder = 4;
  Button4->ShortCut = "Ctrl+N";

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetBounds(0, 516, 792, 19);
  StatusBar1->SimplePanel = true;
  StatusBar1->SizeGrip = false;

  ApplicationEvents1 = new TApplicationEvents(this);

  HelpWindow1 = new THelpWindow(this);
  HelpWindow1->Caption = "Справка";

  History1 = new TUndoStack(this);

  // Events, all in one place.
  OnShow = [this](TObject *Sender) { FormShow(Sender); };
  OnHelp = [this](TObject *Sender) { FormHelp(Sender); };
  OnCloseQuery = [this](TObject *Sender, bool &CanClose) { FormCloseQuery(Sender, CanClose); };
  Button3->OnClick = [this](TObject *Sender) { Button3Click(Sender); };
  Button1->OnClick = [this](TObject *Sender) { Button1Click(Sender); };
  Button2->OnClick = [this](TObject *Sender) { Button2Click(Sender); };
  Button4->OnClick = [this](TObject *Sender) { Button4Click(Sender); };
  StringGrid1->OnSelectCell = [this](TObject *Sender, int ACol, int ARow, bool &CanSelect) {
    StringGrid1SelectCell(Sender, ACol, ARow, CanSelect);
  };
  StringGrid1->OnGetEditText = [this](TObject *Sender, int ACol, int ARow, String &Value) {
    StringGrid1GetEditText(Sender, ACol, ARow, Value);
  };
  StringGrid1->OnSetEditText = [this](TObject *Sender, int ACol, int ARow, const String &Value) {
    StringGrid1SetEditText(Sender, ACol, ARow, Value);
  };
  StringGrid1->OnPasteText = [this](TObject *Sender, int ACol, int ARow, String &Text,
                                    bool &Accept) {
    StringGrid1PasteText(Sender, ACol, ARow, Text, Accept);
  };
  StringGrid1->OnUndo = [this](TObject *Sender) { StringGrid1Undo(Sender); };
  StringGrid1->OnRedo = [this](TObject *Sender) { StringGrid1Redo(Sender); };
  StringGrid1->OnGetUndoState = [this](TObject *Sender, bool &CanUndo, bool &CanRedo) {
    StringGrid1GetUndoState(Sender, CanUndo, CanRedo);
  };
  StringGrid1->OnKeyPress = [this](TObject *Sender, char32_t &Key) {
    StringGrid1KeyPress(Sender, Key);
  };
  StringGrid1->OnKeyDown = [this](TObject *Sender, WORD &Key, TShiftState Shift) {
    StringGrid1KeyDown(Sender, Key, Shift);
  };
  StringGrid1->OnColWidthsChanged = [this](TObject *Sender) {
    StringGrid1ColWidthsChanged(Sender);
  };
  StringGrid1->OnGetCellTint = [this](TObject *Sender, int ACol, int ARow, TCellTint &Tint) {
    StringGrid1GetCellTint(Sender, ACol, ARow, Tint);
  };
  StringGrid1->OnGetCellHint = [this](TObject *Sender, int ACol, int ARow, String &Hint) {
    StringGrid1GetCellHint(Sender, ACol, ARow, Hint);
  };
  StringGrid1->OnChanged = [this](TObject *Sender) { StringGrid1Changed(Sender); };
  StringGrid1->AddEditorCommand(
      {"Графики…", "Ctrl+G", [this](TObject *Sender) { GraphsClick(Sender); }});
  ApplicationEvents1->OnHint = [this](TObject *Sender) { ApplicationEvents1Hint(Sender); };
  History1->OnChange = [this](TObject *Sender) { History1Change(Sender); };
  // Sends the warnings raised through ShowWarning to the application's message box. The hook
  // captures nothing, so it keeps no reference to this window.
  SetWarningBoxHook([](std::string_view text, std::string_view caption, unsigned flags) {
    Application->MessageBox(String(text), String(caption), flags);
  });
}

void TFormNas::WriteHeaderRow() {
  for (int column = 1; column <= FluidFieldCount; ++column)
    StringGrid1->Cells[column][0] = FieldOfColumn(column).Header;
}

void FillGrid(TFormNas &Form) {
  FluidTable &table = Form.Table;
  // The grid must already have its rows, one for the header and one per record: record i goes to
  // row i + 1. Texts are trimmed and decoded from Windows-1251, as RowTexts later trims and
  // encodes them back.
  for (int i = 0; i < table.RecordCount; ++i) {
    for (const FluidField &field : FluidFields) {
      Form.StringGrid1->Cells[field.Column][i + 1] =
          field.IsText() ? DecodeWindows1251(Trim(TextValue(table, field.Column, i)))
                         : FloatToStr(RealValue(table, field.Column, i));
    }
  }
  for (int r = 1; r <= table.RecordCount; ++r)
    Form.StringGrid1->Cells[0][r] = IntToStr(r);
}

void TFormNas::FormShow(TObject *) {
  // Loading, saving, the caption and the notices all use this path, so it is settled before
  // anything else; without it there is nothing to edit and the program ends with a failure status.
  if (FluidError error = WorkOutDataFilePath(DataFilePath)) {
    Application->ShowException(Exception(error.Message()));
    ExitCode = ExitFailure;
    Application->Terminate();
    return;
  }
  ReaderFindings findings;
  FluidError loadError = LoadTable(Table, FileOnDisk, findings);
  // Button1Click hands this to SaveFluidFile and clears it once a save has succeeded.
  BackupPending = static_cast<bool>(loadError);
  JudgeWriteProtection();
  StringGrid1->RowCount = Table.RecordCount + 1;
  WriteHeaderRow();
  // The headers must be written before they are measured, and the kept widths come after the
  // fitted ones so that the user's choice wins.
  FitColWidthsToHeaders();
  RestoreColWidths();
  FillGrid(*this);
  TellStartup(loadError, findings);
}

void TFormNas::TellStartup(const FluidError &loadError, const ReaderFindings &findings) {
  // Whatever start-up has to tell comes in one box, in this order.
  std::vector<String> notices;
  if (loadError)
    notices.push_back(ErrorBoxText(loadError.Message()));
  // A copy, because the findings about texts may have to be dropped below while the caller's stay
  // whole.
  ReaderFindings told = findings;
  const int converter = CodePageConverterError();
  if (converter != 0) {
    // Without the converter no byte of a name can be judged: the names are
    // not to blame.
    notices.push_back(ErrorBoxText(
        SystemFailure(FluidErrorKind::ConverterUnavailable, DataFilePath, converter).Message()));
    told.Texts.clear();
  }
  for (const std::string &notice :
       ReaderNotices(told, DataFilePath, CharToUtf8(FormatSettings.DecimalSeparator)))
    notices.push_back(notice);
  // What a save of this table would meet, before anyone types into it.
  for (const std::string &notice : {LinkNotice(DataFilePath), RecoveryNotice(DataFilePath)})
    if (!notice.empty())
      notices.push_back(ErrorBoxText(notice));
  if (notices.empty())
    return;
  String text;
  for (const String &notice : notices)
    text += (text.empty() ? "" : "\n\n") + notice;
  // The stop sign is for a table that could not be loaded or names that cannot be converted;
  // everything else is a warning.
  Application->MessageBox(text, Application->Title(),
                          MB_OK | (loadError || converter != 0 ? MB_ICONSTOP : MB_ICONWARNING));
}

FluidError TFormNas::LoadTable(FluidTable &table, FileStamp &stamp,
                               ReaderFindings &findings) const {
  return LoadFluidFile(table, DataFilePath, &stamp, nullptr, &findings);
}

String TFormNas::WindowCaption() const {
  // The [*] is added after CaptionLiteral has treated the path, so it is not treated as part of
  // the name.
  return String(WindowCaptionText) + " — " + CaptionLiteral(PrintableText(DataFilePath)) + "[*]" +
         (TableReadOnly ? ReadOnlyMark : "");
}

void TFormNas::JudgeWriteProtection() {
  // Must precede the caption, which reads the flag for its read-only mark.
  TableReadOnly = WriteProtectedTable(DataFilePath);
  Caption = WindowCaption();
}

void TFormNas::Reread() {
  // Read into a table of its own, so the grid and Table keep their contents until the step below
  // replaces them, and Undo can bring them back. The step also takes the stamp and the load
  // result, since all three belong to the same read.
  auto read = std::make_unique<FluidTable>();
  FileStamp stamp;
  ReaderFindings findings;
  const FluidError loadError = LoadTable(*read, stamp, findings);
  History1->Push(std::make_unique<ReloadStep>(*this, *read, stamp, static_cast<bool>(loadError)));
  JudgeWriteProtection();
  TellStartup(loadError, findings);
}

void TFormNas::RereadIfAsked() {
  // The flag is cleared before the read starts, so one answer leads to one read even if this is
  // reached again meanwhile.
  if (std::exchange(RereadAsked, false))
    Reread();
}

TFormNas::ChangedAnswer TFormNas::AskChangedOnDisk(const FluidError &changed) {
  // Anything but the first two answers leaves both the file and the grid as they are.
  switch (ChoiceBox(ErrorBoxText(changed.Message()) + "\n\n" + ChangedOnDiskAnswers,
                    Application->Title(), MB_ICONQUESTION, {"Записать", "Перечитать", "Отмена"},
                    0, 2)) {
  case 0:
    return WriteOver;
  case 1:
    return ReadAgain;
  default:
    return KeepBoth;
  }
}

void TFormNas::Button3Click(TObject *) { Close(); }

void TFormNas::FormCloseQuery(TObject *, bool &CanClose) {
  if (History1->Running()) { // a command's box is open: it ends first
    CanClose = false;
    return;
  }
  // With nothing unsaved CanClose keeps the value it came with, as it does for the answer not to
  // save.
  if (History1->Clean())
    return;
  switch (ChoiceBox(SaveChangesQuestion, Application->Title(), MB_ICONQUESTION,
                    {"Сохранить", "Не сохранять", "Отмена"}, 0, 2)) {
  case 0:
    // The result comes back through SaveWritten, which Button1Click clears at its start and sets
    // only after the file is written.
    Button1Click(this);
    CanClose = SaveWritten; // a refused check or a failed write keeps the window
    break;
  case 1:
    break;
  default:
    CanClose = false;
    break;
  }
}

void TFormNas::History1Change(TObject *) { Modified = !History1->Clean(); }

void TFormNas::EndVisit() {
  // A visit is one stay of the cursor in one cell, and its number marks the edits made during it.
  // Cell 0, 0 is the corner of the header, so the next edit of a real cell never matches it and
  // begins a visit.
  ++Visit;
  VisitCol = VisitRow = 0;
}

void TFormNas::StringGrid1SetEditText(TObject *, int ACol, int ARow, const String &Value) {
  if (ACol != VisitCol || ARow != VisitRow) {
    EndVisit();
    VisitCol = ACol;
    VisitRow = ARow;
  }
  // The old text is read from the grid before the step is made. Typing 1 and then 2 into an empty
  // cell pushes two steps, from nothing to 1 and from 1 to 12, both with the same visit number;
  // after the cursor has left and come back the number is a new one.
  History1->Push(std::make_unique<CellTextStep>(*this, Visit, ACol, ARow,
                                                StringGrid1->Cells[ACol][ARow], Value));
}

void TFormNas::StringGrid1Undo(TObject *) {
  // Lives to the end of the method, so the read that may follow the undo still belongs to the same
  // command.
  Command command(*this);
  History1->Undo();
  RereadIfAsked(); // Перечитать in the question of a Delete's undo
}

void TFormNas::StringGrid1Redo(TObject *) {
  Command command(*this);
  History1->Redo();
  RereadIfAsked();
}

void TFormNas::StringGrid1GetUndoState(TObject *, bool &CanUndo, bool &CanRedo) {
  CanUndo = History1->CanUndo();
  CanRedo = History1->CanRedo();
}

void TFormNas::StringGrid1SelectCell(TObject *, int ACol, int ARow, bool &CanSelect) {
  CanSelect = true;
  StringGrid1->ShowHint = true;
  if (ACol >= 1 && ACol <= FluidFieldCount)
    StringGrid1->Hint = ColumnHints[ACol];
  // Delete acts on this row, not on the grid's own Row, so it has to follow every move of the
  // cursor.
  SelectedRow = ARow;
  if (ACol != VisitCol || ARow != VisitRow)
    EndVisit(); // the cursor leaves the cell of the visit
}

void TFormNas::FocusCell(int record, int column) {
  // Records count from 0 and grid rows from 1, below the header.
  StringGrid1->Row = record + 1;
  StringGrid1->Col = column;
  StringGrid1->SetFocus();
}

void TFormNas::FocusRowOrLast(int row, int column) {
  // A row past the end falls back to the last record: with 3 records, row 4 is clamped to 3 and
  // gives record 2. An empty table has no cell to go to, so only the grid gets the focus.
  if (Table.RecordCount > 0)
    FocusCell(std::clamp(row, 1, static_cast<int>(Table.RecordCount)) - 1, column);
  else
    StringGrid1->SetFocus();
}

bool TFormNas::ConverterMissing() const {
  // Shows the error box itself, so a caller that gets true has only to stop.
  const int error = CodePageConverterError();
  if (error == 0)
    return false;
  // Not the texts' fault: the C library cannot convert them at all.
  Application->ShowException(
      Exception(SystemFailure(FluidErrorKind::ConverterUnavailable, DataFilePath, error).Message()));
  return true;
}

// Returns the row's texts trimmed and in Windows-1251, the form in which they are judged and
// stored. Column 1 is at index 0.
RecordTexts TFormNas::RowTexts(int row) const {
  RecordTexts texts;
  for (int column = 1; column <= TextFieldCount; ++column)
    texts[static_cast<std::size_t>(column - 1)] =
        EncodeWindows1251(Trim(StringGrid1->Cells[column][row]));
  return texts;
}

void TFormNas::Button1Click(TObject *) {
  Command command(*this, Command::FocusGrid);
  // Cleared first, so that each early return below reads as not saved to FormCloseQuery.
  SaveWritten = false;
  for (int i = 0; i < Table.RecordCount; ++i) {
    // The values go straight into Table as they are read, so a bad cell leaves the earlier ones
    // already updated. That does no harm to the edit, since the grid is untouched and the next
    // Save reads every cell again. An empty cell becomes MissingValue.
    for (int column = FirstRealColumn; column <= FluidFieldCount; ++column) {
      const String text = Trim(StringGrid1->Cells[column][i + 1]);
      try {
        // Judged and written as the file will hold it.
        RealValue(Table, column, i) =
            text.empty() ? MissingValue : StoredReal(StrToFloat(text), column);
      } catch (const EConvertError &E) {
        // Among a thousand cells the user could not find the one the box names.
        Application->ShowException(Exception(PrintableText(E.Message)));
        FocusCell(i, column);
        return;
      }
    }
  }
  if (ConverterMissing())
    return;
  std::vector<RecordTexts> texts;
  for (int i = 0; i < Table.RecordCount; ++i)
    texts.push_back(RowTexts(i + 1));
  const std::vector<TableProblem> problems = JudgeTable(Table, texts);
  if (!problems.empty()) {
    // Only the first problem is told, and the cursor goes to its cell; the user meets the next one
    // on the next Save.
    ShowWarning(problems.front().Message);
    FocusCell(problems.front().Record, problems.front().Column);
    return;
  }
  SaveOptions options;
  options.Expected = &FileOnDisk;
  // The stamp of the last load or save is what the file is expected to match; if it does not, the
  // error is ChangedOnDisk and the question follows.
  SaveResult saved = SaveFluidFile(Table, texts, DataFilePath, BackupPending, options);
  // The question is asked with the lock let go; each answer is judged
  // against the file as it was when the question came up.
  FileStamp seen;
  // Starts as WriteOver so that a save that never needed the question passes both tests after the
  // loop.
  ChangedAnswer answer = WriteOver;
  // The question comes up only for ChangedOnDisk. Agreeing to overwrite covers just the version
  // the failed attempt saw: its stamp becomes the expected one, so if the file changes again while
  // the box is open, the next attempt fails too and the user is asked anew.
  while (saved.Error.Kind == FluidErrorKind::ChangedOnDisk &&
         (answer = AskChangedOnDisk(saved.Error)) == WriteOver) {
    seen = saved.Stamp;
    options.Expected = &seen;
    saved = SaveFluidFile(Table, texts, DataFilePath, BackupPending, options);
  }
  if (answer == ReadAgain) {
    // A step that saves (Delete, or its undo) runs first; the read is a step
    // of its own after it.
    RereadAsked = true;
    if (!History1->Running())
      RereadIfAsked();
    return;
  }
  JudgeWriteProtection();
  // SaveWritten stays false and FileOnDisk keeps the old stamp, so the next Save meets the same
  // question again.
  if (answer == KeepBoth)
    return;
  if (saved.Error) {
    Application->ShowException(Exception(saved.Error.Message()));
    return;
  }
  BackupPending = false;
  // The file as just written is now the expected one; with the old stamp the next Save would take
  // our own write for someone else's change.
  FileOnDisk = saved.Stamp;
  // Each real shows the value the file now holds.
  for (int i = 0; i < Table.RecordCount; ++i)
    for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
      StringGrid1->Cells[column][i + 1] = FloatToStr(RealValue(Table, column, i));
  SaveWritten = true;
  History1->SetClean();
  if (saved.BackupMade)
    Application->MessageBox("Прежний файл сохранён как " + PrintableText(saved.BackupPath) + ".",
                            Application->Title(), MB_OK | MB_ICONINFORMATION);
  for (const FluidError &notice : saved.Notices)
    Application->MessageBox(ErrorBoxText(notice.Message()), Application->Title(),
                            MB_OK | MB_ICONWARNING);
}

void TFormNas::Button2Click(TObject *) {
  Command command(*this, Command::FocusGrid);
  const int N = Table.RecordCount;
  const int S = SelectedRow;
  // Row 0 is the header and a row past N holds no record, so neither can be deleted.
  if (N == 0 || S < 1 || S > N) {
    ShowWarning(SelectRecordToDelete);
    return;
  }
  if (ConverterMissing())
    return;
  // The records that stay, taken as Save takes them, before anything changes:
  // a cell that is no number ends Delete here with its error box.
  auto kept = std::make_unique<FluidTable>(Table);
  // All N slots are emptied, not only those to be refilled, so the slot freed at the end keeps
  // nothing of the old last record and an empty cell needs no writing below.
  for (int i = 0; i < N; ++i) {
    for (const FluidField &field : FluidFields) {
      if (field.IsText())
        StoreText(*kept, field.Column, i, "");
      else
        RealValue(*kept, field.Column, i) = MissingValue;
    }
  }
  std::vector<RecordTexts> texts;
  // r runs over the grid rows and k over the places in the new table, so the records close up:
  // with N = 3 and S = 2, rows 1 and 3 become records 0 and 1.
  int k = 0;
  for (int r = 1; r <= N; ++r) {
    if (r == S)
      continue;
    texts.push_back(RowTexts(r));
    for (int column = FirstRealColumn; column <= FluidFieldCount; ++column) {
      const String text = Trim(StringGrid1->Cells[column][r]);
      if (!text.empty())
        RealValue(*kept, column, k) = StoredReal(StrToFloat(text), column);
    }
    ++k;
  }
  kept->RecordCount = N - 1;
  // A text that the table cannot hold stops it too. The cursor stays, so that
  // SelectedRow still names the record to delete.
  for (const TableProblem &problem : JudgeTable(*kept, texts)) {
    if (!FieldOfColumn(problem.Column).IsText())
      continue; // the Save that follows judges the reals
    // Turns a place in the shortened table back into a grid row, stepping over the deleted one.
    // With S = 2, record 0 is row 1, while record 1 is row 3, because 1 + 1 is not below 2.
    const int row = problem.Record + 1 < S ? problem.Record + 1 : problem.Record + 2;
    String names;
    for (int column = 1; column <= TextFieldCount; ++column)
      names += String(column > 1 ? ", " : "") + "«" +
               PrintableText(Trim(StringGrid1->Cells[column][row])) + "»";
    ShowWarning("Запись не удалена: в записи " + IntToStr(row) + " (" + names +
                "), столбец «" + FieldOfColumn(problem.Column).Header + "».\n" +
                String(problem.Message));
    return;
  }
  // The texts go in only after they have been judged, as StoreText would silently cut one that is
  // too long.
  for (int i = 0; i < N - 1; ++i)
    for (int column = 1; column <= TextFieldCount; ++column)
      StoreText(*kept, column, i,
                texts[static_cast<std::size_t>(i)][static_cast<std::size_t>(column - 1)]);
  // The grid changes only now, in the step that can take it back.
  History1->Push(std::make_unique<DeleteStep>(*this, S, std::max<int>(StringGrid1->Col, 1), *kept));
  // The step just pushed saves the table, and its save may have ended with the answer to read the
  // file again; that had to wait until the step was over.
  RereadIfAsked();
}

void TFormNas::Button4Click(TObject *) {
  Command command(*this, Command::FocusGrid);
  if (Table.RecordCount >= MaxFluidRecords) {
    ShowWarning(TooManyRecordsWarning);
    return;
  }
  const int records = Table.RecordCount;
  // The list of cell changes is empty: the step only takes the count from records to records + 1,
  // and Undo takes it back.
  History1->Push(std::make_unique<CellsStep>(*this, std::vector<CellChange>{}, records,
                                             records + 1, TGridRect{}));
}

void TFormNas::AppendRecordRow() {
  // The count is raised last, so the lines above it use the old one: with 5 records the grid gets
  // 7 rows, header included, row 6 is numbered 6, and then the count becomes 6.
  StringGrid1->RowCount = Table.RecordCount + 2;
  StringGrid1->Cells[0][Table.RecordCount + 1] = IntToStr(Table.RecordCount + 1);
  Table.RecordCount = Table.RecordCount + 1;
}

void TFormNas::RemoveLastRecordRow() {
  // The old record count equals the new row count with the header: 5 records in 6 rows become 4 in
  // 5. There must be at least one record.
  StringGrid1->RowCount = Table.RecordCount;
  Table.RecordCount = Table.RecordCount - 1;
}

// The key event does not say which column it is for, so the column is noted when the cell's editor
// asks for its text.
void TFormNas::StringGrid1GetEditText(TObject *, int ACol, int, String &) { EditColumn = ACol; }

void TFormNas::StringGrid1KeyPress(TObject *, char32_t &Key) { FilterColumnKey(EditColumn, Key); }

void TFormNas::FilterColumnKey(int column, char32_t &Key) {
  // The first three columns are texts and take any key. Of the reals, columns 8 to 11 may be
  // negative and let a minus through; the others do not.
  if (column <= 3)
    return;
  if (column >= 8 && column <= 11)
    FilterSignedKey(Key);
  else
    FilterUnsignedKey(Key);
}

void TFormNas::ApplicationEvents1Hint(TObject *) { StatusBar1->SimpleText = Application->Hint(); }

void TFormNas::FormHelp(TObject *) {
  // The page is built at the first call for help and kept for later ones.
  if (String(HelpWindow1->Page).empty())
    HelpWindow1->Page = HelpPage(*this);
  const int column = StringGrid1->Col;
  HelpWindow1->ShowAt(column >= 1 && column <= FluidFieldCount ? FieldOfColumn(column).Name : "");
}

void TFormNas::FitColWidthsToHeaders() {
  for (int column = 1; column <= FluidFieldCount; ++column)
    StringGrid1->ColWidths[column] =
        std::max<int>(StringGrid1->DefaultColWidth, StringGrid1->HeaderWidth(column));
}

void TFormNas::RestoreColWidths() {
  const std::vector<int> widths = ReadColWidths(ColWidthsKey);
  // Widths are kept without a column number, the first being that of column 1. A shorter list sets
  // only the columns it reaches, and a width outside 1 to MaxKeptColWidth leaves that column as
  // fitted to its header.
  for (std::size_t i = 0; i < widths.size() && i < FluidFieldCount; ++i)
    if (widths[i] >= 1 && widths[i] <= MaxKeptColWidth)
      StringGrid1->ColWidths[static_cast<int>(i) + 1] = widths[i];
}

void TFormNas::StringGrid1ColWidthsChanged(TObject *) {
  std::vector<int> widths;
  // Written in the order RestoreColWidths reads them; column 0 is left out in both.
  for (int column = 1; column <= FluidFieldCount; ++column)
    widths.push_back(StringGrid1->ColWidths[column]);
  WriteColWidths(ColWidthsKey, widths); // without them the program works the same
}

void TFormNas::StringGrid1GetCellTint(TObject *, int ACol, int ARow, TCellTint &Tint) {
  // The grid also asks about the header row, which has no record behind it; there, and where no
  // note stands, Tint stays as passed in.
  if (ARow >= 1 && ARow <= Table.RecordCount && Notes.NoteAt(*StringGrid1, ACol, ARow))
    Tint = ctNote;
}

void TFormNas::StringGrid1GetCellHint(TObject *, int ACol, int ARow, String &Hint) {
  if (ARow < 1 || ARow > Table.RecordCount)
    return;
  if (const std::optional<RecordNote> note = Notes.NoteAt(*StringGrid1, ACol, ARow))
    Hint = GridNotes::TextOf(*note, Notes.RecordOf(*StringGrid1, ARow));
}

void TFormNas::GraphsClick(TObject *) {
  // The window is made once and then shown again, so it keeps its chosen axes. If loading the
  // module throws, FormGraph1 stays null and the next call tries again.
  if (FormGraph1 == nullptr) {
    LoadChartModule(); // what cannot be loaded is told before the window is made
    FormGraph1 = new TFormGraph(*this); // the window owns it
  }
  if (FormGraph1->Visible())
    FormGraph1->BringToFront();
  else
    FormGraph1->Show();
}

void TFormNas::StringGrid1Changed(TObject *) {
  // A hidden graph is not kept up to date; it redraws itself when it is shown.
  if (FormGraph1 != nullptr && FormGraph1->Visible())
    FormGraph1->Redraw();
}

void TFormNas::ShowCell(int record, int column) {
  // The graph window calls this for a clicked point, so the main window has to come forward as
  // well as move its cursor.
  FocusCell(record, column);
  BringToFront();
}

void TFormNas::FilterUnsignedKey(char32_t &Key) {
  // 8 is Backspace. A key set to 0 is dropped, and a decimal mark has been replaced in Key by the
  // time it is accepted.
  if (Key == 8 || TakeDecimalSeparator(Key))
    return;
  if (IsDigit(Key))
    return;
  Key = 0;
}

void TFormNas::FilterSignedKey(char32_t &Key) {
  // As for unsigned columns, but with the minus. Only the key is seen, not its place in the text,
  // so whether the whole is a number is left to the conversion on Save.
  if (Key == 8 || TakeDecimalSeparator(Key) || Key == U'-')
    return;
  if (IsDigit(Key))
    return;
  Key = 0;
}

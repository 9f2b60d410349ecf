#include "FormNas.h"

#include <cstring>

#include "ExitStatus.h"
#include "FluidFile.h"
#include "FormGraph.h"
#include "GridTexts.h"
#include "HelpPage.h"
#include "RecordChecks.h"
#include "Settings.h"

TFormNas *FormNas = nullptr;

namespace {

bool IsDigit(char32_t key) { return key >= U'0' && key <= U'9'; }

// Either decimal mark is typed as the user's own, which the conversion takes.
bool TakeDecimalSeparator(char32_t &key) {
  if (key != U'.' && key != U',' && key != FormatSettings.DecimalSeparator)
    return false;
  key = FormatSettings.DecimalSeparator;
  return true;
}

// Copies a Windows-1251 text into a table field; the text fits its width.
void StoreText(FluidTable &table, int column, int record, const std::string &text) {
  char *field = TextValue(table, column, record);
  const std::size_t size = static_cast<std::size_t>(FieldOfColumn(column).Width) + 1;
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

} // namespace

TFormNas::TFormNas(TComponent *Owner) : TForm(Owner) { CreateDesign(); }

void TFormNas::CreateDesign() {
  Caption = "Теплофизические свойства пластовых флюидов";
  ClientWidth = 792;
  ClientHeight = 535;
  MaxClientWidth = 792;
  MaxClientHeight = 535;
  Position = poDesktopCenter;
  FontName = "MS Sans Serif";
  FontSize = 8;

  Button3 = new TButton(this);
  Button3->SetBounds(643, 492, 87, 20);
  Button3->Caption = "Закрыть";
  Button3->TabOrder = 0;

  StringGrid1 = new TStringGrid(this);
  StringGrid1->SetBounds(1, 4, 788, 477);
  StringGrid1->Anchors = TAnchors{akLeft, akTop, akRight, akBottom};
  StringGrid1->ColCount = 16;
  StringGrid1->DefaultColWidth = 47;
  StringGrid1->DefaultRowHeight = 15;
  StringGrid1->Options =
      TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
                   goColSizing,     goEditing,       goTabs,     goAlwaysShowEditor};
  StringGrid1->TabOrder = 1;

  Button1 = new TButton(this);
  Button1->SetBounds(334, 492, 75, 20);
  Button1->Caption = "Сохранить";
  Button1->TabOrder = 2;
  // With Tab moving between cells, no button can be reached by key.
  Button1->ShortCut = "Ctrl+S";

  Button2 = new TButton(this);
  Button2->SetBounds(418, 492, 94, 20);
  Button2->Caption = "Удалить запись";
  Button2->TabOrder = 3;
  // A double click would delete the record that moves up into the row too.
  Button2->IgnoreDoubleClick = true;

  Button4 = new TButton(this);
  Button4->SetBounds(520, 492, 75, 20);
  Button4->Caption = "Новый";
  Button4->TabOrder = 4;

  StatusBar1 = new TStatusBar(this);
  StatusBar1->SetBounds(0, 516, 792, 19);
  StatusBar1->SimplePanel = true;
  StatusBar1->SizeGrip = false;

  ApplicationEvents1 = new TApplicationEvents(this);

  HelpWindow1 = new THelpWindow(this);
  HelpWindow1->Caption = "Справка";

  // Events, all in one place.
  OnShow = [this](TObject *Sender) { FormShow(Sender); };
  OnHelp = [this](TObject *Sender) { FormHelp(Sender); };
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
  for (int i = 0; i < table.RecordCount; ++i) {
    for (const FluidField &field : FluidFields) {
      Form.StringGrid1->Cells[field.Column][i + 1] =
          field.IsText() ? FromWindows1251(Trim(TextValue(table, field.Column, i)))
                         : FloatToStr(RealValue(table, field.Column, i));
    }
  }
  for (int r = 1; r <= table.RecordCount; ++r)
    Form.StringGrid1->Cells[0][r] = IntToStr(r);
}

void TFormNas::FormShow(TObject *) {
  if (FluidError error = WorkOutDataFilePath(DataFilePath)) {
    Application->ShowException(Exception(error.Message()));
    ExitCode = ExitFailure;
    Application->Terminate();
    return;
  }
  FluidError loadError = LoadFluidFile(Table, DataFilePath, &FileOnDisk);
  BackupPending = static_cast<bool>(loadError);
  StringGrid1->RowCount = Table.RecordCount + 1;
  WriteHeaderRow();
  RestoreColWidths();
  FillGrid(*this);
  if (loadError)
    Application->ShowException(Exception(loadError.Message()));
}

void TFormNas::Button3Click(TObject *) { Close(); }

void TFormNas::StringGrid1SelectCell(TObject *, int ACol, int ARow, bool &CanSelect) {
  CanSelect = true;
  StringGrid1->ShowHint = true;
  if (ACol >= 1 && ACol <= FluidFieldCount)
    StringGrid1->Hint = ColumnHints[ACol];
  SelectedRow = ARow;
}

void TFormNas::FocusCell(int record, int column) {
  StringGrid1->Row = record + 1;
  StringGrid1->Col = column;
  StringGrid1->SetFocus();
}

// Takes the trimmed texts of the record rows but skipRow in Windows-1251,
// and finds the first value, in record and column order, that cannot go into
// the file: a text the code page lacks, or one that does not fit, or a real of
// `reals` too wide for its field. Warns of it and fails; Save also puts the
// cursor on it.
bool TFormNas::TakeTexts(std::vector<RecordTexts> &texts, int skipRow,
                         const FluidTable &reals, bool moveCursor) {
  texts.assign(static_cast<std::size_t>(Table.RecordCount), RecordTexts{});
  int badRecord = Table.RecordCount, badColumn = 0; // the first text the code page lacks
  for (int i = 0; i < Table.RecordCount && badColumn == 0; ++i) {
    if (i + 1 == skipRow)
      continue;
    for (int column = 1; column <= TextFieldCount && badColumn == 0; ++column)
      if (!ToWindows1251(Trim(StringGrid1->Cells[column][i + 1]),
                         texts[static_cast<std::size_t>(i)][static_cast<std::size_t>(column - 1)])) {
        badRecord = i;
        badColumn = column;
      }
  }
  FitProblem problem = badColumn != 0 ? FitProblem::TextNotInCodePage : FitProblem::None;
  const FluidError unfit = FindUnfitValue(reals, texts);
  if (unfit && (unfit.Record < badRecord ||
                (unfit.Record == badRecord && unfit.Column < badColumn))) {
    badRecord = unfit.Record;
    badColumn = unfit.Column;
    problem = unfit.Problem;
  }
  if (problem == FitProblem::None)
    return true;
  const std::string_view warning = UnfitMessage(problem, badColumn);
  ShowWarning(warning);
  if (moveCursor)
    FocusCell(badRecord, badColumn);
  return false;
}

void TFormNas::Button1Click(TObject *) {
  for (int i = 0; i < Table.RecordCount; ++i) {
    for (int column = FirstRealColumn; column <= FluidFieldCount; ++column) {
      const String text = Trim(StringGrid1->Cells[column][i + 1]);
      try {
        RealValue(Table, column, i) = text.empty() ? MissingValue : StrToFloat(text);
      } catch (const EConvertError &E) {
        // Among a thousand cells the user could not find the one the box names.
        Application->ShowException(E);
        FocusCell(i, column);
        return;
      }
    }
  }
  for (int i = 0; i < Table.RecordCount; ++i) {
    int column = i;
    if (CheckRecord(Table, column)) {
      FocusCell(i, column);
      return;
    }
  }
  std::vector<RecordTexts> texts;
  if (!TakeTexts(texts, 0, Table, true))
    return;
  SaveOptions options;
  options.Expected = &FileOnDisk;
  SaveResult saved = SaveFluidFile(Table, texts, DataFilePath, BackupPending, options);
  if (saved.Error.Kind == FluidErrorKind::ChangedOnDisk) {
    if (Application->MessageBox(saved.Error.Message(), Application->Title(),
                                MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
      return;
    options.Expected = nullptr;
    saved = SaveFluidFile(Table, texts, DataFilePath, BackupPending, options);
  }
  if (saved.Error) {
    Application->ShowException(Exception(saved.Error.Message()));
    return;
  }
  BackupPending = false;
  FileOnDisk = saved.Stamp;
  if (saved.BackupMade)
    Application->MessageBox("Прежний файл сохранён как " + String(DataFilePath) + ".bak.",
                            Application->Title(), MB_OK | MB_ICONINFORMATION);
}

void TFormNas::Button2Click(TObject *Sender) {
  const int N = Table.RecordCount;
  const int S = SelectedRow;
  if (N == 0 || S < 1 || S > N) {
    ShowWarning(SelectRecordToDelete);
    return;
  }
  // The texts of the rows that stay must fit the table before anything
  // changes. The cursor stays, so that SelectedRow still names the record.
  std::vector<RecordTexts> texts;
  FluidTable textsOnly{}; // the reals are judged by the Save that follows
  textsOnly.RecordCount = N;
  if (!TakeTexts(texts, S, textsOnly, false))
    return;

  for (int i = 0; i < N; ++i) {
    for (const FluidField &field : FluidFields) {
      if (field.IsText())
        StoreText(Table, field.Column, i, "");
      else
        RealValue(Table, field.Column, i) = MissingValue;
    }
  }
  int k = 0;
  for (int r = 1; r <= N; ++r) {
    if (r == S)
      continue;
    for (const FluidField &field : FluidFields) {
      if (field.IsText()) {
        StoreText(Table, field.Column, k,
                  texts[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(field.Column - 1)]);
      } else {
        const String text = Trim(StringGrid1->Cells[field.Column][r]);
        if (!text.empty())
          RealValue(Table, field.Column, k) = StrToFloat(text);
      }
    }
    ++k;
  }
  for (int r = 1; r <= N; ++r)
    for (int column = 1; column <= FluidFieldCount; ++column)
      StringGrid1->Cells[column][r] = "";
  Table.RecordCount = N - 1;
  StringGrid1->RowCount = Table.RecordCount + 1;
  FillGrid(*this);
  Button1Click(Sender);
}

void TFormNas::Button4Click(TObject *) {
  if (Table.RecordCount >= MaxFluidRecords) {
    ShowWarning(TooManyRecordsWarning);
    return;
  }
  StringGrid1->RowCount = Table.RecordCount + 2;
  StringGrid1->Cells[0][Table.RecordCount + 1] = IntToStr(Table.RecordCount + 1);
  Table.RecordCount = Table.RecordCount + 1;
}

void TFormNas::StringGrid1GetEditText(TObject *, int ACol, int, String &) { EditColumn = ACol; }

void TFormNas::StringGrid1KeyPress(TObject *, char32_t &Key) { FilterColumnKey(EditColumn, Key); }

void TFormNas::FilterColumnKey(int column, char32_t &Key) {
  if (column <= 3)
    return;
  if (column >= 8 && column <= 11)
    FilterSignedKey(Key);
  else
    FilterUnsignedKey(Key);
}

void TFormNas::ApplicationEvents1Hint(TObject *) { StatusBar1->SimpleText = Application->Hint(); }

void TFormNas::FormHelp(TObject *) {
  if (String(HelpWindow1->Page).empty())
    HelpWindow1->Page = HelpPage(*this);
  const int column = StringGrid1->Col;
  HelpWindow1->ShowAt(column >= 1 && column <= FluidFieldCount ? FieldOfColumn(column).Name : "");
}

void TFormNas::RestoreColWidths() {
  const std::vector<int> widths = ReadColWidths(ColWidthsKey);
  for (std::size_t i = 0; i < widths.size() && i < FluidFieldCount; ++i)
    if (widths[i] >= 1 && widths[i] <= MaxKeptColWidth)
      StringGrid1->ColWidths[static_cast<int>(i) + 1] = widths[i];
}

void TFormNas::StringGrid1ColWidthsChanged(TObject *) {
  std::vector<int> widths;
  for (int column = 1; column <= FluidFieldCount; ++column)
    widths.push_back(StringGrid1->ColWidths[column]);
  WriteColWidths(ColWidthsKey, widths); // without them the program works the same
}

void TFormNas::StringGrid1GetCellTint(TObject *, int ACol, int ARow, TCellTint &Tint) {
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
  if (FormGraph1 == nullptr)
    FormGraph1 = new TFormGraph(*this); // the window owns it
  if (FormGraph1->Visible())
    FormGraph1->BringToFront();
  else
    FormGraph1->Show();
}

void TFormNas::StringGrid1Changed(TObject *) {
  if (FormGraph1 != nullptr && FormGraph1->Visible())
    FormGraph1->Redraw();
}

void TFormNas::ShowCell(int record, int column) {
  FocusCell(record, column);
  BringToFront();
}

void TFormNas::FilterUnsignedKey(char32_t &Key) {
  if (Key == 8 || TakeDecimalSeparator(Key))
    return;
  if (IsDigit(Key))
    return;
  Key = 0;
}

void TFormNas::FilterSignedKey(char32_t &Key) {
  if (Key == 8 || TakeDecimalSeparator(Key) || Key == U'-')
    return;
  if (IsDigit(Key))
    return;
  Key = 0;
}

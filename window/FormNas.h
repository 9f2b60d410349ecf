// The editor's one window: the grid of the fluid table and its commands.
#pragma once

#include <cstdint>
#include <vector>

#include "AppEvnts.h"
#include "ComCtrls.h"
#include "FluidFile.h"
#include "FluidTable.h"
#include "Forms.h"
#include "GridNotes.h"
#include "Grids.h"
#include "HelpWindow.h"
#include "StdCtrls.h"
#include "UndoStack.h"

class CellTextStep;
class CellsStep;
class DeleteStep;
class ReloadStep;

class TFormGraph;

class TFormNas : public TForm {
public:
  TButton *Button3;
  TStringGrid *StringGrid1;
  TButton *Button1;
  TButton *Button2;
  TButton *Button4;
  TStatusBar *StatusBar1;
  TApplicationEvents *ApplicationEvents1;
  THelpWindow *HelpWindow1;
  // The table's history for the run, across saves; clean where it was saved.
  TUndoStack *History1;
  TFormGraph *FormGraph1 = nullptr; // made when first opened

  FluidTable Table{};
  std::int32_t SelectedRow = 0;
  std::int32_t EditColumn = 0;

  explicit TFormNas(TComponent *Owner);

  // Works out the data file, loads it and fills the grid.
  void FormShow(TObject *Sender);
  // Closes the window, and so ends the program.
  void Button3Click(TObject *Sender);
  // Asks whether to save unsaved changes before the window closes, however it
  // is closed.
  void FormCloseQuery(TObject *Sender, bool &CanClose);
  // Remembers the selected row and shows the column's hint.
  void StringGrid1SelectCell(TObject *Sender, int ACol, int ARow, bool &CanSelect);
  // Takes the grid into the table, checks every record and writes the file.
  void Button1Click(TObject *Sender);
  // Deletes the selected record, then saves.
  void Button2Click(TObject *Sender);
  // Appends an empty record row.
  void Button4Click(TObject *Sender);
  // Remembers the column whose editor fetched its text.
  void StringGrid1GetEditText(TObject *Sender, int ACol, int ARow, String &Value);
  // Filters the keys typed in a numeric column.
  void StringGrid1KeyPress(TObject *Sender, char32_t &Key);
  // Shows the application's hint in the status bar.
  void ApplicationEvents1Hint(TObject *Sender);
  // Opens the help at the section of the grid's current column.
  void FormHelp(TObject *Sender);
  // Keeps the column widths that the user set, for the next start.
  void StringGrid1ColWidthsChanged(TObject *Sender);
  // Copies, pastes and empties blocks of cells, and takes back and does again
  // the table's steps, before the editor sees the key.
  void StringGrid1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
  // Records a change typed into a cell as a step of the history: one step for
  // each visit of the cursor to a cell.
  void StringGrid1SetEditText(TObject *Sender, int ACol, int ARow, const String &Value);
  // Judges a text pasted into one cell whole, as a block's cell is judged.
  void StringGrid1PasteText(TObject *Sender, int ACol, int ARow, String &Text, bool &Accept);
  // Takes back the last step of the history.
  void StringGrid1Undo(TObject *Sender);
  // Does again the step taken back last.
  void StringGrid1Redo(TObject *Sender);
  // Tells the cell editor's menu whether there is a step to take back or redo.
  void StringGrid1GetUndoState(TObject *Sender, bool &CanUndo, bool &CanRedo);
  // Shows in the title whether the table holds unsaved changes.
  void History1Change(TObject *Sender);

  // Returns the window's title: the caption, the table's path, the place of
  // the sign of unsaved changes, and the mark of a table that Save would
  // refuse as write-protected.
  String WindowCaption() const;
  // Tints a cell that carries a note.
  void StringGrid1GetCellTint(TObject *Sender, int ACol, int ARow, TCellTint &Tint);
  // Gives a cell that carries a note its note as hint.
  void StringGrid1GetCellHint(TObject *Sender, int ACol, int ARow, String &Hint);

  // Opens the window "График" beside this one, or brings it to the front.
  void GraphsClick(TObject *Sender);
  // Lets the graph follow the grid.
  void StringGrid1Changed(TObject *Sender);

  // Puts the grid's cursor on a record's cell, its editor open, and brings
  // the window to the front.
  void ShowCell(int record, int column);

  // The notes of the records as the grid holds them now.
  GridNotes Notes;

  // Hands Key to the filter of a grid column; a text column takes every key.
  void FilterColumnKey(int column, char32_t &Key);

  // Drops every key but digits, backspace and a decimal mark, typed as the
  // regional one.
  virtual void FilterUnsignedKey(char32_t &Key);
  // Drops every key but digits, backspace, a decimal mark (typed as the
  // regional one) and the minus.
  virtual void FilterSignedKey(char32_t &Key);

private:
  friend class CellTextStep;
  friend class CellsStep;
  friend class DeleteStep;
  friend class ReloadStep;
  class Command;
  // The answers to the question about a file that another program changed.
  enum ChangedAnswer { WriteOver, ReadAgain, KeepBoth };
  void CreateDesign();
  void WriteHeaderRow();
  // Tells at start-up what the load found, in one box.
  void TellStartup(const FluidError &loadError, const ReaderFindings &findings);
  // Returns the texts of a grid row as Save writes them: trimmed, Windows-1251.
  RecordTexts RowTexts(int row) const;
  // Tells, with the error box, when the code page's converter cannot be
  // opened, so that no text is blamed for it.
  bool ConverterMissing() const;
  void FocusCell(int record, int column);
  // Puts the cursor on a grid row's column, or on the last row when that row
  // is gone; with no record, only the keyboard goes to the grid.
  void FocusRowOrLast(int row, int column);
  // Reads the table's file as start-up does.
  FluidError LoadTable(FluidTable &table, FileStamp &stamp, ReaderFindings &findings) const;
  // Judges again whether Save would refuse the table as write-protected, and
  // says it in the title.
  void JudgeWriteProtection();
  // Asks what to do about the file that another program changed.
  ChangedAnswer AskChangedOnDisk(const FluidError &changed);
  // Reads the table again from its file, as start-up does and with what it
  // tells, as one step of the history after which the table counts as saved.
  void Reread();
  // Runs the read again that the question asked for while a step ran.
  void RereadIfAsked();
  void EndVisit();
  void AppendRecordRow();
  void RemoveLastRecordRow();
  // Judges a text for one cell as pasted; gives the text that goes in, or
  // the reason it is refused.
  bool JudgePastedCell(int column, const String &text, String &value, String &reason);
  // Makes each column as wide as its header needs, and no narrower than
  // the design's.
  void FitColWidthsToHeaders();
  void RestoreColWidths();
  bool BlockSelected() const;
  void CopyBlock();
  void PasteBlock(const String &text);
  void ClearBlock();
  // The last load stopped early: the first save keeps the old file aside.
  bool BackupPending = false;
  // The data file as last read or written, to notice another program's change.
  FileStamp FileOnDisk;
  // The last Save wrote the file.
  bool SaveWritten = false;
  // Save would refuse the table as write-protected, as judged last.
  bool TableReadOnly = false;
  // Перечитать was answered while a step ran.
  bool RereadAsked = false;
  // The edit visit of the cursor: changes typed in it merge into one step.
  int Visit = 0, VisitCol = 0, VisitRow = 0;
};

// Closes the current cell's edit visit as a command starts, and again as it
// ends; with FocusGrid the keyboard is in the grid afterwards, never on a
// button that Enter or Space would press again.
class TFormNas::Command {
public:
  enum Focus { KeepFocus, FocusGrid };
  explicit Command(TFormNas &form, Focus focus = KeepFocus) : form_(form), focus_(focus) {
    form_.EndVisit();
  }
  ~Command() {
    if (focus_ == FocusGrid)
      form_.StringGrid1->SetFocus();
    form_.EndVisit();
    form_.StringGrid1->RestartEdit();
  }
  Command(const Command &) = delete;
  Command &operator=(const Command &) = delete;

private:
  TFormNas &form_;
  Focus focus_;
};

extern TFormNas *FormNas;

// Writes records 0 to RecordCount - 1 into grid rows 1 to RecordCount.
void FillGrid(TFormNas &Form);

// Where the column widths are kept among the user's settings.
inline constexpr const char *ColWidthsKey = "FormNas/ColWidths";
// Where the window's place and size are kept, beside them.
inline constexpr const char *GeometryKeyName = "FormNas/Geometry";
// The widest column that a kept width may give; wider ones are not restored.
inline constexpr int MaxKeptColWidth = 4000;

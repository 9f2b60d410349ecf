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
  TFormGraph *FormGraph1 = nullptr; // made when first opened

  FluidTable Table{};
  std::int32_t SelectedRow = 0;
  std::int32_t EditColumn = 0;

  explicit TFormNas(TComponent *Owner);

  // Works out the data file, loads it and fills the grid.
  void FormShow(TObject *Sender);
  // Closes the window, and so ends the program.
  void Button3Click(TObject *Sender);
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
  // Copies, pastes and empties blocks of cells, before the editor sees the key.
  void StringGrid1KeyDown(TObject *Sender, WORD &Key, TShiftState Shift);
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
  void CreateDesign();
  void WriteHeaderRow();
  bool TakeTexts(std::vector<RecordTexts> &texts, int skipRow, const FluidTable &reals,
                 bool moveCursor);
  void FocusCell(int record, int column);
  void RestoreColWidths();
  bool BlockSelected() const;
  void CopyBlock();
  void PasteBlock(const String &text);
  void ClearBlock();
  // The last load stopped early: the first save keeps the old file aside.
  bool BackupPending = false;
  // The data file as last read or written, to notice another program's change.
  FileStamp FileOnDisk;
};

extern TFormNas *FormNas;

// Writes records 0 to RecordCount - 1 into grid rows 1 to RecordCount.
void FillGrid(TFormNas &Form);

// Where the column widths are kept among the user's settings.
inline constexpr const char *ColWidthsKey = "FormNas/ColWidths";
// The widest column that a kept width may give; wider ones are not restored.
inline constexpr int MaxKeptColWidth = 4000;

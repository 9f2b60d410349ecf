// The steps of the table's history: what each change of the grid did, to
// take it back and do it again. After either, the cursor is on the first cell
// the step changed, its editor open.
#pragma once

#include <vector>

#include "FileSnapshot.h"
#include "FluidTable.h"
#include "Grids.h"
#include "UndoStack.h"

class TFormNas;

// What a typed change did to one cell during one visit of the cursor; the
// changes of a visit merge into one step, which goes when the text is back.
class CellTextStep : public TUndoStep {
public:
  CellTextStep(TFormNas &Form, int Visit, int Col, int Row, String Before, String After);
  // Puts the text back as it was when the visit began.
  void Undo() override;
  // Types the text of the visit's end again; the first time the editor did it.
  void Redo() override;
  // Returns the kind of the typed changes.
  int MergeKind() const override { return 1; }
  // Takes in a later change of the same cell in the same visit.
  bool MergeWith(const TUndoStep &Later) override;
  // Tells whether the visit left the text as it was.
  bool ChangesNothing() const override { return before_ == after_; }

private:
  TFormNas &form_;
  int visit_, col_, row_;
  String before_, after_;
  bool typed_ = true; // the editor has already put it in
};

// One cell's text before and after a step.
struct CellChange {
  int Col = 0, Row = 0;
  String Before, After;
};

// Cells changed at once, with record rows added at the end: a pasted block,
// an emptied block, a new record.
class CellsStep : public TUndoStep {
public:
  CellsStep(TFormNas &Form, std::vector<CellChange> Cells, int RecordsBefore, int RecordsAfter,
            TGridRect Block);
  // Puts the texts back and takes the added rows away.
  void Undo() override;
  // Adds the rows and writes the texts; the block is selected, or for a new
  // record the cursor is on its first cell.
  void Redo() override;
  // Tells whether the step adds no row and leaves every text as it was.
  bool ChangesNothing() const override;

private:
  TFormNas &form_;
  std::vector<CellChange> cells_;
  int recordsBefore_, recordsAfter_;
  TGridRect block_;
};

// The grid's record rows and the table at one moment, to put both back whole.
struct GridState {
  FluidTable Table{};
  std::vector<std::vector<String>> Rows; // record rows 1 to N, columns 0 to 15
};

// A record deleted and the table saved: taken back, the record is in its row
// again and the file holds again the bytes it held before that save.
class DeleteStep : public TUndoStep {
public:
  // Takes the grid and the table as they are now, before the deletion of grid
  // row Row; After is the table without that record.
  DeleteStep(TFormNas &Form, int Row, int Col, const FluidTable &After);
  // Puts the record back; writes back the file as it was before the save of
  // the deletion when the file is still as that save left it, and saves as
  // Сохранить does otherwise, with a box that says so.
  void Undo() override;
  // Deletes the record again and saves.
  void Redo() override;

private:
  TFormNas &form_;
  int row_, col_;
  GridState before_;
  FluidTable tableAfter_;
  // Of the last Redo: the file before its save, and what that save left.
  FileSnapshot fileBefore_;
  bool saved_ = false;
  FileStamp savedStamp_;
  bool backupBefore_ = false;
  int cleanBefore_ = -1, place_ = 0;
};

// The table read again from its file in place of the grid's: taken back, the
// grid and the table are as they were, edits and rows and all. The first time
// it runs, the place after it is marked saved. The file's stamp that Save
// compares against goes with the grid as long as no save came between, so that
// edits taken back are not written over the file read without the question.
class ReloadStep : public TUndoStep {
public:
  // Takes the grid and the table as they are now; After is the table read,
  // AfterStamp the file it was read from, BackupAfter whether that read
  // stopped early.
  ReloadStep(TFormNas &Form, const FluidTable &After, const FileStamp &AfterStamp,
             bool BackupAfter);
  // Puts the grid and the table back as they were before the read.
  void Undo() override;
  // Shows the table read; the cursor stays on its row and column, or on the
  // last row when its row is gone.
  void Redo() override;

private:
  TFormNas &form_;
  GridState before_;
  FluidTable after_;
  int col_, row_;
  FileStamp stampBefore_, stampAfter_;
  bool backupBefore_, backupAfter_;
  bool first_ = true;
};

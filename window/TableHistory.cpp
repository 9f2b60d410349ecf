/*
 * Carries out, takes back and repeats changes of the grid as steps, each holding what it needs to
 * go both ways. Redo also does the work the first time, except for typed text, which the editor
 * has already put in. Steps of typed text and of cell blocks touch the grid alone, while deleting
 * a record also saves the table, and reloading moves the file stamp with the grid. Steps keep grid
 * rows, where the first record is row 1, but FocusCell counts records from 0, hence the many "-
 * 1".
 */
#include "TableHistory.h"

#include <algorithm>
#include <utility>

#include "FluidFile.h"
#include "FormNas.h"
#include "PrintableText.h"

CellTextStep::CellTextStep(TFormNas &Form, int Visit, int Col, int Row, String Before, String After)
    : form_(Form), visit_(Visit), col_(Col), row_(Row), before_(std::move(Before)),
      after_(std::move(After)) {}

void CellTextStep::Undo() {
  form_.StringGrid1->Cells[col_][row_] = before_;
  form_.FocusCell(row_ - 1, col_);
}

void CellTextStep::Redo() {
  if (std::exchange(typed_, false))
    return;
  form_.StringGrid1->Cells[col_][row_] = after_;
  form_.FocusCell(row_ - 1, col_);
}

// The cast is unchecked, so Later must be a CellTextStep. The earlier before_ stays and only
// after_ moves on: "a" to "ab" merged with "ab" to "a" leaves "a" on both sides, and
// ChangesNothing is then true.
bool CellTextStep::MergeWith(const TUndoStep &Later) {
  const auto &later = static_cast<const CellTextStep &>(Later);
  if (later.visit_ != visit_ || later.col_ != col_ || later.row_ != row_)
    return false;
  after_ = later.after_;
  return true;
}

CellsStep::CellsStep(TFormNas &Form, std::vector<CellChange> Cells, int RecordsBefore,
                     int RecordsAfter, TGridRect Block)
    : form_(Form), cells_(std::move(Cells)), recordsBefore_(RecordsBefore),
      recordsAfter_(RecordsAfter), block_(Block) {}

bool CellsStep::ChangesNothing() const {
  return recordsAfter_ == recordsBefore_ &&
         std::all_of(cells_.begin(), cells_.end(),
                     [](const CellChange &cell) { return cell.Before == cell.After; });
}

void CellsStep::Redo() {
  // Rows are added before any text is written, because the changed cells may lie in them.
  while (form_.Table.RecordCount < recordsAfter_)
    form_.AppendRecordRow();
  for (const CellChange &cell : cells_)
    form_.StringGrid1->Cells[cell.Col][cell.Row] = cell.After;
  if (cells_.empty()) {
    form_.FocusCell(recordsBefore_, 1); // the first cell of the first new row
    return;
  }
  form_.FocusCell(block_.Top - 1, block_.Left);
  form_.StringGrid1->Selection = block_;
}

// Texts in rows that were added are skipped, since those rows go away. With 4 records before, 6
// after and a block over rows 3 to 6, rows 3 and 4 get their texts back, two rows are removed and
// the selection ends at row 4.
void CellsStep::Undo() {
  for (const CellChange &cell : cells_)
    if (cell.Row <= recordsBefore_)
      form_.StringGrid1->Cells[cell.Col][cell.Row] = cell.Before;
  while (form_.Table.RecordCount > recordsBefore_)
    form_.RemoveLastRecordRow();
  // A step without cells only added rows, so the cursor goes to the last remaining record, in
  // column 1 or beyond. With no record left, the grid itself takes the focus.
  if (cells_.empty()) {
    if (recordsBefore_ > 0)
      form_.FocusCell(recordsBefore_ - 1, std::max<int>(form_.StringGrid1->Col, 1));
    else
      form_.StringGrid1->SetFocus();
    return;
  }
  form_.FocusCell(block_.Top - 1, block_.Left);
  TGridRect kept = block_;
  kept.Bottom = std::min(kept.Bottom, recordsBefore_);
  form_.StringGrid1->Selection = kept;
}

namespace {

// Copies the displayed texts beside the table, so edits typed into the grid come back as well.
// Rows[0] holds grid row 1.
GridState TakeGridState(const TFormNas &form) {
  GridState state;
  state.Table = form.Table;
  for (int r = 1; r <= state.Table.RecordCount; ++r) {
    state.Rows.emplace_back();
    for (int c = 0; c <= FluidFieldCount; ++c)
      state.Rows.back().push_back(form.StringGrid1->Cells[c][r]);
  }
  return state;
}

void PutGridState(TFormNas &form, const GridState &state) {
  form.Table = state.Table;
  form.StringGrid1->RowCount = state.Table.RecordCount + 1;
  for (int r = 1; r <= state.Table.RecordCount; ++r)
    for (int c = 0; c <= FluidFieldCount; ++c)
      form.StringGrid1->Cells[c][r] =
          state.Rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c)];
}

// Shows a table in place of the grid's records, rows and all.
void ShowTable(TFormNas &form, const FluidTable &table) {
  // This loop needs the old record count, so it runs before the table is replaced.
  for (int r = 1; r <= form.Table.RecordCount; ++r)
    for (int column = 1; column <= FluidFieldCount; ++column)
      form.StringGrid1->Cells[column][r] = "";
  form.Table = table;
  form.StringGrid1->RowCount = table.RecordCount + 1;
  FillGrid(form);
}

} // namespace

DeleteStep::DeleteStep(TFormNas &Form, int Row, int Col, const FluidTable &After)
    : form_(Form), row_(Row), col_(Col), before_(TakeGridState(Form)), tableAfter_(After) {}

void DeleteStep::Redo() {
  // The history's places and the backup flag are noted before the save below, so that Undo knows
  // how things stood without it.
  cleanBefore_ = form_.History1->CleanIndex();
  place_ = form_.History1->Index();
  backupBefore_ = form_.BackupPending;
  ShowTable(form_, tableAfter_);
  form_.FocusRowOrLast(row_, col_); // the row that took the deleted one's place
  // The snapshot must come right before the save, as it holds the bytes Undo writes back.
  fileBefore_ = TakeFileSnapshot(DataFilePath, FluidReadLimit);
  form_.Button1Click(&form_);
  saved_ = form_.SaveWritten;
  if (saved_)
    savedStamp_ = form_.FileOnDisk;
}

void DeleteStep::Undo() {
  PutGridState(form_, before_);
  form_.FocusCell(row_ - 1, col_);
  if (!saved_)
    return; // the file still holds the record
  const String path = PrintableText(DataFilePath);
  // savedStamp_ lets the restore notice that the file is no longer as the deletion's save left it.
  if (fileBefore_.Taken) {
    const SaveResult restored = RestoreFileSnapshot(DataFilePath, fileBefore_, savedStamp_);
    form_.JudgeWriteProtection();
    if (!restored.Error) {
      form_.FileOnDisk = restored.Stamp;
      form_.BackupPending = backupBefore_;
      // The file is as it was at the place before the deletion's save.
      if (cleanBefore_ == place_)
        form_.History1->SetClean();
      else
        form_.History1->ResetClean();
      return;
    }
    // Other errors are shown and end the undo with the record back in the grid but no save. Only a
    // changed file goes on to the ordinary save below, as does a missing snapshot.
    if (restored.Error.Kind != FluidErrorKind::ChangedOnDisk) {
      Application->ShowException(Exception(restored.Error.Message()));
      return;
    }
  }
  form_.Button1Click(&form_);
  if (!form_.SaveWritten)
    return;
  Application->MessageBox(
      (fileBefore_.Taken
           ? "Файл " + path +
                 " изменился после удаления записи, и прежним его уже не вернуть."
           : "Файла " + path + " до удаления записи не было, или его не удалось прочитать.") +
          " Запись возвращена в таблицу, и таблица сохранена, как сохраняет её Сохранить.",
      Application->Title(), MB_OK | MB_ICONINFORMATION);
}

ReloadStep::ReloadStep(TFormNas &Form, const FluidTable &After, const FileStamp &AfterStamp,
                       bool BackupAfter)
    : form_(Form), before_(TakeGridState(Form)), after_(After),
      col_(std::max<int>(Form.StringGrid1->Col, 1)), row_(Form.StringGrid1->Row),
      stampBefore_(Form.FileOnDisk), stampAfter_(AfterStamp), backupBefore_(Form.BackupPending),
      backupAfter_(BackupAfter) {}

// A repeat after a newer save still shows the table read, but leaves FileOnDisk and BackupPending
// as that save set them.
void ReloadStep::Redo() {
  ShowTable(form_, after_);
  form_.FocusRowOrLast(row_, col_);
  if (std::exchange(first_, false)) {
    form_.History1->SetClean(); // the grid shows the file as it is
  } else if (form_.FileOnDisk != stampBefore_) {
    return; // saved since it was taken back: the file is the grid's own save
  }
  form_.FileOnDisk = stampAfter_;
  form_.BackupPending = backupAfter_;
}

// The grid and table always go back; the stamp and backup flag follow only while FileOnDisk is
// still the stamp of the read.
void ReloadStep::Undo() {
  PutGridState(form_, before_);
  form_.FocusRowOrLast(row_, col_);
  if (form_.FileOnDisk != stampAfter_)
    return; // saved since: the file is the grid's own save
  // The edits back were made on the file before the read: writing them over
  // the one read asks first.
  form_.FileOnDisk = stampBefore_;
  // A file read only in part is kept aside at the next save, whichever
  // table the grid shows.
  form_.BackupPending = backupBefore_ || backupAfter_;
}

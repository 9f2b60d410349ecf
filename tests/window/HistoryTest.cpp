// The table's history: each command's step taken back and done again, one
// step per visit of a typed cell, the cursor after either, the place that was
// saved, and Delete putting the file back as it was.
#include <QApplication>
#include <QClipboard>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "ContextMenu.h"
#include "QtInput.h"
#include "WindowFixture.h"

namespace {

class HistoryTest : public WindowTest {
protected:
  void Undo() { Key(Qt::Key_Z); }
  // Redo has two shortcuts, Ctrl+Y and Ctrl+Shift+Z. The flag picks one, so that tests can go
  // through both.
  void Redo(bool withY = false) {
    withY ? Key(Qt::Key_Y) : Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  }
  bool Unsaved() const { return form->Modified; }
};

// The actions run in a fresh window on three records. For each, one undo must restore the whole
// grid, the record count and the saved state, and one redo must bring all of the change back.
TEST_F(HistoryTest, EachCommandIsOneStepTakenBackAndDoneAgain) {
  struct Case {
    const char *Name;
    std::function<void()> Act;
    int UndoCol, UndoRow; // where the cursor is after the undo
    int RedoCol, RedoRow; // and after the redo
  } cases[] = {
      {"a typed value",
       [this] { TypeIntoCell(form->StringGrid1, 4, 2, "33"); }, 4, 2, 4, 2},
      {"a pasted block that adds rows",
       [this] {
         // The block has three rows and starts at the last of three records, so it covers rows 3
         // to 5 and needs two new ones. Undo has to remove those rows in the same step as the
         // values.
         ClickCell(form->StringGrid1, 5, 3);
         QApplication::clipboard()->setText("1\t2\n3\t4\n5\t6\n");
         Key(Qt::Key_V);
       },
       5, 3, 5, 3},
      {"a block of one row pasted",
       [this] {
         ClickCell(form->StringGrid1, 2, 1);
         QApplication::clipboard()->setText("Поле\tПласт\t30\n");
         Key(Qt::Key_V);
       },
       2, 1, 2, 1},
      {"a block emptied",
       [this] {
         ClickCell(form->StringGrid1, 6, 1);
         // Columns 6 and 7 in rows 1 to 3: six cells emptied by one key, which must come back with
         // one undo.
         form->StringGrid1->Selection = TGridRect{6, 1, 7, 3};
         Key(Qt::Key_Delete, Qt::NoModifier);
       },
       6, 1, 6, 1},
      {"Новый", [this] { Press(form->Button4); }, 3, 3, 1, 4},
  };
  bool withY = false;
  for (const Case &c : cases) {
    const std::string file = GoodFile(3);
    Start(file);
    const auto before = Grid();
    c.Act();
    ASSERT_TRUE(boxes.Shown.empty()) << c.Name;
    const auto after = Grid();
    ASSERT_NE(after, before) << c.Name;
    const int recordsAfter = form->Table.RecordCount;
    EXPECT_TRUE(Unsaved()) << c.Name;
    // Moving away first shows that undo itself brings the cursor to the changed cell. Новый is the
    // exception: its row is gone after the undo, so the cursor is expected to stay here, at 3,3.
    ClickCell(form->StringGrid1, 3, 3); // the cursor elsewhere
    Undo();
    EXPECT_EQ(Grid(), before) << c.Name;
    EXPECT_EQ(form->Table.RecordCount, 3) << c.Name;
    EXPECT_TRUE(CursorOn(c.UndoCol, c.UndoRow)) << c.Name;
    EXPECT_FALSE(Unsaved()) << c.Name << ": back where it was loaded";
    ClickCell(form->StringGrid1, 3, 2);
    // The flag flips before it is passed, so the first case redoes with Ctrl+Y, the second with
    // Ctrl+Shift+Z, and so on in turn.
    Redo(withY = !withY);
    EXPECT_EQ(Grid(), after) << c.Name;
    EXPECT_EQ(form->Table.RecordCount, recordsAfter) << c.Name;
    EXPECT_TRUE(CursorOn(c.RedoCol, c.RedoRow)) << c.Name;
    Undo();
    EXPECT_EQ(Grid(), before) << c.Name << ": undone again";
    // The history is at its beginning here, so one more undo must change nothing.
    Undo();
    EXPECT_EQ(Grid(), before) << c.Name << ": nothing before it";
    EXPECT_EQ(ReadBytes(Path()), file) << c.Name << ": undo and redo write nothing";
    EXPECT_TRUE(boxes.Shown.empty()) << c.Name;
    Stop();
  }
}

// A visit lasts from coming to a cell until leaving it, and its step goes from the text found to
// the text left. Typing 5 after 20 and deleting it again leaves 20, so there is nothing to record.
TEST_F(HistoryTest, TypingIsOneStepForEachVisitThatChangesTheCell) {
  Start(GoodFile(3));
  QLineEdit *editor = ClickCell(form->StringGrid1, 4, 1);
  ASSERT_NE(editor, nullptr);
  editor->end(false);
  TypeText(editor, "5");
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_FALSE(Unsaved()) << "the text is back as it was: no step";
  TypeText(editor, "9");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_FALSE(Unsaved()) << "Esc takes back the visit's change: no step";
  EXPECT_FALSE(form->History1->CanUndo());

  editor->selectAll();
  TypeText(editor, "123"); // three changes, one visit
  // Going to another cell ends the first visit. Without this the 123 and the 4 would be one change
  // from 20 to 4, and the 123 could not be reached by undo.
  ClickCell(form->StringGrid1, 4, 2);
  ClickCell(form->StringGrid1, 4, 1);
  TypeText(CellEditor(form->StringGrid1), "4"); // a second visit of the same cell
  ClickCell(form->StringGrid1, 1, 2);
  TypeText(CellEditor(form->StringGrid1), "x"); // the cell of a text
  ASSERT_EQ(Cell(4, 1), "4");
  ASSERT_EQ(Cell(1, 2), "x");
  Undo();
  EXPECT_EQ(Cell(1, 2), "Запад") << "Ctrl+Z first takes back the change of the cell at hand";
  EXPECT_TRUE(CursorOn(1, 2));
  Undo();
  EXPECT_EQ(Cell(4, 1), "123") << "the second visit";
  EXPECT_TRUE(CursorOn(4, 1));
  Undo();
  EXPECT_EQ(Cell(4, 1), "20") << "the first visit, whole";
  EXPECT_FALSE(form->History1->CanUndo());
  // The first redo gives 123 again and the second gives 4, so the two visits stay apart in this
  // direction too.
  Redo();
  Redo(true);
  EXPECT_EQ(Cell(4, 1), "4");
}

// The grid's Ctrl+Z is the table's, never the line edit's: in a cell just
// come to, it takes back the last step elsewhere.
TEST_F(HistoryTest, UndoInAFreshCellTakesBackTheLastStepElsewhere) {
  Start(GoodFile(2));
  TypeIntoCell(form->StringGrid1, 9, 2, "7");
  ClickCell(form->StringGrid1, 1, 1);
  TypeText(CellEditor(form->StringGrid1), "abc");
  // Nothing was typed in cell 5,1, so the undo has no change of its own to take back there. It
  // goes to the newest step, the text in 1,1, and the next undo to the older one in 9,2.
  ClickCell(form->StringGrid1, 5, 1);
  Undo();
  EXPECT_EQ(Cell(1, 1), "Запад");
  EXPECT_TRUE(CursorOn(1, 1));
  Undo();
  EXPECT_EQ(Cell(9, 2), "12.5") << "in a number column too";
  EXPECT_TRUE(CursorOn(9, 2));
  EXPECT_EQ(form->Table.RecordCount, 2);
}

TEST_F(HistoryTest, MenuOffersUndoAndRedoOfTheTable) {
  Start(GoodFile(2));
  QLineEdit *editor = ClickCell(form->StringGrid1, 4, 1);
  ASSERT_NE(editor, nullptr);
  auto commands = ContextMenuCommands(editor);
  EXPECT_FALSE(commands["edit-undo"]);
  EXPECT_FALSE(commands["edit-redo"]);
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  // The editor and the list of commands are fetched again after each change: the list describes
  // only the moment it was read, and the grid's editor need not be the same widget as before.
  editor = CellEditor(form->StringGrid1);
  commands = ContextMenuCommands(editor);
  EXPECT_TRUE(commands["edit-undo"]);
  EXPECT_FALSE(commands["edit-redo"]);
  ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-undo"));
  Application->ProcessMessages();
  EXPECT_EQ(Cell(4, 1), "20");
  editor = CellEditor(form->StringGrid1);
  ASSERT_NE(editor, nullptr);
  commands = ContextMenuCommands(editor);
  EXPECT_FALSE(commands["edit-undo"]);
  EXPECT_TRUE(commands["edit-redo"]);
  ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-redo"));
  EXPECT_EQ(Cell(4, 1), "44");
}

// The saved state is a place in the history, not a flag that edits only set. Saving after the 44
// puts the place there: undo steps off it, redo comes back to it, and a save after another undo
// moves it to the loaded table.
TEST_F(HistoryTest, HistoryLastsAcrossSavesAndUndoWritesNothing) {
  const std::string file = GoodFile(2);
  Start(file);
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  Press(form->Button1);
  ASSERT_TRUE(boxes.Shown.empty());
  GoodTable saved(2);
  // The expected file is built apart from the window: cell 4,1 is the temperature of record 1,
  // which the table keeps at index 0.
  saved.Table.Tpl[0] = 44;
  ASSERT_EQ(ReadBytes(Path()), saved.Bytes());
  EXPECT_FALSE(Unsaved());
  Undo();
  EXPECT_EQ(Cell(4, 1), "20");
  EXPECT_TRUE(Unsaved()) << "the saved place is behind";
  EXPECT_EQ(ReadBytes(Path()), saved.Bytes()) << "undo never writes";
  Redo();
  EXPECT_FALSE(Unsaved()) << "back at the saved place";
  Undo();
  Press(form->Button1);
  EXPECT_EQ(ReadBytes(Path()), file);
  EXPECT_FALSE(Unsaved());

  // An empty temperature is refused by the checks. The saved place must stay where the last
  // successful save put it, so that one undo reaches it again.
  TypeIntoCell(form->StringGrid1, 4, 1, "");
  Press(form->Button1);
  ASSERT_EQ(TakeBoxTexts().size(), 1u) << "a refused Save marks nothing saved";
  EXPECT_TRUE(Unsaved());
  Undo();
  EXPECT_FALSE(Unsaved());
}

TEST_F(HistoryTest, UndoneValueMeetsTheChecksAtTheNextSave) {
  const std::string file = GoodFile(2);
  Start(file);
  TypeIntoCell(form->StringGrid1, 4, 1, "");
  ClickCell(form->StringGrid1, 4, 2);
  TypeIntoCell(form->StringGrid1, 4, 2, "30");
  // Takes back only the newer step, the 30 in row 2. The empty temperature in row 1 remains, so
  // the save is refused and the file keeps its bytes.
  Undo();
  Press(form->Button1);
  ASSERT_EQ(TakeBoxTexts(), std::vector<String>{"Введите температуру пласта.\n\nСм. Справка"});
  EXPECT_EQ(ReadBytes(Path()), file);
}

// What the program writes into cells itself, as a Save that shows the values
// as stored, is no step and leaves the table saved.
TEST_F(HistoryTest, CellsWrittenByTheProgramAreNoStep) {
  Start(GoodFile(2));
  TypeIntoCell(form->StringGrid1, 4, 1, "44.5");
  Press(form->Button1);
  ASSERT_FALSE(Unsaved());
  // Writing to Cells goes past the cell editor, and only what the user types there counts as a
  // step. The undo still on offer is the 44.5 typed earlier.
  form->StringGrid1->Cells[4][1] = "44.50";
  form->StringGrid1->Cells[5][2] = "120.0";
  EXPECT_FALSE(Unsaved());
  EXPECT_TRUE(form->History1->CanUndo());
  EXPECT_FALSE(form->History1->CanRedo());
  TypeText(CellEditor(form->StringGrid1), "1");
  // The undo must give 44.50, the text in the cell when the typing began, and not the 44.5 typed
  // before the save.
  Undo();
  EXPECT_EQ(Cell(4, 1), "44.50") << "a change typed afterwards starts from what the cell shows";
  EXPECT_FALSE(Unsaved());
}

// Перечитать in the question about a file another program changed: the
// table read again is one step, at whose end the table is saved.
class RereadTest : public HistoryTest {
protected:
  // Records 4 and 5 of the good ones, so that no row is like ours.
  static std::string Theirs() { return GoodTable(5).Without(0).Without(0).Without(0).Bytes(); }
  // Another program writes its table and renames it over ours.
  void ReplaceFromOutside(const std::string &bytes) {
    // The rename puts a new file at the path in one move, so the window meets a complete table
    // there and never a half-written one.
    WriteBytes(Path() + ".new", bytes);
    ASSERT_EQ(::rename((Path() + ".new").c_str(), Path().c_str()), 0);
  }
  // Presses Save and answers the question with the button at place choice;
  // tells whether the question came.
  bool SaveAnswering(int choice) {
    // Boxes from earlier steps are dropped, so Shown[0] can only come from this save. The answers
    // are cleared afterwards, so that none is left for a later box. Where no question is expected
    // the tests mostly pass Cancel: should one come after all, nothing is written and the byte
    // check fails as well.
    boxes.Shown.clear();
    boxes.Choices = {choice};
    Press(form->Button1);
    boxes.Choices.clear();
    return !boxes.Shown.empty() &&
           boxes.Shown[0].Buttons == std::vector<String>{"Записать", "Перечитать", "Отмена"};
  }
  // The order is that of the buttons, since the value is used as a button's place: Записать is 0,
  // Перечитать 1, Отмена 2.
  enum { Write, Reread, Cancel };
};

// Follows two things that move separately: which place in the history is the saved one, and which
// file contents the window knows. The first decides Modified, the second whether a save asks.
TEST_F(RereadTest, IsOneStepTakenBackAndDoneAgainAndTheSavedPlaceMovesToIt) {
  Start(GoodFile(4));
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  TypeIntoCell(form->StringGrid1, 1, 3, "Восток");
  ClickCell(form->StringGrid1, 5, 4);
  const auto edited = Grid();
  // The file our edits should give: record 1 with temperature 44, and the first text of record 3
  // replaced, in the code page of the file.
  GoodTable ours(4);
  ours.Table.Tpl[0] = 44;
  ours.Texts[2][0] = Cp1251("Восток");
  ReplaceFromOutside(Theirs());

  ASSERT_TRUE(SaveAnswering(Reread));
  EXPECT_EQ(boxes.Shown.size(), 1u) << "their table tells nothing at its read";
  const auto reread = Grid();
  EXPECT_EQ(form->Table.RecordCount, 2);
  EXPECT_EQ(Cell(2, 1), "Поле 4");
  EXPECT_FALSE(Unsaved()) << "the grid shows the file";
  EXPECT_TRUE(CursorOn(5, 2)) << "row 4 is gone: the last row";
  EXPECT_EQ(ReadBytes(Path()), Theirs());

  // One undo brings back both edits and all four rows, because the read was a single step. They
  // count as unsaved now, since the file holds the other table.
  Undo();
  EXPECT_EQ(Grid(), edited) << "the edits and the rows are back";
  EXPECT_EQ(form->Table.RecordCount, 4);
  EXPECT_TRUE(Unsaved());
  EXPECT_TRUE(CursorOn(5, 4));
  Redo();
  EXPECT_EQ(Grid(), reread);
  EXPECT_EQ(form->Table.RecordCount, 2);
  EXPECT_FALSE(Unsaved());
  EXPECT_TRUE(CursorOn(5, 2));

  Undo();
  EXPECT_EQ(Grid(), edited);
  // Edits from before the read would overwrite a file they were not made on, so the save asks.
  // After the redo the grid shows that file again and a save has no reason to ask.
  EXPECT_TRUE(SaveAnswering(Cancel)) << "the edits taken back were made on the file before";
  EXPECT_EQ(ReadBytes(Path()), Theirs());
  Redo(true);
  EXPECT_EQ(Grid(), reread);
  EXPECT_FALSE(SaveAnswering(Cancel)) << "the file is the one read";
  EXPECT_EQ(ReadBytes(Path()), Theirs());

  Undo();
  // The same state asked a moment ago. Since then the save after the redo wrote the file, so its
  // contents are our own and may be replaced without a question.
  EXPECT_FALSE(SaveAnswering(Write)) << "our own save came last";
  EXPECT_EQ(ReadBytes(Path()), ours.Bytes());
  EXPECT_FALSE(Unsaved());
  Redo();
  EXPECT_EQ(Grid(), reread);
  EXPECT_TRUE(Unsaved()) << "the file holds our edits";
  EXPECT_FALSE(SaveAnswering(Cancel)) << "our own save is no change";
  EXPECT_EQ(ReadBytes(Path()), Theirs());
  EXPECT_FALSE(Unsaved());
}

TEST_F(RereadTest, TakenBackAfterASaveWritesWithoutTheQuestion) {
  Start(GoodFile(3));
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  ReplaceFromOutside(Theirs());
  ASSERT_TRUE(SaveAnswering(Reread));
  TypeIntoCell(form->StringGrid1, 4, 1, "30");
  EXPECT_FALSE(SaveAnswering(Cancel));
  GoodTable theirs(5);
  // Without changes the table it is called on and returns it, so after three calls index 0 is the
  // former record 4. Bytes below then gives the two remaining records with the 30 in place.
  theirs.Without(0).Without(0).Without(0).Table.Tpl[0] = 30;
  EXPECT_EQ(ReadBytes(Path()), theirs.Bytes());
  // The first undo takes back the 30, the second the read itself, which returns the three records
  // with the 44.
  Undo();
  Undo();
  EXPECT_EQ(Cell(4, 1), "44");
  EXPECT_EQ(form->Table.RecordCount, 3);
  EXPECT_FALSE(SaveAnswering(Cancel)) << "no one changed the file since our save";
  GoodTable ours(3);
  ours.Table.Tpl[0] = 44;
  EXPECT_EQ(ReadBytes(Path()), ours.Bytes());
  EXPECT_FALSE(Unsaved());
}

TEST_F(RereadTest, CursorStaysOnItsRowWhereItStillExistsElseOnTheLast) {
  // The row afterwards is the smaller of the old row and the new record count: from row 3 with two
  // records left it is 2, from row 2 with five it stays 2. With an empty table only the focus can
  // be checked.
  struct Case {
    int Row, TheirRecords, RowAfter; // 0: no record row is left
  } cases[] = {{1, 2, 1}, {3, 2, 2}, {2, 5, 2}, {3, 1, 1}, {3, 0, 0}};
  for (const Case &c : cases) {
    Start(GoodFile(3));
    TypeIntoCell(form->StringGrid1, 4, 1, "44");
    ClickCell(form->StringGrid1, 7, c.Row);
    ReplaceFromOutside(GoodFile(c.TheirRecords));
    ASSERT_TRUE(SaveAnswering(Reread)) << c.Row << " " << c.TheirRecords;
    // The heading takes one row, so a table without records still has a RowCount of 1.
    EXPECT_EQ(form->StringGrid1->RowCount, c.TheirRecords + 1);
    if (c.RowAfter > 0)
      EXPECT_TRUE(CursorOn(7, c.RowAfter)) << c.Row << " " << c.TheirRecords;
    else
      EXPECT_TRUE(form->StringGrid1->Focused()) << c.Row << " " << c.TheirRecords;
    Undo();
    EXPECT_TRUE(CursorOn(7, c.Row)) << c.Row << " " << c.TheirRecords << ": back where it was";
    Stop();
  }
}

// What the read finds is told as at start-up, and a file read only in part
// is kept aside at the next save.
TEST_F(RereadTest, FindingsAreToldAsAtStartUp) {
  // Reading stops at the short line, so the good record after it is not loaded. Saving would lose
  // it, which is why the old file is kept as .bak.
  const std::string broken = GoodFile(2) + "\r\nshort\r\n" + GoodFile(1);
  Start(GoodFile(3));
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  ReplaceFromOutside(broken);
  ASSERT_TRUE(SaveAnswering(Reread));
  ASSERT_EQ(boxes.Shown.size(), 2u);
  // A copy, since the list of boxes is cleared before the comparison. It is the second box; the
  // first was the question.
  const TMessageBoxRequest told = boxes.Shown[1];
  EXPECT_EQ(form->Table.RecordCount, 2) << "what was read before the short line";
  EXPECT_FALSE(Unsaved());
  boxes.Shown.clear();
  Press(form->Button1);
  ASSERT_EQ(TakeBoxTexts(), std::vector<String>{"Прежний файл сохранён как " + Path() + ".bak."});
  EXPECT_EQ(ReadBytes(Path() + ".bak"), broken);
  EXPECT_EQ(ReadBytes(Path()), GoodFile(2));
  Stop();
  // The same bytes are now met at start-up, and the single box there must match the one from the
  // read in text, flags and caption.
  WriteBytes(Path(), broken);
  StartHere(dir.Path());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, told.Text);
  EXPECT_EQ(boxes.Shown[0].Flags, told.Flags);
  EXPECT_EQ(boxes.Shown[0].Caption, told.Caption);
}

// Delete saves at once, so taking it back must restore the file as well as the grid. That sets it
// apart from the other steps, whose undo writes nothing.
class DeleteHistoryTest : public HistoryTest {};

TEST_F(DeleteHistoryTest, UndoPutsTheRecordAndTheFileBackByteForByte) {
  struct Case {
    const char *Name;
    std::string File;
  } cases[] = {
      {"the writer's form", GoodFile(4)},
      {"a final line end", GoodFile(4) + "\r\n"},
      {"blanks and LF line ends", [] {
         std::string bytes = GoodFile(4);
         for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at))
           bytes.erase(at, 1);
         return bytes + "\n";
       }()},
  };
  for (const Case &c : cases) {
    Start(c.File);
    ASSERT_TRUE(boxes.Shown.empty()) << c.Name;
    const auto before = Grid();
    // Copied before the delete and compared byte by byte later, so a difference the grid does not
    // show is found too.
    const FluidTable table = form->Table;
    ClickCell(form->StringGrid1, 5, 2);
    Press(form->Button2);
    ASSERT_TRUE(boxes.Shown.empty()) << c.Name;
    const std::string deleted = GoodTable(4).Without(1).Bytes();
    ASSERT_EQ(ReadBytes(Path()), deleted) << c.Name;
    const auto after = Grid();
    EXPECT_FALSE(Unsaved()) << c.Name;
    // The second round shows that a redone delete can be taken back like the first one. The rounds
    // use different redo shortcuts.
    for (int round = 0; round < 2; ++round) {
      Undo();
      EXPECT_TRUE(boxes.Shown.empty()) << c.Name;
      EXPECT_EQ(ReadBytes(Path()), c.File) << c.Name << ": the file as it was";
      EXPECT_EQ(Grid(), before) << c.Name;
      EXPECT_EQ(std::memcmp(&table, &form->Table, sizeof table), 0) << c.Name << ": the table too";
      EXPECT_TRUE(CursorOn(5, 2)) << c.Name;
      EXPECT_EQ(form->SelectedRow, 2) << c.Name;
      EXPECT_FALSE(Unsaved()) << c.Name << ": the file and the grid agree again";
      Redo(round == 1);
      EXPECT_TRUE(boxes.Shown.empty()) << c.Name;
      EXPECT_EQ(ReadBytes(Path()), deleted) << c.Name << ": deleted and saved again";
      EXPECT_EQ(Grid(), after) << c.Name;
      EXPECT_TRUE(CursorOn(5, 2)) << c.Name;
      EXPECT_FALSE(Unsaved()) << c.Name;
    }
    Stop();
  }
}

// The old bytes may be put back only while the file is still as the delete left it. Otherwise that
// would destroy a later change, so the table is saved in the ordinary way and a box tells why.
TEST_F(DeleteHistoryTest, FileChangedSinceTheDeleteIsSavedAsSaveDoesAndTheBoxSaysSo) {
  const std::string file = GoodFile(3) + "\r\n";
  Start(file);
  ClickCell(form->StringGrid1, 2, 3);
  Press(form->Button2);
  ASSERT_TRUE(boxes.Shown.empty());
  struct Case {
    const char *Name;
    std::function<void()> Change;
    std::vector<unsigned> Flags; // of the boxes shown
  } cases[] = {
      {"another program, and Записать",
       [this] {
         WriteBytes(Path(), GoodFile(1));
         boxes.Choice = 0;
       },
       {MB_ICONQUESTION, MB_OK | MB_ICONINFORMATION}},
      {"our own later save",
       [this] {
         // There is no restart between the cases: the first one left the record restored, so this
         // redo deletes it again. The 44 is then saved and taken back in the grid only, which
         // leaves the file different from what the delete wrote.
         Redo();
         TypeIntoCell(form->StringGrid1, 4, 1, "44");
         Press(form->Button1);
         Undo(); // the 44
       },
       {MB_OK | MB_ICONINFORMATION}},
  };
  GoodTable expected(3);
  for (const Case &c : cases) {
    boxes.Shown.clear();
    c.Change();
    // The change may have shown boxes of its own; only those of the undo are counted. Another
    // program's change brings the question and the notice, our own save only the notice.
    boxes.Shown.clear();
    Undo();
    ASSERT_EQ(boxes.Shown.size(), c.Flags.size()) << c.Name;
    for (std::size_t i = 0; i < c.Flags.size(); ++i)
      EXPECT_EQ(boxes.Shown[i].Flags, c.Flags[i]) << c.Name;
    EXPECT_EQ(boxes.Shown.back().Text,
              "Файл " + Path() +
                  " изменился после удаления записи, и прежним его уже не вернуть. Запись "
                  "возвращена в таблицу, и таблица сохранена, как сохраняет её Сохранить.")
        << c.Name;
    EXPECT_EQ(ReadBytes(Path()), expected.Bytes()) << c.Name << ": the table, in the writer's form";
    EXPECT_EQ(form->Table.RecordCount, 3) << c.Name;
    EXPECT_FALSE(Unsaved()) << c.Name;
  }
}

TEST_F(DeleteHistoryTest, TableWithoutAFileBeforeTheDeleteIsSavedWhenTakenBack) {
  Start(std::nullopt);
  Press(form->Button4);
  Press(form->Button4);
  // Fills both new records with valid values, so that the checks let the delete save. Written
  // straight to Cells, they add no steps, and the undo below meets the delete first.
  for (int r : {1, 2})
    for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
      form->StringGrid1->Cells[column][r] = FloatToStr(GoodReals[column - FirstRealColumn]);
  form->StringGrid1->Cells[1][2] = "Второе";
  ClickCell(form->StringGrid1, 2, 1);
  Press(form->Button2);
  ASSERT_TRUE(boxes.Shown.empty());
  ASSERT_TRUE(Exists(Path()));
  // There are no earlier contents to return to. Removing the file would lose the only saved copy,
  // so both records are written to it instead.
  Undo();
  ASSERT_EQ(TakeBoxTexts(),
            std::vector<String>{"Файла " + Path() +
                                " до удаления записи не было, или его не удалось прочитать. "
                                "Запись возвращена в таблицу, и таблица сохранена, как "
                                "сохраняет её Сохранить."});
  EXPECT_EQ(form->Table.RecordCount, 2);
  ASSERT_TRUE(Exists(Path())) << "never removed";
  const std::string bytes = ReadBytes(Path());
  // Two records of 154 bytes and the two bytes of the line end between them, 310 in all; the
  // writer puts none after the last.
  EXPECT_EQ(bytes.size(), 154u * 2 + 2) << "both records";
  EXPECT_FALSE(Unsaved());
}

TEST_F(DeleteHistoryTest, RecordThatFailsTheChecksIsBackButNotSaved) {
  Start(GoodFile(3));
  TypeIntoCell(form->StringGrid1, 4, 2, "");
  ClickCell(form->StringGrid1, 2, 2);
  Press(form->Button2);
  // The delete could save only because the faulty record was the one removed. Its return brings
  // the empty temperature back and makes the table fail the checks.
  ASSERT_TRUE(boxes.Shown.empty()) << "the record without a temperature is gone";
  const std::string theirs = GoodFile(1);
  // The changed file rules out putting the old bytes back, so the undo has to save. The checks
  // come before the question: their message is the only box, and the other program's table stays
  // untouched.
  WriteBytes(Path(), theirs);
  Undo();
  EXPECT_EQ(TakeBoxTexts(), std::vector<String>{"Введите температуру пласта.\n\nСм. Справка"});
  EXPECT_EQ(form->Table.RecordCount, 3) << "the step stays undone in the grid";
  EXPECT_EQ(Cell(4, 2), "");
  EXPECT_TRUE(CursorOn(4, 2)) << "on the value to correct";
  EXPECT_EQ(ReadBytes(Path()), theirs);
  EXPECT_TRUE(Unsaved());
}

TEST_F(DeleteHistoryTest, FileReadOnlyInPartIsKeptAsideAgainOnceTheDeleteIsTakenBack) {
  const std::string file = GoodFile(3) + "\r\nshort line";
  Start(file);
  ASSERT_EQ(TakeBoxTexts().size(), 1u) << "the incomplete load is told";
  ClickCell(form->StringGrid1, 2, 3);
  Press(form->Button2);
  ASSERT_EQ(TakeBoxTexts(), std::vector<String>{"Прежний файл сохранён как " + Path() + ".bak."});
  ::unlink((Path() + ".bak").c_str());
  // The copy was removed just before, so the one compared at the end can only come from the later
  // save. The undo must also bring back the knowledge that this file was read in part, or that
  // save would drop the short line without keeping it.
  Undo();
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(ReadBytes(Path()), file) << "the file read in part, as it was";
  TypeIntoCell(form->StringGrid1, 4, 1, "30");
  Press(form->Button1);
  EXPECT_EQ(TakeBoxTexts(), std::vector<String>{"Прежний файл сохранён как " + Path() + ".bak."})
      << "its next save keeps it aside again";
  EXPECT_EQ(ReadBytes(Path() + ".bak"), file);
}

TEST_F(DeleteHistoryTest, FailedWriteBackIsToldAndTheRecordStaysBackInTheGrid) {
  Start(GoodFile(3));
  ClickCell(form->StringGrid1, 2, 1);
  Press(form->Button2);
  const std::string deleted = GoodTable(3).Without(0).Bytes();
  ASSERT_EQ(ReadBytes(Path()), deleted);
  // Only the rename fails; the other steps get 0 and run as usual. The hook is taken out right
  // after the undo, so that the redo below can write.
  SetFileFaultHookForTesting([](FileStep step) { return step == FileStep::Rename ? ENOSPC : 0; });
  Undo();
  SetFileFaultHookForTesting(nullptr);
  ASSERT_EQ(TakeBoxTexts(), std::vector<String>{"Не удалось записать файл " + Path() +
                                                ": на диске нет места. Файл не изменён."});
  EXPECT_EQ(ReadBytes(Path()), deleted);
  EXPECT_EQ(form->Table.RecordCount, 3) << "the step stays undone in the grid";
  EXPECT_EQ(Cell(2, 1), "Поле 1");
  EXPECT_TRUE(Unsaved()) << "the file lacks the record the grid has";
  Redo();
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(ReadBytes(Path()), deleted);
  EXPECT_FALSE(Unsaved());
}

// The 500 in record 3 stops the save, so the file never lost record 1. Taking the delete back is
// then a matter of the grid alone, and one more undo, of the 500, returns to the loaded table.
TEST_F(DeleteHistoryTest, DeleteWhoseSaveWasRefusedWritesNothingWhenTakenBack) {
  const std::string file = GoodFile(3);
  Start(file);
  TypeIntoCell(form->StringGrid1, 4, 3, "500");
  ClickCell(form->StringGrid1, 2, 1);
  Press(form->Button2);
  ASSERT_EQ(TakeBoxTexts().size(), 1u) << "the check refuses record 3";
  ASSERT_EQ(form->Table.RecordCount, 2);
  Undo();
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(form->Table.RecordCount, 3);
  EXPECT_EQ(Cell(2, 1), "Поле 1");
  EXPECT_EQ(Cell(4, 3), "500");
  EXPECT_EQ(ReadBytes(Path()), file);
  EXPECT_TRUE(Unsaved()) << "the 500 is not saved";
  Undo();
  EXPECT_FALSE(Unsaved());
}

TEST_F(DeleteHistoryTest, UnsavedEditsBeforeTheDeleteAreUnsavedAgainOnceItIsTakenBack) {
  const std::string file = GoodFile(3);
  Start(file);
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  ClickCell(form->StringGrid1, 2, 3);
  Press(form->Button2);
  GoodTable saved(3);
  saved.Table.Tpl[0] = 44;
  ASSERT_EQ(ReadBytes(Path()), saved.Without(2).Bytes()) << "Delete saved the 44 too";
  // The file goes back to its contents before the delete, without the 44, while the grid keeps the
  // 44 as an earlier step. The two differ, so the table has to count as unsaved.
  Undo();
  EXPECT_EQ(ReadBytes(Path()), file) << "the file as it was before that save";
  EXPECT_EQ(Cell(4, 1), "44");
  EXPECT_TRUE(Unsaved());
}

} // namespace

// Перечитать in the question of a Delete's save: the deletion was not saved,
// and goes with the other edits; both come back with Ctrl+Z.
TEST_F(DeleteHistoryTest, RereadInItsQuestionDropsTheDeletionTooAndBothComeBack) {
  Start(GoodFile(3));
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  const std::string theirs = GoodTable(5).Without(0).Without(0).Without(0).Bytes();
  WriteBytes(Path(), theirs);
  ClickCell(form->StringGrid1, 2, 2);
  // Place 1 among the buttons, Перечитать. The history then holds three steps: the 44, the
  // deletion and the read.
  boxes.Choice = 1;
  Press(form->Button2);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Buttons, (std::vector<String>{"Записать", "Перечитать", "Отмена"}));
  EXPECT_EQ(form->Table.RecordCount, 2);
  EXPECT_EQ(Cell(2, 1), "Поле 4");
  EXPECT_FALSE(Unsaved());
  EXPECT_TRUE(CursorOn(2, 2));
  // Both tables have two records here, so the count alone cannot tell them apart; the cells show
  // that it is ours again, without its second record.
  Undo();
  EXPECT_EQ(form->Table.RecordCount, 2) << "the deletion, unsaved";
  EXPECT_EQ(Cell(2, 2), "Поле 3");
  EXPECT_EQ(Cell(4, 1), "44");
  EXPECT_TRUE(Unsaved());
  // This deletion never reached the file, so taking it back writes nothing and asks nothing.
  Undo();
  EXPECT_EQ(form->Table.RecordCount, 3);
  EXPECT_EQ(Cell(2, 2), "Поле 2");
  EXPECT_TRUE(Unsaved());
  EXPECT_EQ(ReadBytes(Path()), theirs) << "nothing was written";
  EXPECT_EQ(boxes.Shown.size(), 1u) << "nor asked";
}

// Перечитать in the question of a Delete's undo over a file changed since:
// the record is back in the grid, then the file's table is read.
TEST_F(DeleteHistoryTest, RereadInTheQuestionOfItsUndoReadsTheFileAfterTheRecordIsBack) {
  Start(GoodFile(3));
  ClickCell(form->StringGrid1, 2, 2);
  Press(form->Button2);
  ASSERT_TRUE(boxes.Shown.empty());
  const auto deleted = Grid();
  const std::string theirs = GoodTable(5).Without(0).Without(0).Without(0).Bytes();
  WriteBytes(Path(), theirs);
  // Перечитать again, this time answering the undo's question. The record returns to the grid
  // first and the read is added as a new step after that.
  boxes.Choice = 1;
  Undo();
  ASSERT_EQ(boxes.Shown.size(), 1u) << "no box says the table was saved";
  EXPECT_EQ(boxes.Shown[0].Buttons, (std::vector<String>{"Записать", "Перечитать", "Отмена"}));
  EXPECT_EQ(form->Table.RecordCount, 2);
  EXPECT_EQ(Cell(2, 1), "Поле 4");
  EXPECT_FALSE(Unsaved());
  EXPECT_EQ(ReadBytes(Path()), theirs);
  // A new step drops what could be redone, so the deletion cannot be repeated from here. The redo
  // further down repeats the read, which is why the grid then differs from the one after the
  // delete.
  EXPECT_FALSE(form->History1->CanRedo()) << "the read is the last step";
  Undo();
  EXPECT_EQ(form->Table.RecordCount, 3) << "the record back, unsaved";
  EXPECT_EQ(Cell(2, 2), "Поле 2");
  EXPECT_TRUE(Unsaved());
  EXPECT_FALSE(form->History1->CanUndo()) << "the deletion was taken back before the read";
  Redo();
  EXPECT_NE(Grid(), deleted);
  EXPECT_EQ(Cell(2, 1), "Поле 4");
  EXPECT_EQ(ReadBytes(Path()), theirs);
  EXPECT_EQ(boxes.Shown.size(), 1u);
}

// The string grid, driven through real Qt events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <vector>

#include <QClipboard>
#include <QInputMethodEvent>

#include "BoxRecorder.h"
#include "ContextMenu.h"
#include "Forms.h"
#include "Grids.h"
#include "QtInput.h"
#include "StdCtrls.h"

namespace {

// Drives a TStringGrid with mouse, key, clipboard and input-method events and compares the events
// it raises with what its cells and its editor then hold. The GridTest fixture records the
// questions of the grid in selected, fetched and keys, and a test steers the answers through
// allowSelect, replaceEditText and dropKey. Typing needs the cell editor, which opens once the
// grid has the focus, so such tests call FocusGrid before they ask for Editor. Column 0 and row 0
// are the headers, so grid cell 2,3 is row 2, column 1 of the Qt model.
struct Selected {
  int ACol, ARow;
  int RowThen, ColThen; // the current cell while the event runs
};

class GridTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->ClientWidth = 600;
    form->ClientHeight = 300;
    button = new TButton(form);
    button->SetBounds(500, 260, 80, 20);
    button->TabOrder = 1;
    grid = new TStringGrid(form);
    grid->SetBounds(0, 0, 600, 250);
    grid->ColCount = 6;
    grid->RowCount = 4;
    grid->DefaultColWidth = 60;
    grid->DefaultRowHeight = 18;
    grid->Options = TGridOptions{goVertLine, goHorzLine, goRangeSelect, goEditing, goTabs,
                                 goAlwaysShowEditor};
    grid->TabOrder = 0;
    grid->OnSelectCell = [this](TObject *, int c, int r, bool &can) {
      // Row and Col are read before the answer is given, which lets a test see that the old cell
      // is still current.
      selected.push_back({c, r, grid->Row, grid->Col});
      can = allowSelect;
    };
    grid->OnGetEditText = [this](TObject *, int c, int r, String &value) {
      fetched.push_back({c, r});
      // While it is empty the editor gets the cell's own text.
      if (!replaceEditText.empty())
        value = replaceEditText;
    };
    grid->OnKeyPress = [this](TObject *, char32_t &key) {
      keys.push_back(key);
      // A key set to 0 is a key dropped.
      if (key == dropKey)
        key = 0;
    };
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Native()));
    view = static_cast<QTableWidget *>(grid->Native());
    Application->ProcessMessages();
    // Forgets what showing the form raised, so that a test counts only its own events.
    selected.clear();
    fetched.clear();
  }
  // The handlers write to the members below, so the form goes while these still exist.
  void TearDown() override { delete form; }

  // Makes the window active before it gives the focus, then runs the event loop so that the editor
  // can open. A failed ASSERT in here ends this helper and not the test that called it.
  void FocusGrid() {
    form->Native()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Native()));
    grid->SetFocus();
    Application->ProcessMessages();
  }
  // The current cell's editor; closed ones linger until deleted.
  QLineEdit *Editor() { return qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex())); }
  // Takes grid coordinates from 1 on: 2,3 becomes model row 2, column 1. Headers are not cells of
  // the model, so 0 gives no usable point.
  QPoint CellCenter(int col, int row) {
    return view->visualRect(view->model()->index(row - 1, col - 1)).center();
  }

  TForm *form = nullptr;
  TButton *button = nullptr;
  TStringGrid *grid = nullptr;
  QTableWidget *view = nullptr;
  std::vector<Selected> selected;
  std::vector<std::pair<int, int>> fetched;
  std::vector<char32_t> keys;
  bool allowSelect = true;
  // U+FFFF is not a character, so by default no typed key matches and none is dropped.
  char32_t dropKey = U'\xFFFF';
  String replaceEditText;
};

TEST_F(GridTest, FixedRowAndColumnArePartOfCells) {
  grid->Cells[3][0] = "Header";
  grid->Cells[0][2] = "2";
  grid->Cells[4][3] = "cell";
  EXPECT_EQ(String(grid->Cells[3][0]), "Header");
  // Grid column 3 is section 2 of the header, and grid row 2 is label 1.
  EXPECT_EQ(view->horizontalHeaderItem(2)->text(), "Header");
  EXPECT_EQ(view->verticalHeaderItem(1)->text(), "2");
  EXPECT_EQ(view->item(2, 3)->text(), "cell");
  EXPECT_EQ(String(grid->Cells[1][1]), "");
  EXPECT_EQ(String(grid->Cells[0][1]), "") << "row labels start empty";
  EXPECT_EQ(grid->RowCount, 4);
  EXPECT_EQ(grid->ColCount, 6);
  EXPECT_TRUE(selected.empty() && fetched.empty()) << "writing a cell raises no event";
}

TEST_F(GridTest, ClickAsksBeforeTheCellBecomesCurrent) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCenter(2, 3));
  ASSERT_FALSE(selected.empty());
  // Looks at the last question only, so the number of questions a click asks is left open.
  EXPECT_EQ(selected.back().ACol, 2);
  EXPECT_EQ(selected.back().ARow, 3);
  EXPECT_EQ(selected.back().RowThen, 1);
  EXPECT_EQ(selected.back().ColThen, 1);
  EXPECT_EQ(grid->Row, 3);
  EXPECT_EQ(grid->Col, 2);
}

TEST_F(GridTest, RefusedSelectionKeepsTheCurrentCell) {
  allowSelect = false;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCenter(4, 2));
  EXPECT_FALSE(selected.empty());
  EXPECT_EQ(grid->Row, 1);
  EXPECT_EQ(grid->Col, 1);
}

TEST_F(GridTest, KeyboardMovesAskToo) {
  FocusGrid();
  selected.clear();
  // Sends the key to whatever has the focus, the view or a cell editor, as the keyboard would.
  QWidget *target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, Qt::Key_Down);
  ASSERT_FALSE(selected.empty());
  EXPECT_EQ(selected.back().ARow, 2);
  EXPECT_EQ(selected.back().RowThen, 1);
  EXPECT_EQ(grid->Row, 2);
  Application->ProcessMessages();
  // The focus widget is asked for anew, because the move to row 2 may have opened another editor.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(selected.back().ACol, 2);
  EXPECT_EQ(grid->Col, 2);
  EXPECT_TRUE(grid->Focused()) << "Tab moves from cell to cell";
}

// With goTabs, Tab moves from cell to cell even when the key handler drops
// it while the grid itself has the focus, with no editor open.
TEST_F(GridTest, TabIsExemptFromTheKeyHandlersVeto) {
  // 9 is the character of the Tab key.
  dropKey = 9;
  // Without goEditing and goAlwaysShowEditor no editor opens, so the view itself gets the key.
  grid->Options = TGridOptions{goTabs};
  FocusGrid();
  ASSERT_EQ(QApplication::focusWidget(), view) << "no editor";
  keys.clear();
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_EQ(keys, std::vector<char32_t>{9}) << "the handler is asked";
  EXPECT_EQ(grid->Col, 2);
  EXPECT_TRUE(grid->Focused());
}

TEST_F(GridTest, SettingRowOrColInCodeAsks) {
  grid->Row = 3;
  // One assignment asks once, and the recorded row is still 1.
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].ARow, 3);
  EXPECT_EQ(selected[0].RowThen, 1);
  // Setting the column asks about the whole cell, so the row in the question is the current one,
  // 3.
  grid->Col = 5;
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[1].ACol, 5);
  EXPECT_EQ(selected[1].ARow, 3);
  EXPECT_EQ(grid->Row, 3);
  EXPECT_EQ(grid->Col, 5);
}

TEST_F(GridTest, LoweringRowCountBelowTheCurrentRowSelectsTheNewLastRow) {
  FocusGrid(); // with its editor open
  grid->Col = 2;
  grid->Row = 3;
  selected.clear();
  // Rows 1 and 2 remain under the header, so the cursor goes from row 3 to row 2 and keeps its
  // column.
  grid->RowCount = 3;
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0].ARow, 2);
  EXPECT_EQ(selected[0].ACol, 2);
  EXPECT_EQ(grid->Row, 2);
  selected.clear();
  grid->RowCount = 1; // the header row alone: nothing to select
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(grid->RowCount, 1);
  grid->RowCount = 2;
  EXPECT_TRUE(selected.empty()) << "a new grid starts on its first cell without asking";
  EXPECT_EQ(grid->Row, 1);
}

TEST_F(GridTest, EditorIsAlwaysOpenAndFetchesThroughTheEvent) {
  grid->Cells[1][1] = "abc";
  // Differs from the cell's "abc", so the editor's text tells which of the two it was given.
  replaceEditText = "given";
  FocusGrid();
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr) << "the current cell's editor opens with the focus";
  ASSERT_FALSE(fetched.empty());
  EXPECT_EQ(fetched.back(), std::make_pair(1, 1));
  EXPECT_EQ(editor->text(), "given");
  replaceEditText.clear();
  fetched.clear();
  grid->Row = 2;
  // The editor of the new cell opens in the event loop.
  Application->ProcessMessages();
  ASSERT_NE(Editor(), nullptr);
  ASSERT_FALSE(fetched.empty());
  EXPECT_EQ(fetched.back(), std::make_pair(1, 2));
}

TEST_F(GridTest, TypedTextReachesTheCellAndKeyPressSeesEveryCharacter) {
  FocusGrid();
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr);
  editor->clear();
  // Of "axbЖ" the x is dropped, so three characters reach the cell while the handler has seen
  // four.
  dropKey = U'x';
  TypeText(editor, "axbЖ");
  EXPECT_EQ(editor->text(), "abЖ");
  EXPECT_EQ(String(grid->Cells[1][1]), "abЖ") << "the cell follows the editor";
  EXPECT_EQ(keys, (std::vector<char32_t>{U'a', U'x', U'b', U'Ж'}));

  keys.clear();
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
  // Backspace arrives as 8, and Ctrl with a letter as the letter's place in the alphabet, so
  // Ctrl+Z is 26. Ctrl+C and Ctrl+X would be 3 and 24 and must be missing.
  EXPECT_EQ(keys, (std::vector<char32_t>{8, 26})) << "copy and cut are the editor's commands";
}

TEST_F(GridTest, DroppedControlCharactersDoNothing) {
  grid->Cells[1][1] = "keep";
  FocusGrid();
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  TypeText(editor, "x");
  dropKey = 26;
  // Had the line edit run its own undo, "keep" would be back.
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier); // undo, dropped
  EXPECT_EQ(editor->text(), "x");
  grid->Cells[1][1] = "keep";
  dropKey = 8;
  // With the caret at the end an undropped Backspace would leave "kee".
  editor->end(false);
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_EQ(editor->text(), "keep");
  EXPECT_EQ(String(grid->Cells[1][1]), "keep");
}

TEST_F(GridTest, HeaderCannotBeSelected) {
  QHeaderView *header = view->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
  // A header click may not even ask, let alone move the cursor.
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(grid->Row, 1);
}

TEST_F(GridTest, EscapeTakesBackWhatWasTypedAndKeepsTheEditorOpen) {
  grid->Cells[1][1] = "abc";
  grid->Cells[2][1] = "def";
  FocusGrid();
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  TypeText(editor, "xyz");
  ASSERT_EQ(String(grid->Cells[1][1]), "xyz");
  keys.clear();
  // "abc" is what the cell held when its editor opened, and both editor and cell go back to it.
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(editor->text(), "abc");
  EXPECT_EQ(String(grid->Cells[1][1]), "abc");
  EXPECT_EQ(Editor(), editor) << "the editor stays open";
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(keys, (std::vector<char32_t>{27})) << "the handler sees Esc too";
  // Typing gives "1" and not "abc1", because Esc leaves the restored text selected.
  TypeText(editor, "1");
  EXPECT_EQ(String(grid->Cells[1][1]), "1") << "the text was selected";
  // Leaving the cell settles "1" there; the next Esc concerns cell 2,1 and goes back to "def".
  QTest::keyClick(editor, Qt::Key_Tab);
  Application->ProcessMessages();
  ASSERT_NE(Editor(), nullptr);
  TypeText(Editor(), "q");
  QTest::keyClick(Editor(), Qt::Key_Escape);
  EXPECT_EQ(String(grid->Cells[2][1]), "def") << "each cell takes back its own text";
  EXPECT_EQ(String(grid->Cells[1][1]), "1");
}

// A box takes the window's activation; the handler then moves the cursor and
// focuses the grid before the window is active again.
TEST_F(GridTest, FocusGivenWhileTheWindowIsInactiveReachesTheEditor) {
  grid->Cells[1][3] = "500";
  grid->Cells[1][2] = "5";
  FocusGrid();
  QWidget other;
  other.resize(100, 50);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // Cursor and focus are set while the other window is active, so the grid has to remember them
  // until its own window is active again.
  grid->Row = 3;
  grid->SetFocus();
  Application->ProcessMessages();
  other.close();
  form->Native()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form->Native()));
  Application->ProcessMessages();
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr) << "the editor of the new cell is open";
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(editor->selectedText(), "500");
  // The text is selected as a whole, so the result is "77" and not "50077".
  TypeText(QApplication::focusWidget(), "77");
  EXPECT_EQ(String(grid->Cells[1][3]), "77") << "the first key replaces the text";
  EXPECT_EQ(grid->Row, 3) << "no key jumps to a cell whose text starts with it";
  EXPECT_EQ(String(grid->Cells[1][2]), "5");
}

TEST_F(GridTest, EnterAndPrintableKeysOnTheGridOpenTheEditor) {
  grid->Cells[1][1] = "abc";
  grid->Cells[1][3] = "xyz";
  FocusGrid();
  ASSERT_NE(Editor(), nullptr);
  // A Qt item view closes the editor on Enter, so the grid has to open one again on the same cell.
  QTest::keyClick(Editor(), Qt::Key_Return);
  Application->ProcessMessages();
  ASSERT_NE(Editor(), nullptr) << "Enter keeps an editor open on the cell";
  EXPECT_EQ(grid->Row, 1);
  // The view itself takes a key only when its editor is gone; it must not
  // search the cells for the key.
  auto *viewWidget = static_cast<QWidget *>(view);
  // Goes to the view past any editor. Qt's item views search for typed text by default, which
  // would lead to "xyz" in row 3.
  QTest::keyClick(viewWidget, Qt::Key_X, Qt::NoModifier);
  Application->ProcessMessages();
  EXPECT_EQ(grid->Row, 1) << "no jump to the row whose text starts with x";
}

// The typed changes of a cell, as OnSetEditText tells them.
struct Edited {
  int ACol, ARow;
  String Value, CellThen; // the cell's text while the event runs
  // Lets two lists of edits be compared as a whole.
  bool operator==(const Edited &) const = default;
};

TEST_F(GridTest, EditsOfTheUserAreToldBeforeTheCellTakesThem) {
  std::vector<Edited> edits;
  grid->OnSetEditText = [&](TObject *, int c, int r, const String &value) {
    // Reads the cell inside the handler, so CellThen is the text from before the edit.
    edits.push_back({c, r, value, grid->Cells[c][r]});
  };
  grid->Cells[1][1] = "ab";
  FocusGrid();
  EXPECT_TRUE(edits.empty()) << "writing Cells is no edit";
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr);
  editor->end(false);
  TypeText(editor, "c");
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClick(editor, Qt::Key_Escape);
  TypeText(editor, "x");
  QTest::keyClick(editor, Qt::Key_Tab); // leaving commits the same text again: no edit
  Application->ProcessMessages();
  // Typing c turns "ab" into "abc", and Backspace turns it back. Esc then finds "ab" already there
  // and tells nothing. It leaves the text selected, so x replaces it: "x" over "ab".
  EXPECT_EQ(edits, (std::vector<Edited>{{1, 1, "abc", "ab"}, {1, 1, "ab", "abc"}, {1, 1, "x", "ab"}}));
  EXPECT_EQ(String(grid->Cells[1][1]), "x");
}

TEST_F(GridTest, PastedAndCommittedTextsGoThroughTheJudge) {
  struct Judged {
    int ACol, ARow;
    String Text;
  };
  std::vector<Judged> judged;
  // Empty leaves the offered text as it is.
  String replacement;
  bool accept = true;
  grid->OnPasteText = [&](TObject *, int c, int r, String &text, bool &ok) {
    judged.push_back({c, r, text});
    EXPECT_TRUE(ok) << "a text goes in unless the handler says otherwise";
    if (!replacement.empty())
      text = replacement;
    ok = accept;
  };
  grid->Cells[2][3] = "ab";
  FocusGrid();
  grid->Row = 3;
  grid->Col = 2;
  Application->ProcessMessages();
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr);
  // Delivers a finished text in one event, the way an input method does, with no key press.
  const auto commit = [&editor](const QString &text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(editor, &event);
  };
  // Paste brings "12a" in by one of three ways. Accept and Replacement are the handler's answer,
  // and Cell is the outcome, such as "ab" and "12a" giving "ab12a".
  struct Case {
    const char *How;
    std::function<void()> Paste;
    bool Accept;
    String Replacement, Cell;
  } cases[] = {
      {"the paste key, taken", [&] { QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); },
       true, "", "ab12a"},
      {"the paste key, refused", [&] { QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier); },
       false, "", "ab"},
      {"the menu, changed", [&] { ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-paste")); }, true,
       "9", "ab9"},
      {"the menu, refused", [&] { ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-paste")); },
       false, "", "ab"},
      {"an input method, taken", [&] { commit("12a"); }, true, "", "ab12a"},
      {"an input method, changed", [&] { commit("12a"); }, true, "7", "ab7"},
      {"an input method, refused", [&] { commit("12a"); }, false, "", "ab"},
  };
  for (const Case &c : cases) {
    // The open editor follows a write to its cell, so this sets both back to "ab".
    grid->Cells[2][3] = "ab";
    // The caret at the end makes the new text follow "ab".
    editor->end(false);
    QApplication::clipboard()->setText("12a");
    judged.clear();
    accept = c.Accept;
    replacement = c.Replacement;
    c.Paste();
    // The handler is asked once for the whole text, not once for each of its characters.
    ASSERT_EQ(judged.size(), 1u) << c.How;
    EXPECT_EQ(judged[0].ACol, 2) << c.How;
    EXPECT_EQ(judged[0].ARow, 3) << c.How;
    EXPECT_EQ(judged[0].Text, "12a") << c.How;
    EXPECT_EQ(editor->text().toStdString(), c.Cell) << c.How;
    EXPECT_EQ(String(grid->Cells[2][3]), c.Cell) << c.How << ": the cell follows the editor";
  }
}

TEST_F(GridTest, WithoutAJudgeAPasteOrACommitGoesThroughTheKeyHandler) {
  grid->Cells[1][1] = "";
  FocusGrid();
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr);
  dropKey = U'x';
  // With no OnPasteText handler the text is taken character by character: x is dropped by the key
  // handler and the tab is left out, so "abc" remains.
  QApplication::clipboard()->setText("axb\tc");
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(String(grid->Cells[1][1]), "abc") << "dropped keys and control characters stay out";
  QInputMethodEvent event;
  // The same holds for an input method: both x are dropped and y is added to "abc".
  event.setCommitString("xyx");
  QApplication::sendEvent(editor, &event);
  EXPECT_EQ(String(grid->Cells[1][1]), "abcy");
}

TEST_F(GridTest, UndoKeysReachTheKeyHandlersButNeverTheEditorsOwnUndo) {
  std::vector<std::pair<WORD, bool>> down; // key, with Shift
  // OnKeyDown gets key codes with the state of Shift, while OnKeyPress, recorded in keys, gets
  // characters.
  grid->OnKeyDown = [&down](TObject *, WORD &key, TShiftState shift) {
    down.emplace_back(key, shift.count(ssShift) != 0);
  };
  grid->Cells[1][1] = "abc";
  FocusGrid();
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr);
  editor->end(false);
  TypeText(editor, "de");
  // Both records still hold the typing of "de".
  down.clear();
  keys.clear();
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "abcde") << "the line edit undoes nothing by itself";
  // An edit between the keys, so that the "abcd" below shows that neither Ctrl+Shift+Z nor Ctrl+Y
  // brought the e back.
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(editor, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "abcd") << "nor redoes";
  EXPECT_EQ(String(grid->Cells[1][1]), "abcd");
  EXPECT_EQ(down, (std::vector<std::pair<WORD, bool>>{
                      {'Z', false}, {VK_BACK, false}, {'Z', true}, {'Y', false}}));
  // Ctrl+Z gives 26 with Shift and without, so only OnKeyDown can tell the two apart. Ctrl+Y gives
  // 25.
  EXPECT_EQ(keys, (std::vector<char32_t>{26, 8, 26, 25}));
}

TEST_F(GridTest, EditorsMenuOffersTheOwnersUndoAndRedo) {
  FocusGrid();
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr);
  auto commands = ContextMenuCommands(editor);
  EXPECT_FALSE(commands["edit-undo"]) << "without OnGetUndoState neither can run";
  EXPECT_FALSE(commands["edit-redo"]);
  // Gives the line edit something of its own to undo; the menu must still not offer it.
  TypeText(editor, "q");
  EXPECT_FALSE(ContextMenuCommands(editor)["edit-undo"]) << "not the line edit's own undo";

  int undone = 0, redone = 0;
  bool canUndo = true, canRedo = false;
  grid->OnGetUndoState = [&](TObject *sender, bool &u, bool &r) {
    EXPECT_EQ(sender, grid);
    u = canUndo;
    r = canRedo;
  };
  grid->OnUndo = [&undone](TObject *) { ++undone; };
  grid->OnRedo = [&redone](TObject *) { ++redone; };
  struct Case {
    bool CanUndo, CanRedo;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const Case &c : cases) {
    canUndo = c.CanUndo;
    canRedo = c.CanRedo;
    // A menu opened anew has to ask for the state again, as the answers change from round to
    // round.
    commands = ContextMenuCommands(editor);
    EXPECT_EQ(commands["edit-undo"], c.CanUndo);
    EXPECT_EQ(commands["edit-redo"], c.CanRedo);
  }
  // The last case left both allowed, so each command can be chosen. Different counts, one and two,
  // show that they are not mixed up.
  ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-undo"));
  ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-redo"));
  ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-redo"));
  EXPECT_EQ(undone, 1);
  EXPECT_EQ(redone, 2);
}

TEST_F(GridTest, EscapeGoesBackToWhatCodeLastWroteOrToWhereTheEditRestarted) {
  grid->Cells[1][1] = "old";
  FocusGrid();
  QLineEdit *editor = Editor();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  TypeText(editor, "typed");
  // A write from code becomes the text that Esc returns to, in place of "old".
  grid->Cells[1][1] = "written";
  EXPECT_EQ(editor->text(), "written") << "the editor shows what the cell holds";
  TypeText(editor, "1");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(String(grid->Cells[1][1]), "written");
  // Esc has selected "written", so typing leaves just "2".
  TypeText(editor, "2");
  // A write to another cell must not disturb the edit that is open.
  grid->Cells[2][1] = "another cell"; // not the current one
  // Makes "2" the text to go back to, so the Esc below takes back only what is typed after this.
  grid->RestartEdit();
  TypeText(editor, "3");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(String(grid->Cells[1][1]), "2");
}

// One key press in the editor, the text it must leave and the number of clicks the button must
// get.
struct ClaimedKeyCase {
  const char *ShortCut; // of the window's button; empty for none
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  const char *Text; // the editor's text after the key, the caret at its start
  int Clicks;
};

// A key that presses a button of the window is the button's, also where the
// line edit has a use of its own for it.
TEST_F(GridTest, AKeyThatPressesAButtonOfTheWindowIsTheButtons) {
  // As the editor's own key Ctrl+Del removes "one " and leaves "two". As the button's shortcut it
  // clicks once and the text stays whole, also from the keypad. Del without Ctrl is not the
  // shortcut and removes only the o. A button with another shortcut leaves Ctrl+Del to the editor.
  const ClaimedKeyCase cases[] = {
      {"Ctrl+Del", Qt::Key_Delete, Qt::ControlModifier, "one two", 1},
      {"Ctrl+Del", Qt::Key_Delete, Qt::ControlModifier | Qt::KeypadModifier, "one two", 1},
      {"", Qt::Key_Delete, Qt::ControlModifier, "two", 0}, // the editor's delete-word key
      {"Ctrl+Del", Qt::Key_Delete, Qt::NoModifier, "ne two", 0},
      {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, "one two", 1},
      {"Ctrl+N", Qt::Key_Delete, Qt::ControlModifier, "two", 0},
  };
  int clicks = 0;
  button->OnClick = [&](TObject *) { ++clicks; };
  for (const ClaimedKeyCase &c : cases) {
    clicks = 0;
    button->ShortCut = c.ShortCut;
    grid->Cells[1][1] = "one two";
    FocusGrid();
    QLineEdit *editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->setText("one two");
    // At the start of the text, so that a forward delete has something to remove.
    editor->setCursorPosition(0);
    QTest::keyClick(editor, c.Key, c.Modifiers);
    Application->ProcessMessages();
    EXPECT_EQ(editor->text().toStdString(), c.Text) << c.ShortCut << " " << c.Modifiers.toInt();
    EXPECT_EQ(clicks, c.Clicks) << c.ShortCut << " " << c.Modifiers.toInt();
  }
}

TEST_F(GridTest, OnChangedRunsOnceWhenIdleAfterTextsRowsOrTheCurrentCellChange) {
  int changes = 0;
  grid->OnChanged = [&](TObject *sender) {
    EXPECT_EQ(sender, grid);
    ++changes;
  };
  FocusGrid();
  // Taking the focus may have reported a change of its own.
  changes = 0;
  struct Step {
    const char *Name;
    std::function<void()> Change;
    int Changes; // OnChanged runs after it
  } steps[] = {
      {"three texts", [this] { grid->Cells[1][1] = "a", grid->Cells[2][2] = "b", grid->Cells[3][3] = "c"; }, 1},
      {"a header text", [this] { grid->Cells[2][0] = "H"; }, 0},
      {"more rows", [this] { grid->RowCount = 6; }, 1},
      {"fewer rows", [this] { grid->RowCount = 3; }, 1},
      {"the current cell", [this] { grid->Row = 2; }, 1},
      {"typed into the editor", [this] { TypeText(Editor(), "xy"); }, 1},
  };
  // The steps build on one another: the row count goes to 6, then to 3, which leaves row 2 as the
  // last row for the cursor to go to. A header text alone counts as no change, and three texts set
  // together count as one.
  for (const Step &step : steps) {
    changes = 0;
    step.Change();
    EXPECT_EQ(changes, 0) << step.Name << ": not before the program is idle";
    // Running the event loop empty is what makes the program idle here.
    Application->ProcessMessages();
    EXPECT_EQ(changes, step.Changes) << step.Name;
  }
}

// A grid filled while hidden tells of its cells once it shows, as one
// change, and shows every text set meanwhile.
TEST(HiddenGridTest, CellsSetWhileHiddenAreToldOnceWhenItShows) {
  TForm form(nullptr);
  form.ClientWidth = 300;
  form.ClientHeight = 200;
  auto *grid = new TStringGrid(&form);
  grid->SetBounds(0, 0, 300, 200);
  grid->ColCount = 3;
  grid->RowCount = 4;
  int changes = 0;
  grid->OnChanged = [&](TObject *) { ++changes; };
  auto *view = static_cast<QTableWidget *>(grid->Native());
  // Gives each cell a text of its own: with mark "a", row 2 gets the label "a2" and column 1 of
  // that row "a12".
  const auto fill = [&](const String &mark) {
    for (int row = 1; row <= 3; ++row) {
      grid->Cells[0][row] = mark + IntToStr(row);
      for (int col = 1; col <= 2; ++col)
        grid->Cells[col][row] = mark + IntToStr(col) + IntToStr(row);
    }
  };
  // Reads each text twice, through Cells and through the table's model, because the view could lag
  // behind what the grid holds.
  const auto expectShown = [&](const String &mark) {
    for (int row = 1; row <= 3; ++row) {
      EXPECT_EQ(view->model()->headerData(row - 1, Qt::Vertical).toString().toStdString(), mark + IntToStr(row));
      for (int col = 1; col <= 2; ++col) {
        EXPECT_EQ(String(grid->Cells[col][row]), mark + IntToStr(col) + IntToStr(row));
        EXPECT_EQ(view->model()->index(row - 1, col - 1).data().toString().toStdString(),
                  mark + IntToStr(col) + IntToStr(row));
      }
    }
  };
  Application->ProcessMessages(); // the change of the rows is told
  // The second mark differs, so a text left over from the first round would be noticed.
  for (const String mark : {"a", "b"}) { // before the first show, and hidden again
    changes = 0;
    fill(mark);
    // Would deliver the change now if it were not held back while the grid is hidden.
    Application->ProcessMessages();
    EXPECT_EQ(changes, 0) << mark << ": told before it shows";
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Native()));
    Application->ProcessMessages();
    EXPECT_EQ(changes, 1) << mark << ": told once as it shows";
    expectShown(mark);
    changes = 0;
    grid->Cells[1][1] = "shown";
    Application->ProcessMessages();
    EXPECT_EQ(changes, 1) << mark << ": a shown grid tells at once";
    // Hides the window without closing it, so the second round fills a grid that has been shown
    // before.
    form.Native()->hide();
    Application->ProcessMessages();
  }
}

TEST_F(GridTest, ACellsOwnHintShowsOverItWhateverShowHintSays) {
  grid->Hint = "Column hint";
  // Leaves hint untouched for the other cells, which then show the grid's own hint if ShowHint
  // allows it.
  grid->OnGetCellHint = [](TObject *, int col, int row, String &hint) {
    if (col == 2 && row == 1)
      hint = "Cell 2,1";
  };
  EXPECT_EQ(PopupHintAt(view->viewport(), CellCenter(2, 1)), "Cell 2,1");
  EXPECT_EQ(PopupHintAt(view->viewport(), CellCenter(3, 1)), "") << "hints are off";
  grid->ShowHint = true;
  EXPECT_EQ(PopupHintAt(view->viewport(), CellCenter(3, 1)), "Column hint");
  EXPECT_EQ(PopupHintAt(view->viewport(), CellCenter(2, 1)), "Cell 2,1");
  QTest::mouseMove(view->viewport(), CellCenter(2, 1));
  Application->ProcessMessages();
  EXPECT_EQ(Application->Hint(), "Cell 2,1") << "the application's hint too";
  // The pointer stays on the same viewport, so Qt sends no new enter event and the move itself has
  // to update the hint.
  QTest::mouseMove(view->viewport(), CellCenter(2, 2));
  Application->ProcessMessages();
  EXPECT_EQ(Application->Hint(), "Column hint") << "a move within the grid is enough";
  grid->OnGetCellHint = [](TObject *, int, int, String &) { throw Exception("no hint"); };
  EXPECT_EQ(PopupHintAt(view->viewport(), CellCenter(2, 1)), "Column hint")
      << "a failing handler gives the grid's hint and shows no box";
}

TEST_F(GridTest, EditorCommandsEndItsMenuAndTheirShortcutsWorkInTheWindow) {
  std::vector<TObject *> runs;
  grid->AddEditorCommand({"Графики…", "Ctrl+G", [&](TObject *sender) { runs.push_back(sender); }});
  FocusGrid();
  ASSERT_NE(Editor(), nullptr);
  QString last;
  // Set before the menu opens, so that it fires in the event loop that runs while the menu is up.
  QTimer::singleShot(0, [&last] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // The added command stands last, after the editor's own entries.
    QAction *action = menu->actions().back();
    last = action->text();
    EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+G"));
    action->trigger();
    // Triggering an action from code does not close the menu.
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, Editor()->rect().center(),
                          Editor()->mapToGlobal(Editor()->rect().center()));
  QApplication::sendEvent(Editor(), &event);
  Application->ProcessMessages();
  EXPECT_EQ(last, QString::fromUtf8("Графики…"));
  // The command's handler gets the grid as its sender, not the editor or the menu.
  EXPECT_EQ(runs, std::vector<TObject *>{grid});
  FocusGrid(); // the window active again after the menu
  button->SetFocus();
  // Pressed while the button has the focus, so the shortcut must hold for the whole window and not
  // just for the grid.
  QTest::keyClick(button->Native(), Qt::Key_G, Qt::ControlModifier);
  Application->ProcessMessages();
  EXPECT_EQ(runs.size(), 2u) << "the shortcut works from another control of the window";
  EXPECT_EQ(String(grid->Cells[1][1]), "") << "and types nothing";
}

} // namespace

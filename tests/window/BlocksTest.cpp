// Blocks of cells through the clipboard of the offscreen platform: copy,
// paste, its refusals, and Delete of a block.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>

#include "ContextMenu.h"
#include "FluidHelp.h"
#include "QtInput.h"
#include "WindowFixture.h"

namespace {

class BlocksTest : public WindowTest {
protected:
  // Sets the block directly, with no drag or Shift key. The arguments are cell indexes and both
  // ends are included: 2, 1, 5, 3 is a block of four columns and three rows, with row 0 and column
  // 0 left to the headings and numbers.
  void Select(int left, int top, int right, int bottom) {
    form->StringGrid1->Selection = TGridRect{left, top, right, bottom};
  }
  std::vector<std::vector<String>> Cells() const { return Grid(); }
};

TEST_F(BlocksTest, CopiedBlockPastesBackWithTextsAndNumbers) {
  const std::string file = GoodFile(6);
  Start(file);
  ClickCell(form->StringGrid1, 2, 1);
  Select(2, 1, 5, 3);
  Key(Qt::Key_C);
  const QMimeData *data = QApplication::clipboard()->mimeData();
  // Tabs separate the cells and each row, the last one too, ends with a line feed. The same block
  // is offered as an HTML table under another format of the clipboard.
  EXPECT_EQ(data->text().toStdString(), "Поле 1\tБВ1\t20\t120\n"
                                        "Поле 2\tБВ2\t21\t120\n"
                                        "Поле 3\tБВ3\t22\t120\n");
  EXPECT_EQ(data->html().toStdString(),
            "<table><tr><td>Поле 1</td><td>БВ1</td><td>20</td><td>120</td></tr>"
            "<tr><td>Поле 2</td><td>БВ2</td><td>21</td><td>120</td></tr>"
            "<tr><td>Поле 3</td><td>БВ3</td><td>22</td><td>120</td></tr></table>");

  // The paste starts at the cursor, so four columns and three rows from column 2, row 4 cover
  // columns 2 to 5 and rows 4 to 6.
  ClickCell(form->StringGrid1, 2, 4);
  Key(Qt::Key_V);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(form->StringGrid1->Row, 4) << "the cursor stays where the paste began";
  EXPECT_EQ(form->StringGrid1->Col, 2);
  EXPECT_EQ(form->StringGrid1->Selection, (TGridRect{2, 4, 5, 6})) << "the block is selected";
  EXPECT_EQ(ReadBytes(Path()), file) << "nothing is saved";
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty());
  GoodTable expected(6);
  // Records 4 to 6 take over the second and third text and Tpl of records 1 to 3. Column 5 is
  // pasted as well, but it holds 120 in the copied rows and in the rows they replace, so the
  // expected table needs no change there.
  for (int i = 3; i < 6; ++i) {
    expected.Texts[static_cast<std::size_t>(i)][1] = expected.Texts[static_cast<std::size_t>(i - 3)][1];
    expected.Texts[static_cast<std::size_t>(i)][2] = expected.Texts[static_cast<std::size_t>(i - 3)][2];
    expected.Table.Tpl[i] = expected.Table.Tpl[i - 3];
  }
  EXPECT_EQ(ReadBytes(Path()), expected.Bytes());
}

TEST_F(BlocksTest, SpreadsheetCellWithItsLineEndIsABlock) {
  Start(GoodFile(2));
  ClickCell(form->StringGrid1, 13, 2);
  // The line end closes the only row and does not open an empty second one: the selection stays
  // one cell, and no row is cleared or added below it.
  QApplication::clipboard()->setText("12.5\n");
  Key(Qt::Key_V);
  EXPECT_EQ(Cell(13, 2), "12.5");
  EXPECT_EQ(form->StringGrid1->Selection, (TGridRect{13, 2, 13, 2}));
  // This text differs in its decimal mark and its line end and comes in through the other paste
  // key, yet it must land as the first one did.
  QApplication::clipboard()->setText("1,75\r\n");
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Cell(13, 2), "1.75") << "either mark becomes the user's";
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(BlocksTest, RowsPastTheLastRecordAreAddedAsNewAddsThem) {
  Start(GoodFile(2));
  ClickCell(form->StringGrid1, 4, 2);
  // Three rows from row 2 of a table of two records end at row 2 + 3 - 1 = 4, so two records are
  // added. RowCount is one more than the records, for the heading row.
  QApplication::clipboard()->setText("30\t100\n31\t101\n32\t102\n");
  Key(Qt::Key_V);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(form->Table.RecordCount, 4);
  EXPECT_EQ(form->StringGrid1->RowCount, 5);
  EXPECT_EQ(Cell(0, 4), "4");
  EXPECT_EQ(Cell(4, 2), "30");
  EXPECT_EQ(Cell(5, 4), "102");
  EXPECT_EQ(Cell(1, 4), "") << "the rest of a new row is empty";
  EXPECT_EQ(form->StringGrid1->Selection, (TGridRect{4, 2, 5, 4}));
  EXPECT_EQ(form->StringGrid1->Row, 2) << "the cursor stays where the paste began";
}

TEST_F(BlocksTest, PasteMayFillTheTableToItsCapacity) {
  // Each case ends exactly on row 100, the last one allowed: 98 + 3 - 1, 99 + 2 - 1, 100 + 1 - 1
  // and 96 + 5 - 1. The third adds no row, and the last overwrites two rows before it adds three.
  struct Case {
    int Records, Row, Rows;
  } cases[] = {{98, 98, 3}, {99, 99, 2}, {MaxFluidRecords, 100, 1}, {97, 96, 5}};
  for (const Case &c : cases) {
    Start(GoodFile(c.Records));
    ClickCell(form->StringGrid1, 13, c.Row);
    String block;
    for (int i = 0; i < c.Rows; ++i)
      block += "1.5\n";
    QApplication::clipboard()->setText(QString::fromStdString(block));
    Key(Qt::Key_V);
    EXPECT_TRUE(boxes.Shown.empty()) << c.Records << " " << c.Row;
    // A block that ends inside the table leaves the count alone, hence the larger of the old count
    // and the last pasted row.
    EXPECT_EQ(form->Table.RecordCount, std::max(c.Records, c.Row + c.Rows - 1));
    EXPECT_EQ(Cell(13, c.Row + c.Rows - 1), "1.5");
    Stop();
  }
}

TEST_F(BlocksTest, RefusedPasteChangesNothingAndNamesTheCell) {
  // Col and Row are the cursor before the paste. The message counts records of the table and not
  // lines of the block: a bad second line pasted at row 1 is record 2, and a bad third line pasted
  // at row 3 is record 5. Three rows from row 99 would end at 101, one past the capacity.
  struct Case {
    const char *Name;
    int Records, Col, Row;
    const char *Clipboard;
    const char *Message;
  } cases[] = {
      {"a letter in a real cell", 3, 4, 1, "20\t120\n21\t12a\n",
       "Блок не вставлен: запись 2, столбец «Pnas, атм».\n«12a» не число: в этом столбце такое "
       "не набрать.\n\nСм. Справка"},
      {"a text too long", 3, 2, 2, "Поле\tоченьдлинноеназвание\n",
       "Блок не вставлен: запись 2, столбец «Пласт».\nНазвание пласта длиннее 15 знаков.\n\nСм. "
       "Справка"},
      {"a letter Windows-1251 lacks", 3, 1, 3, "Ωмега\t\n",
       "Блок не вставлен: запись 3, столбец «Предприятие».\nВ названии есть знак, которого нет в "
       "кодировке Windows-1251.\n\nСм. Справка"},
      {"the sign of a byte that is no character", 3, 2, 1, "Юг\t\xEF\xBF\xBD" "1\n",
       "Блок не вставлен: запись 1, столбец «Пласт».\nВ названии есть знак, которого нет в "
       "кодировке Windows-1251.\n\nСм. Справка"},
      {"a text of 16 letters that Windows-1251 has, one byte each", 3, 3, 1, "ЁёЁёЁёЁёЁёЁёЁёЁё\n",
       "Блок не вставлен: запись 1, столбец «Пласт».\nНазвание пласта длиннее 15 знаков.\n\nСм. "
       "Справка"},
      {"past the last column", 3, 14, 1, "1\t2\n3\t4\t5\n",
       "Блок не вставлен: запись 2, за последним столбцом «Ya, %».\nБлок шире, чем таблица "
       "справа от курсора.\n\nСм. Справка"},
      {"past the capacity", 99, 4, 99, "20\n21\n22\n", "В таблице может быть не больше 100 записей."},
      {"a bad cell in a row to be added", 3, 4, 3, "20\n21\n2x\n",
       "Блок не вставлен: запись 5, столбец «Tpl, С».\n«2x» не число: в этом столбце такое не "
       "набрать.\n\nСм. Справка"},
      {"too wide in a row to be added", 2, 14, 2, "1\t2\n3\t4\t5\n",
       "Блок не вставлен: запись 3, за последним столбцом «Ya, %».\nБлок шире, чем таблица "
       "справа от курсора.\n\nСм. Справка"},
  };
  for (const Case &c : cases) {
    Start(GoodFile(c.Records));
    ClickCell(form->StringGrid1, c.Col, c.Row);
    // Both the grid's texts and the table behind it are kept, since a paste that stopped half-way
    // could have changed either one. Some cases have good cells before the bad one, and these must
    // not go in.
    const auto before = Cells();
    const FluidTable table = form->Table;
    QApplication::clipboard()->setText(QString::fromUtf8(c.Clipboard));
    Key(Qt::Key_V);
    // An assertion that ends the test, because the next lines index the first box.
    ASSERT_EQ(boxes.Shown.size(), 1u) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Text, c.Message) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Caption, "Повторите ввод") << c.Name;
    EXPECT_EQ(Cells(), before) << c.Name << ": the grid is unchanged, no row added";
    EXPECT_FALSE(form->Modified) << c.Name << ": no step";
    EXPECT_EQ(std::memcmp(&table, &form->Table, sizeof table), 0) << c.Name;
    EXPECT_EQ(form->StringGrid1->Row, c.Row) << c.Name;
    EXPECT_EQ(form->StringGrid1->Col, c.Col) << c.Name;
    // The recorder outlives the window of a case, so its list is emptied for the next case to
    // count from zero.
    boxes.Shown.clear();
    Stop();
  }
}

// A pasted text is measured as the file holds it: a byte a character.
TEST_F(BlocksTest, PastedTextsOfFullWidthAreTaken) {
  Start(GoodFile(1));
  ClickCell(form->StringGrid1, 1, 1);
  std::string enterprise; // 25 letters, 50 bytes of UTF-8
  for (int i = 0; i < 25; ++i)
    enterprise += "Ж";
  // The first and the third text are exactly as long as their columns allow, 25 and 15 characters.
  // A count of UTF-8 bytes would find 50 in the first and refuse it.
  QApplication::clipboard()->setText(
      QString::fromStdString(enterprise + "\tВосточное\tЮВ1 кровля 2 ab\n"));
  Key(Qt::Key_V);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(Cell(1, 1), enterprise);
  EXPECT_EQ(Cell(3, 1), "ЮВ1 кровля 2 ab");
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty());
  GoodTable expected(1);
  expected.Texts[0] = {Cp1251(enterprise), Cp1251("Восточное"), Cp1251("ЮВ1 кровля 2 ab")};
  EXPECT_EQ(ReadBytes(Path()), expected.Bytes());
}

TEST_F(BlocksTest, DeleteEmptiesTheSelectedBlock) {
  const std::string file = GoodFile(3);
  Start(file);
  ClickCell(form->StringGrid1, 4, 1);
  Select(4, 1, 5, 2);
  Key(Qt::Key_Delete, Qt::NoModifier);
  for (int r : {1, 2})
    for (int c : {4, 5})
      EXPECT_EQ(Cell(c, r), "") << c << "," << r;
  EXPECT_EQ(Cell(6, 1), "65.3");
  EXPECT_EQ(Cell(4, 3), "22");
  // Save stops at record 1, whose Tpl in column 4 was emptied. By then the whole grid has been
  // read into the table, which is why Pnas of record 2 is already missing there although the file
  // is untouched.
  Press(form->Button1);
  ASSERT_EQ(TakeBoxTexts(), std::vector<String>{"Введите температуру пласта.\n\nСм. Справка"});
  EXPECT_EQ(form->Table.Pnas[1], MissingValue) << "the emptied cells read back as missing";
  EXPECT_EQ(ReadBytes(Path()), file);

  ClickCell(form->StringGrid1, 1, 3);
  QLineEdit *editor = CellEditor(form->StringGrid1);
  ASSERT_NE(editor, nullptr);
  // With the caret before the first letter, Delete takes one letter out of the cell and leaves the
  // rest, so the test can tell it from a cleared cell.
  editor->setCursorPosition(0);
  Key(Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(Cell(1, 3), "апад") << "with one cell Delete is the editor's";
}

// A block of one row or of one column is a block all the same.
TEST_F(BlocksTest, BlockOfOneRowOrOneColumnIsCopiedAndEmptiedWhole) {
  // Text is both what the block copies as and what the cells hold before Delete: one line with
  // tabs for a row, three lines of one cell for a column.
  struct Case {
    TGridRect Block;
    const char *Text;
  } cases[] = {
      {{4, 2, 6, 2}, "21\t120\t65.3\n"},
      {{4, 1, 4, 3}, "20\n21\n22\n"},
  };
  for (const Case &c : cases) {
    Start(GoodFile(3));
    ClickCell(form->StringGrid1, c.Block.Left, c.Block.Top);
    Select(c.Block.Left, c.Block.Top, c.Block.Right, c.Block.Bottom);
    Key(Qt::Key_C);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.Text);
    Key(Qt::Key_Delete, Qt::NoModifier);
    for (int r = c.Block.Top; r <= c.Block.Bottom; ++r)
      for (int col = c.Block.Left; col <= c.Block.Right; ++col)
        EXPECT_EQ(Cell(col, r), "") << col << "," << r;
    // The neighbour is column 7 for the block that ends at column 6 and column 5 for the one that
    // ends at column 4, hence the two expected values.
    EXPECT_EQ(Cell(c.Block.Right + 1, c.Block.Top), c.Block.Right == 6 ? "850.5" : "120")
        << "the cell beside the block stays";
    Stop();
  }
}

TEST_F(BlocksTest, CopiedBlockEscapesItsCellsInTheHtml) {
  Start(GoodFile(1));
  // Cells is indexed by column, then row. Writing to it puts the text in without the cell editor
  // and its key filter.
  form->StringGrid1->Cells[1][1] = "A<B & C>";
  form->StringGrid1->Cells[2][1] = "\"x\"";
  ClickCell(form->StringGrid1, 1, 1);
  Select(1, 1, 2, 1);
  Key(Qt::Key_C);
  const QMimeData *data = QApplication::clipboard()->mimeData();
  // The plain text carries the cells as they are; the escapes belong to the HTML alone, where a
  // bare < would open a tag.
  EXPECT_EQ(data->text().toStdString(), "A<B & C>\t\"x\"\n");
  EXPECT_EQ(data->html().toStdString(),
            "<table><tr><td>A&lt;B &amp; C&gt;</td><td>&quot;x&quot;</td></tr></table>");
}

// An absent value is copied as an empty cell, as the export writes it, and
// pastes back as absent.
TEST_F(BlocksTest, AbsentValueIsCopiedAsAnEmptyCell) {
  // What counts is the number and not its spelling: each text that reads as exactly -1 is copied
  // empty. A lone minus is no number and -1.5 is another one, so both are copied as they stand.
  struct Case {
    const char *Cell; // in PPY, column 8
    const char *Copied;
  } cases[] = {
      {"-1", ""}, {" -1 ", ""}, {"-1.0", ""}, {"-1e0", ""}, {"-01", ""},
      {"-1.5", "-1.5"}, {"1", "1"}, {"-", "-"}, {"", ""},
  };
  Start(GoodFile(2));
  for (const Case &c : cases) {
    form->StringGrid1->Cells[8][1] = c.Cell;
    ClickCell(form->StringGrid1, 7, 1);
    // The block takes in a neighbour on each side, which shows that an empty cell keeps its place
    // between the tabs and does not shift the later columns.
    Select(7, 1, 9, 1);
    Key(Qt::Key_C);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text().toStdString(), "850.5\t" + std::string(c.Copied) + "\t12.5\n") << c.Cell;
    EXPECT_EQ(data->html().toStdString(), "<table><tr><td>850.5</td><td>" + std::string(c.Copied) +
                                              "</td><td>12.5</td></tr></table>")
        << c.Cell;
  }
  // The same text stands in a text column and in a numeric one; the first is copied as typed.
  form->StringGrid1->Cells[1][1] = "-1";
  form->StringGrid1->Cells[8][1] = "-1";
  ClickCell(form->StringGrid1, 1, 1);
  Select(1, 1, 4, 1);
  Key(Qt::Key_C);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "-1\tПоле 1\tБВ1\t20\n")
      << "a text is no value";

  // Copied from PPY, pasted into the unsigned Pv: the empty cell goes in.
  ClickCell(form->StringGrid1, 8, 1);
  // Both rows show -1 in column 8 and are copied as two empty cells. Copied as -1 they would be
  // refused in column 12, which takes no minus.
  Select(8, 1, 8, 2);
  Key(Qt::Key_C);
  ClickCell(form->StringGrid1, 12, 1);
  Key(Qt::Key_V);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(Cell(12, 1), "");
  EXPECT_EQ(Cell(8, 1), "-1") << "the grid still shows -1";
  Press(form->Button1);
  EXPECT_EQ(TakeBoxTexts(), std::vector<String>{"Введите плотность воды в СУ.\n\nСм. Справка"})
      << "Save reads the empty cell as absent";
  EXPECT_EQ(form->Table.Pv[0], MissingValue);
}

// A text pasted into one cell goes in whole, when it passes the rules of a
// block's cell, or not at all, with a box; an input method's commit too.
TEST_F(BlocksTest, OnePastedTextIsJudgedWhole) {
  // The four ways a text can reach the cell editor at once. They share one set of rules, so a case
  // may use whichever of them.
  enum How { CtrlV, ShiftInsert, Menu, InputMethod };
  // Builds the box's text. The record number is fixed because every case pastes into row 2.
  const auto refused = [](const char *header, const std::string &reason) {
    return "Текст не вставлен: запись 2, столбец «" + std::string(header) + "».\n" + reason;
  };
  const std::string notANumber = " не число: в этом столбце такое не набрать.\n\nСм. Справка";
  struct Case {
    How By;
    int Column;
    QString Text;
    const char *Cell;    // what the cell holds afterwards
    std::string Refusal; // the box's text; empty when taken
  } cases[] = {
      {CtrlV, 4, "abc-1e5", "21", refused("Tpl, С", "«abc-1e5»" + notANumber)},
      {Menu, 4, "1,5e3", "21", refused("Tpl, С", "«1,5e3»" + notANumber)},
      {InputMethod, 4, "á", "21", refused("Tpl, С", "«á»" + notANumber)},
      {ShiftInsert, 12, "-3", "1010", refused("Pv, кг/куб.м", "«-3»" + notANumber)},
      {CtrlV, 4, " 12,5 ", "12.5", ""},
      {InputMethod, 5, "7", "7", ""},
      {Menu, 8, "-3.", "-3.", ""},
      {CtrlV, 3, QString(16, 'z'), "БВ2",
       refused("Пласт", "Название пласта длиннее 15 знаков.\n\nСм. Справка")},
      {InputMethod, 1, "ö", "Запад",
       refused("Предприятие",
               "В названии есть знак, которого нет в кодировке Windows-1251.\n\nСм. Справка")},
      {Menu, 2, QString("a") + QChar(0) + "b", "Поле 2",
       refused("Месторождение", "В названии есть знак, который нельзя записать в файл.\n\nСм. Справка")},
      {CtrlV, 2, " Восток 2 ", " Восток 2 ", ""},
      {InputMethod, 3, "Ю", "Ю", ""},
  };
  const std::string file = GoodFile(3);
  Start(file);
  for (const Case &c : cases) {
    QLineEdit *editor = ClickCell(form->StringGrid1, c.Column, 2);
    ASSERT_NE(editor, nullptr);
    const auto before = Grid();
    // With the old text selected, an accepted paste replaces the cell whole, and Cell is then just
    // the text that went in.
    editor->selectAll();
    QApplication::clipboard()->setText(c.Text);
    switch (c.By) {
    case CtrlV:
      Key(Qt::Key_V);
      break;
    case ShiftInsert:
      Key(Qt::Key_Insert, Qt::ShiftModifier);
      break;
    case Menu:
      ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-paste"));
      break;
    // The commit comes as an event of its own and does not read the clipboard, though the
    // clipboard was filled for this case too.
    case InputMethod: {
      QInputMethodEvent commit;
      commit.setCommitString(c.Text);
      QApplication::sendEvent(editor, &commit);
      break;
    }
    }
    const std::string name = c.Text.toStdString();
    EXPECT_EQ(Cell(c.Column, 2), c.Cell) << name;
    if (c.Refusal.empty()) {
      EXPECT_TRUE(boxes.Shown.empty()) << name;
    } else {
      ASSERT_EQ(boxes.Shown.size(), 1u) << name;
      EXPECT_EQ(boxes.Shown[0].Text, c.Refusal) << name;
      EXPECT_EQ(boxes.Shown[0].Caption, "Повторите ввод") << name;
      EXPECT_EQ(Grid(), before) << name << ": nothing goes in";
    }
    boxes.Shown.clear();
    // Esc takes the change back, so each case meets the same grid and the next line can compare
    // all of it. It is also what leaves Modified false after the loop.
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_EQ(Grid(), before) << name;
  }
  EXPECT_FALSE(form->Modified) << "every change was taken back with Esc";
  EXPECT_EQ(ReadBytes(Path()), file);
}

// The editor's menu and the middle button paste a spreadsheet's block as
// Ctrl+V does.
TEST_F(BlocksTest, BlockFromTheMenuIsPastedAsABlock) {
  Start(GoodFile(3));
  QLineEdit *editor = ClickCell(form->StringGrid1, 4, 2);
  ASSERT_NE(editor, nullptr);
  QApplication::clipboard()->setText("30\t100\n31\t101\n");
  ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-paste"));
  // Handles the events still waiting after the menu before the grid is looked at.
  Application->ProcessMessages();
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(Cell(4, 2), "30");
  EXPECT_EQ(Cell(5, 3), "101");
  EXPECT_EQ(form->StringGrid1->Selection, (TGridRect{4, 2, 5, 3}));
  // One Ctrl+Z must bring back both rows of the paste: 21 in its first cell and 120 in its last.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Cell(4, 2), "21") << "one step";
  EXPECT_EQ(Cell(5, 3), "120");
}

TEST_F(BlocksTest, CopyOfOneCellIsTheEditors) {
  Start(GoodFile(1));
  QLineEdit *editor = ClickCell(form->StringGrid1, 7, 1);
  ASSERT_NE(editor, nullptr);
  // Selects 850 out of 850.5. A copy of the whole cell would give the full number and a line end.
  editor->setSelection(0, 3);
  Key(Qt::Key_C);
  EXPECT_EQ(QApplication::clipboard()->text(), "850");
}

TEST_F(WindowUnderRussianLocale, PastedPointsBecomeCommas) {
  Start(GoodFile(2));
  ClickCell(form->StringGrid1, 13, 1);
  // One text mixes both marks. In this fixture the decimal mark is a comma, so points are changed
  // and the comma stays.
  QApplication::clipboard()->setText("1.5\t82.25\n1,75\t80\n");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(Cell(13, 1), "1,5");
  EXPECT_EQ(Cell(14, 1), "82,25");
  EXPECT_EQ(Cell(13, 2), "1,75");
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty()) << "Save reads the commas";
  EXPECT_EQ(form->Table.Ym[0], 82.25);
}

} // namespace

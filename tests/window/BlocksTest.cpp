// Blocks of cells through the clipboard of the offscreen platform: copy,
// paste, its refusals, and Delete of a block.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "FluidHelp.h"
#include "QtInput.h"
#include "WindowFixture.h"

namespace {

class BlocksTest : public WindowTest {
protected:
  // Presses a key with modifiers where the keyboard focus is.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    Application->ProcessMessages();
  }
  void Select(int left, int top, int right, int bottom) {
    form->StringGrid1->Selection = TGridRect{left, top, right, bottom};
  }
  std::vector<std::vector<String>> Cells() const {
    std::vector<std::vector<String>> cells;
    for (int r = 0; r < form->StringGrid1->RowCount; ++r) {
      cells.emplace_back();
      for (int c = 0; c <= FluidFieldCount; ++c)
        cells.back().push_back(Cell(c, r));
    }
    return cells;
  }
};

TEST_F(BlocksTest, CopiedBlockPastesBackWithTextsAndNumbers) {
  Start(GoodFile(6));
  ClickCell(form->StringGrid1, 2, 1);
  Select(2, 1, 5, 3);
  Key(Qt::Key_C);
  const QMimeData *data = QApplication::clipboard()->mimeData();
  EXPECT_EQ(data->text().toStdString(), "Поле 1\tБВ1\t20\t120\n"
                                        "Поле 2\tБВ2\t21\t120\n"
                                        "Поле 3\tБВ3\t22\t120\n");
  EXPECT_EQ(data->html().toStdString(),
            "<table><tr><td>Поле 1</td><td>БВ1</td><td>20</td><td>120</td></tr>"
            "<tr><td>Поле 2</td><td>БВ2</td><td>21</td><td>120</td></tr>"
            "<tr><td>Поле 3</td><td>БВ3</td><td>22</td><td>120</td></tr></table>");

  ClickCell(form->StringGrid1, 2, 4);
  Key(Qt::Key_V);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(form->StringGrid1->Row, 4) << "the cursor stays where the paste began";
  EXPECT_EQ(form->StringGrid1->Col, 2);
  EXPECT_EQ(form->StringGrid1->Selection, (TGridRect{2, 4, 5, 6})) << "the block is selected";
  EXPECT_FALSE(Exists(Path() + ".new")) << "nothing is saved";
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty());
  GoodTable expected(6);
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
  QApplication::clipboard()->setText("12.5\n");
  Key(Qt::Key_V);
  EXPECT_EQ(Cell(13, 2), "12.5");
  EXPECT_EQ(form->StringGrid1->Selection, (TGridRect{13, 2, 13, 2}));
  QApplication::clipboard()->setText("1,75\r\n");
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Cell(13, 2), "1.75") << "either mark becomes the user's";
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(BlocksTest, RowsPastTheLastRecordAreAddedAsNewAddsThem) {
  Start(GoodFile(2));
  ClickCell(form->StringGrid1, 4, 2);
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
}

TEST_F(BlocksTest, RefusedPasteChangesNothingAndNamesTheCell) {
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
  };
  for (const Case &c : cases) {
    Start(GoodFile(c.Records));
    ClickCell(form->StringGrid1, c.Col, c.Row);
    const auto before = Cells();
    const FluidTable table = form->Table;
    QApplication::clipboard()->setText(QString::fromUtf8(c.Clipboard));
    Key(Qt::Key_V);
    ASSERT_EQ(boxes.Shown.size(), 1u) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Text, c.Message) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Caption, "Повторите ввод") << c.Name;
    EXPECT_EQ(Cells(), before) << c.Name << ": the grid is unchanged";
    EXPECT_EQ(std::memcmp(&table, &form->Table, sizeof table), 0) << c.Name;
    EXPECT_EQ(form->StringGrid1->Row, c.Row) << c.Name;
    EXPECT_EQ(form->StringGrid1->Col, c.Col) << c.Name;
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
  Press(form->Button1);
  ASSERT_EQ(TakeBoxTexts(), std::vector<String>{"Введите температуру пласта.\n\nСм. Справка"});
  EXPECT_EQ(form->Table.Pnas[1], MissingValue) << "the emptied cells read back as missing";
  EXPECT_EQ(ReadBytes(Path()), file);

  ClickCell(form->StringGrid1, 1, 3);
  QLineEdit *editor = CellEditor(form->StringGrid1);
  ASSERT_NE(editor, nullptr);
  editor->setCursorPosition(0);
  Key(Qt::Key_Delete, Qt::NoModifier);
  EXPECT_EQ(Cell(1, 3), "апад") << "with one cell Delete is the editor's";
}

TEST_F(BlocksTest, CopyOfOneCellIsTheEditors) {
  Start(GoodFile(1));
  QLineEdit *editor = ClickCell(form->StringGrid1, 7, 1);
  ASSERT_NE(editor, nullptr);
  editor->setSelection(0, 3);
  Key(Qt::Key_C);
  EXPECT_EQ(QApplication::clipboard()->text(), "850");
}

TEST_F(WindowUnderRussianLocale, PastedPointsBecomeCommas) {
  Start(GoodFile(2));
  ClickCell(form->StringGrid1, 13, 1);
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

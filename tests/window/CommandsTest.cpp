// Save, Delete and New, the hints and the key filters, end to end through the
// window, with keys typed into the real cell editor.
#include <QApplication>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QTimer>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolTip>

#include <cerrno>
#include <charconv>
#include <iterator>
#include <utility>

#include <sys/stat.h>

#include <QClipboard>
#include <QtTest/qtestkeyboard.h>

#include <filesystem>

#include <unistd.h>

#include "CellText.h"
#include "ContextMenu.h"
#include "GridTexts.h"
#include "IconvFailure.h"
#include "RecoveryCopy.h"
#include "RecordChecks.h"
#include "QtInput.h"
#include "WindowFixture.h"

namespace {

// The warning for a record without Tpl, the real in column 4. Several tests empty that cell to
// make a Save fail in a known place.
const char *const kTplAbsent = "Введите температуру пласта.\n\nСм. Справка";

class SaveTest : public WindowTest {};

// The first Save is refused for the emptied cell, the second goes through, and the file is then
// compared whole with a table built apart from the window.
TEST_F(SaveTest, TableThatPassesIsWrittenWhole) {
  Start(GoodFile(3));
  TypeIntoCell(form->StringGrid1, 4, 2, "33.25");
  TypeIntoCell(form->StringGrid1, 13, 3, "1.2346");
  TypeIntoCell(form->StringGrid1, 5, 1, "");
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Введите давление насыщения.\n\nСм. Справка");
  EXPECT_EQ(form->Table.Pnas[0], MissingValue) << "an empty cell is the missing value";
  boxes.Shown.clear();
  TypeIntoCell(form->StringGrid1, 5, 1, "120");
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty());
  GoodTable expected(3);
  expected.Table.Tpl[1] = 33.25;
  // The expected table gets the number as typed. Its bytes are rounded to the three decimals of
  // the field, as the window's are, and both files read 1.235.
  expected.Table.Pg[2] = 1.2346;
  EXPECT_EQ(ReadBytes(Path()), expected.Bytes());
  EXPECT_EQ(form->Table.Pg[2], 1.235) << "the table holds what the file holds";
  EXPECT_EQ(Cell(13, 3), "1.235") << "the cell shows the value written";
  EXPECT_EQ(Cell(4, 2), "33.25");
}

TEST_F(SaveTest, FirstFailingRecordGetsTheCursorAndNothingIsWritten) {
  const std::string file = GoodFile(3);
  Start(file);
  TypeIntoCell(form->StringGrid1, 4, 2, "");      // record 2: no temperature
  TypeIntoCell(form->StringGrid1, 6, 3, "1000");  // record 3 fails too, later
  // Moves the keyboard out of the grid, so that the focus found there afterwards is the work of
  // the refused Save.
  form->Button1->SetFocus();
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u) << "only the first failure is told";
  EXPECT_EQ(boxes.Shown[0].Text, kTplAbsent);
  EXPECT_EQ(boxes.Shown[0].Caption, "Повторите ввод");
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(form->StringGrid1->Row, 2);
  EXPECT_EQ(form->StringGrid1->Col, 4);
  EXPECT_TRUE(form->StringGrid1->Focused());
  EXPECT_EQ(form->SelectedRow, 2);
  EXPECT_EQ(String(form->StringGrid1->Hint), "Температура пласта, С");
  EXPECT_EQ(ReadBytes(Path()), file);
}

// Save first reads the whole grid into numbers and only then checks the records. The text in
// record 3 that cannot be read is therefore told before the empty Tpl of record 1, although record
// 1 comes first.
TEST_F(SaveTest, NonNumberInALaterRecordWinsOverAFailingCheck) {
  const std::string file = GoodFile(3);
  Start(file);
  TypeIntoCell(form->StringGrid1, 4, 1, "");
  TypeIntoCell(form->StringGrid1, 5, 3, "1..2");
  // Leaves the cursor on another cell, so that the position checked below must come from Save.
  ClickCell(form->StringGrid1, 2, 1);
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "'1..2' is not a valid floating point value.");
  EXPECT_EQ(boxes.Shown[0].Caption, "window_tests");
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(form->StringGrid1->Row, 3) << "the cursor goes to the cell that is no number";
  EXPECT_EQ(form->StringGrid1->Col, 5);
  EXPECT_EQ(form->SelectedRow, 3);
  EXPECT_TRUE(form->StringGrid1->Focused());
  QLineEdit *editor = CellEditor(form->StringGrid1);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->selectedText(), "1..2") << "the first key replaces it";
  EXPECT_EQ(ReadBytes(Path()), file);
}

TEST_F(SaveTest, CtrlSSavesFromTheCellEditor) {
  const std::string file = GoodFile(2);
  Start(file);
  TypeIntoCell(form->StringGrid1, 4, 2, "33");
  // The key goes to the focused widget, which is the cell's editor with 33 still being edited. The
  // Save must take that text along and must not let the letter into the cell.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  Application->ProcessMessages();
  EXPECT_TRUE(boxes.Shown.empty());
  GoodTable expected(2);
  expected.Table.Tpl[1] = 33;
  EXPECT_EQ(ReadBytes(Path()), expected.Bytes());
  EXPECT_EQ(Cell(4, 2), "33") << "the key is no character for the cell";

  // A refusal has to work by key as it does by button, cursor included.
  TypeIntoCell(form->StringGrid1, 4, 1, "");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(TakeBoxTexts(), std::vector<String>{kTplAbsent});
  EXPECT_EQ(form->StringGrid1->Row, 1);
  EXPECT_EQ(form->StringGrid1->Col, 4);
}

TEST_F(SaveTest, EmptyTableWritesAnEmptyFile) {
  // Starts without a file. Save must then create one of zero bytes, and an empty table is no
  // failure.
  Start(std::nullopt);
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_TRUE(Exists(Path()));
  EXPECT_EQ(ReadBytes(Path()), "");
}

TEST_F(SaveTest, RegionalCommaIsAcceptedAndTheFileKeepsPoints) {
  // The separator is global to the program. It is put back further down before the first assertion
  // that could leave the test early.
  const char32_t old = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = U',';
  Start(GoodFile(1));
  EXPECT_EQ(Cell(13, 1), "1,25");
  TypeIntoCell(form->StringGrid1, 13, 1, "1,5");
  EXPECT_EQ(Cell(13, 1), "1,5") << "the comma can be typed";
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty());
  GoodTable expected(1);
  // The number is typed and shown with a comma, but the expected bytes come from the value 1.5,
  // which the file writes with a point.
  expected.Table.Pg[0] = 1.5;
  EXPECT_EQ(ReadBytes(Path()), expected.Bytes());

  TypeIntoCell(form->StringGrid1, 13, 1, "1.75");
  EXPECT_EQ(Cell(13, 1), "1,75") << "a typed point becomes the regional comma";
  // A cell that holds the other mark, as one typed before could, is no number.
  form->StringGrid1->Cells[13][1] = "1.5";
  Press(form->Button1);
  FormatSettings.DecimalSeparator = old;
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "'1.5' is not a valid floating point value.");
}

// These values pass as numbers or texts but cannot be written in the width of their fields. Each
// case sets one cell of record 2 and expects its warning, the cursor on it and an untouched file.
TEST_F(SaveTest, ValuesThatDoNotFitTheFileAreRefused) {
  // The limits are those of the printed text. Kept to two decimals, 999.996 rounds up to 1000.00,
  // one character wider than 999.99; with three, 999.9996 becomes 1000.000. The text cases are one
  // letter past the 25 or 15 allowed.
  struct Case {
    const char *Name;
    int Column;
    QString Typed;
    const char *Message;
  } cases[] = {
      {"gas factor printing as 1000.00", 6, "999.996",
       "Значение газового фактора введено неправильно.\n\nСм. Справка"},
      {"viscosity printing as 1000.000", 9, "999.9996",
       "Значение вязкости нефти в СУ введено неправильно.\n\nСм. Справка"},
      {"negative viscosity too wide", 11, "-150",
       "Значение вязкости нефти в ПУ введено неправильно.\n\nСм. Справка"},
      {"enterprise of 26 letters", 1, QString(26, QChar(0x0416)),
       "Название предприятия длиннее 25 знаков.\n\nСм. Справка"},
      {"oil field of 26 letters", 2, QString(26, 'x'),
       "Название месторождения длиннее 25 знаков.\n\nСм. Справка"},
      {"formation of 16 letters", 3, QString(16, 'y'),
       "Название пласта длиннее 15 знаков.\n\nСм. Справка"},
      {"a letter Windows-1251 has not", 2, QString::fromUtf8("Ωмега"),
       "В названии есть знак, которого нет в кодировке Windows-1251.\n\nСм. Справка"},
  };
  for (const Case &c : cases) {
    const std::string file = GoodFile(3);
    Start(file);
    TypeIntoCell(form->StringGrid1, c.Column, 2, c.Typed);
    form->Button1->SetFocus();
    Press(form->Button1);
    ASSERT_EQ(boxes.Shown.size(), 1u) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Text, c.Message) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Caption, "Повторите ввод") << c.Name;
    EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONWARNING) << c.Name;
    EXPECT_EQ(form->StringGrid1->Row, 2) << c.Name;
    EXPECT_EQ(form->StringGrid1->Col, c.Column) << c.Name;
    EXPECT_TRUE(form->StringGrid1->Focused()) << c.Name;
    EXPECT_EQ(ReadBytes(Path()), file) << c.Name;
    boxes.Shown.clear();
    // Closes this case's window; the next Start opens a new one on a fresh file.
    Stop();
  }
}

TEST_F(SaveTest, FirstValueThatDoesNotFitInRecordOrderIsTold) {
  const std::string file = GoodFile(3);
  Start(file);
  // The cells are filled out of order on purpose. The search goes by record and then by column, so
  // record 2, column 1 is told first, then record 2, column 8, and the long text of record 3 would
  // come last.
  TypeIntoCell(form->StringGrid1, 2, 3, QString(30, 'x')); // record 3: text too long
  TypeIntoCell(form->StringGrid1, 8, 2, "-10000");         // record 2: real too wide
  TypeIntoCell(form->StringGrid1, 1, 2, "Ω");              // record 2, column 1: not in the code page
  TypeIntoCell(form->StringGrid1, 3, 1, "ok");
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text,
            "В названии есть знак, которого нет в кодировке Windows-1251.\n\nСм. Справка");
  EXPECT_EQ(form->StringGrid1->Row, 2);
  EXPECT_EQ(form->StringGrid1->Col, 1);
  boxes.Shown.clear();
  // With the first fault mended, the next Save has to move on to column 8 of the same record.
  TypeIntoCell(form->StringGrid1, 1, 2, "Запад");
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, RangeMessage(8));
  EXPECT_EQ(form->StringGrid1->Row, 2);
  EXPECT_EQ(form->StringGrid1->Col, 8);
  EXPECT_EQ(ReadBytes(Path()), file);
}

// Save judges each real as the file will hold it. A value that passes as
// typed and fails once written, or the other way round, is taken from the
// check table's bounds: less than half a last decimal inside an excluded
// bound, or outside an included one.
TEST_F(SaveTest, ValuesAreJudgedAsTheFileWillHoldThem) {
  for (const CheckStep &step : CheckSteps) {
    // The other kinds of step have no bounds to try.
    if (step.Kind != CheckKind::OutOfRange)
      continue;
    const int decimals = FieldOfColumn(step.Column).Decimals;
    // The second number points into the range: up from the low bound, down from the high one.
    for (const auto &[bound, inward] : {std::pair{step.Low, 1.0}, std::pair{step.High, -1.0}}) {
      // Moves 0.4 of a last decimal off the bound, little enough for rounding to bring it back.
      // For an excluded bound the value starts inside and is written as the bound, so it must
      // fail; for an included one it starts outside and must pass. With two decimals the step is
      // 0.004.
      const double value =
          bound.Value + (bound.Included ? -inward : inward) * 0.4 / PowersOfTen[decimals];
      char text[32]; // one decimal more than the field keeps, as a person types it
      // One decimal more than the field keeps is enough to hold the 0.4. The conversion ignores
      // the locale and writes a point.
      const auto written = std::to_chars(std::begin(text), std::end(text), value,
                                         std::chars_format::fixed, decimals + 1);
      // The conversion writes no closing zero, so the string is cut at the pointer it returned.
      const std::string typed(text, written.ptr);
      const std::string file = GoodFile(2);
      Start(file);
      if (step.Column >= 9 && step.Column <= 11) // no order of viscosities to fail
        for (int viscosity = 9; viscosity <= 11; ++viscosity)
          TypeIntoCell(form->StringGrid1, viscosity, 2, "");
      // Typed after the three viscosities were emptied, so that the one under test is back and
      // stands alone.
      TypeIntoCell(form->StringGrid1, step.Column, 2, QString::fromStdString(typed));
      // Moves the cursor away from the tested cell, so that a refusal has to bring it to the
      // column the check names.
      ClickCell(form->StringGrid1, 2, 1);
      Press(form->Button1);
      if (bound.Included) {
        EXPECT_TRUE(boxes.Shown.empty()) << typed << " is written as its bound " << bound.Value;
        // Reads the file into a fresh table, so the comparison does not lean on what the window
        // remembers.
        FluidTable back = EmptyTable();
        ASSERT_FALSE(LoadFluidFile(back, Path().c_str()));
        // Records count from 0 in the table and from 1 in the grid: record 1 here is row 2 there.
        EXPECT_EQ(RealValue(back, step.Column, 1), bound.Value) << typed;
        EXPECT_EQ(Cell(step.Column, 2), FloatToStr(bound.Value)) << "the cell shows it";
      } else {
        ASSERT_EQ(boxes.Shown.size(), 1u) << typed << " in " << FieldOfColumn(step.Column).Name;
        EXPECT_EQ(boxes.Shown[0].Text, step.Message) << typed;
        EXPECT_EQ(form->StringGrid1->Row, 2) << typed;
        EXPECT_EQ(form->StringGrid1->Col, step.Focus) << typed;
        EXPECT_EQ(ReadBytes(Path()), file) << typed;
        EXPECT_EQ(Cell(step.Column, 2), typed) << "a refused cell keeps its text";
      }
      boxes.Shown.clear();
      Stop();
    }
  }
}

// For every real field the value that Save judged, which the table then
// holds, is the value the file holds when read back; each cell then shows it.
TEST_F(SaveTest, TheValueJudgedIsTheValueTheFileHoldsAndTheCellShows) {
  Start(GoodFile(2));
  // One text for each real column from FirstRealColumn on, with more decimals than its field
  // keeps. In column 4, 85.555 ends as 85.56 in the table, the file and the cell alike.
  const char *typed[] = {"85.555", "120.004", "65.305", "850.55",  "750.05",  "12.5004",
                         "6.2005", "3.1006",  "1010.05", "1.2345", "82.4005", "3.5005"};
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    TypeIntoCell(form->StringGrid1, column, 2, typed[column - FirstRealColumn]);
  TypeIntoCell(form->StringGrid1, 1, 2, "  Восток ");
  form->StringGrid1->Cells[9][1] = " 12.5 "; // blanks around a number of the other record
  Press(form->Button1);
  ASSERT_TRUE(boxes.Shown.empty());
  // The file is loaded again, and this second table is the measure for both the window's table and
  // its cells.
  FluidTable back = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(back, Path().c_str()));
  ASSERT_EQ(back.RecordCount, 2);
  for (int record = 0; record < 2; ++record) {
    for (int column = FirstRealColumn; column <= FluidFieldCount; ++column) {
      const double held = RealValue(back, column, record);
      EXPECT_EQ(RealValue(form->Table, column, record), held)
          << FieldOfColumn(column).Name << " of record " << record + 1;
      EXPECT_EQ(Cell(column, record + 1), FloatToStr(held)) << FieldOfColumn(column).Name;
    }
  }
  EXPECT_EQ(Cell(4, 2), "85.56");
  // Row 1 was not typed into, yet its cell loses the blanks: after a Save the numbers of all
  // records are shown anew and not just the edited ones.
  EXPECT_EQ(Cell(9, 1), "12.5") << "every record's cells are refilled";
  EXPECT_EQ(Cell(1, 2), "  Восток ") << "texts stay as typed";
  EXPECT_EQ(Cell(8, 1), "-1") << "an absent value shows as the grid shows it";
}

// Step 14 compares Mun50 with MunCY: the cursor goes to Mun50, and the
// correction typed at once is taken at the next Save.
TEST_F(SaveTest, ViscosityOrderPutsTheCursorOnMun50) {
  Start(GoodFile(2));
  // Equal viscosities already break the order, which has to fall from column 9 to column 10. The
  // cursor goes to the second of the pair.
  TypeIntoCell(form->StringGrid1, 9, 2, "5");
  TypeIntoCell(form->StringGrid1, 10, 2, "5");
  ClickCell(form->StringGrid1, 2, 1);
  Press(form->Button1);
  ASSERT_EQ(TakeBoxTexts(),
            std::vector<String>{"Значение вязкости нефти введено неправильно.\n\nСм. Справка"});
  EXPECT_EQ(form->StringGrid1->Row, 2);
  EXPECT_EQ(form->StringGrid1->Col, 10);
  QLineEdit *editor = CellEditor(form->StringGrid1);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->selectedText(), "5");
  // The refused text is selected, so the typed 4 replaces it instead of making 54. The order is
  // then 5, 4 and 3.1, and the Save passes.
  TypeText(editor, "4");
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty());
  GoodTable expected(2);
  expected.Table.MunCY[1] = 5;
  expected.Table.Mun50[1] = 4;
  EXPECT_EQ(ReadBytes(Path()), expected.Bytes());
}

TEST_F(SaveTest, TextsOfFullWidthAreWrittenAsTyped) {
  Start(GoodFile(1));
  const QString enterprise = QString(25, QChar(0x0416));
  // 28 characters with the blanks, 25 without. The limit is applied to the trimmed text, and the
  // file receives it without the blanks.
  TypeIntoCell(form->StringGrid1, 1, 1, "  " + enterprise + " ");
  TypeIntoCell(form->StringGrid1, 3, 1, "ЮВ1 кровля 2 ab");
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty());
  GoodTable expected(1);
  expected.Texts[0][0] = Cp1251(enterprise.toStdString());
  expected.Texts[0][2] = Cp1251("ЮВ1 кровля 2 ab");
  EXPECT_EQ(ReadBytes(Path()), expected.Bytes());
}

// Fails the rename of the new file over the old one.
int FailRename(FileStep step) { return step == FileStep::Rename ? ENOSPC : 0; }

TEST_F(SaveTest, FailedWriteIsToldAndTheEditsStay) {
  const std::string file = GoodFile(2);
  Start(file);
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  // The hook is asked at the steps of a save and its result stands for the system's error, with 0
  // for no failure. Failing the rename means that the new file is already written but does not
  // take the old one's place.
  SetFileFaultHookForTesting(&FailRename);
  Press(form->Button1);
  // The hook is global: left in place it would fail the second Save below and the saves of later
  // tests.
  SetFileFaultHookForTesting(nullptr);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text,
            "Не удалось записать файл " + Path() + ": на диске нет места. Файл не изменён.");
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(ReadBytes(Path()), file);
  EXPECT_EQ(Cell(4, 1), "44");
  boxes.Shown.clear();
  // The failed attempt must leave nothing behind that stops the next one, and the edit must still
  // count as unsaved.
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty());
  GoodTable expected(2);
  expected.Table.Tpl[0] = 44;
  EXPECT_EQ(ReadBytes(Path()), expected.Bytes()) << "saving again works";
}

TEST_F(SaveTest, ReadOnlyDirectoryIsToldAndTheFileStays) {
  // A small file system of its own can be made read-only without touching the rest of the machine.
  // Where it cannot be set up, the test is skipped with the reason.
  TinyFileSystem fs("size=64k");
  if (!fs.Ok())
    GTEST_SKIP() << fs.Reason();
  const std::string file = GoodFile(2);
  WriteBytes(fs.Path() + "/plast.bdf", file);
  StartHere(fs.Path());
  // Done after the window has loaded the table, so that the Save is the first to meet the
  // read-only state.
  ASSERT_TRUE(fs.MakeReadOnly());
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Не удалось записать файл " + fs.Path() +
                                     "/plast.bdf: файловая система доступна только для чтения."
                                     " Файл не изменён.");
  EXPECT_EQ(ReadBytes(fs.Path() + "/plast.bdf"), file);
  EXPECT_EQ(Cell(4, 1), "44");
  Stop(); // before the file system goes away
}

// A number too large for a double reads as the largest one; the grid's text
// for it converts back, so the record reaches its checks and their warning.
TEST_F(SaveTest, NumberThatOverflowsInTheFileGetsItsFieldsWarning) {
  // Field is put into the line as it stands and needs exactly six characters, hence the blank
  // before 1e999. Column 8 is tried with both signs.
  struct Case {
    int Column;
    const char *Field; // six characters
    std::string Warning;
  } cases[] = {
      {4, " 1e999", std::string(RangeMessage(4))},
      {8, " 1e999", std::string(RangeMessage(8))},
      {8, "-1e999", std::string(RangeMessage(8))}, // no check bounds it; the fit test does
      {13, "-1e999", "Введите плотность газа в СУ.\n\nСм. Справка"},
  };
  for (const Case &c : cases) {
    std::string line = WorkedExampleLine;
    // Replaces as many characters as it inserts, so the fields after it stay in their places.
    line.replace(static_cast<std::size_t>(FieldOfColumn(c.Column).Start), 6, c.Field);
    Start(line);
    ASSERT_EQ(boxes.Shown.size(), 1u) << "the number is not in the file's format";
    // The start already tells that the number was read as something else. The box quotes it
    // without its blanks.
    EXPECT_NE(boxes.Shown[0].Text.find("«" + std::string(TrimCell(c.Field)) + "» прочитано как "),
              std::string::npos)
        << boxes.Shown[0].Text;
    boxes.Shown.clear();
    // The grid shows the largest double with the sign of the field. That text must convert back,
    // or Save would complain of a text that is no number and not of the field.
    EXPECT_EQ(Cell(c.Column, 1), c.Field[0] == '-' ? "-1.79769313486232E308" : "1.79769313486232E308");
    Press(form->Button1);
    ASSERT_EQ(boxes.Shown.size(), 1u) << c.Column;
    EXPECT_EQ(boxes.Shown[0].Text, c.Warning) << c.Column;
    EXPECT_EQ(boxes.Shown[0].Caption, "Повторите ввод") << c.Column;
    EXPECT_EQ(form->StringGrid1->Row, 1);
    EXPECT_EQ(form->StringGrid1->Col, c.Column);
    EXPECT_EQ(ReadBytes(Path()), line);
    boxes.Shown.clear();
    Stop();
  }
}

TEST_F(SaveTest, WriteProtectedFileIsToldAndTheEditsStay) {
  const std::string file = GoodFile(2);
  Start(file);
  // Replacing a file by rename needs rights on the directory and not on the file, so mode 0444
  // would not stop the save by itself. The refusal rests on a look at the file's own mode.
  ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Файл " + Path() + " защищён от записи. Файл не изменён.");
  EXPECT_EQ(boxes.Shown[0].Caption, "window_tests");
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(ReadBytes(Path()), file);
  EXPECT_EQ(Cell(4, 1), "44");
}

// The question about a file another program changed, after the file's name.
const std::string kChangedAnswers =
    ".\n\nЗаписать — записать таблицу поверх него.\n"
    "Перечитать — прочитать таблицу из файла заново: несохранённые правки уйдут из таблицы, но "
    "Ctrl+Z вернёт их.\n"
    "Отмена — ничего не записывать: файл останется как есть, а правки — в таблице.";
// Follows the file's name in the message. It is built from the text above, which therefore has to
// be defined first: globals of one file are initialised in the order they stand.
const std::string kChanged =
    " изменён другой программой после того, как был прочитан или записан" + kChangedAnswers;
// The order matters: an answer is an index into this list, and the names in the enum below follow
// it.
const std::vector<String> kChangedButtons{"Записать", "Перечитать", "Отмена"};
enum { Write, Reread, Cancel };

// Tells whether a box is the question about a file another program changed,
// with its three buttons, Enter on Записать and Esc on Отмена.
::testing::AssertionResult IsChangedQuestion(const TMessageBoxRequest &box) {
  // The default is Write and the escape button Cancel, so Enter saves the user's table and Esc
  // leaves the file alone.
  if (box.Flags != MB_ICONQUESTION || box.Buttons != kChangedButtons || box.DefaultButton != Write ||
      box.EscapeButton != Cancel || box.Caption != "window_tests")
    return ::testing::AssertionFailure() << "not the question: " << box.Text;
  return ::testing::AssertionSuccess();
}

TEST_F(SaveTest, FileChangedByAnotherProgramIsReplacedOnlyWhenTheUserSays) {
  Start(GoodFile(2));
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  const std::string theirs = GoodFile(3);
  WriteBytes(Path() + ".new", theirs); // another editor's save
  // The rename puts a new file under the old name, as programs do that write a copy first. The
  // window still holds what it knows of the file it read.
  ASSERT_EQ(::rename((Path() + ".new").c_str(), Path().c_str()), 0);

  // Sets the answer that the next box gets. Cancel must leave both sides as they are: their file
  // on disk and the edits in the grid.
  boxes.Choice = Cancel;
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Файл " + Path() + kChanged);
  EXPECT_TRUE(IsChangedQuestion(boxes.Shown[0]));
  EXPECT_EQ(ReadBytes(Path()), theirs) << "cancelled: their file stays";
  EXPECT_EQ(Cell(4, 1), "44") << "and so do the edits";

  boxes.Shown.clear();
  // After Cancel the file still differs from the one that was read, so the same question comes
  // again, and this time the table replaces their file.
  boxes.Choice = Write;
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u) << "still changed, still asked";
  GoodTable ours(2);
  ours.Table.Tpl[0] = 44;
  EXPECT_EQ(ReadBytes(Path()), ours.Bytes());

  boxes.Shown.clear();
  // The Save just made is the state to compare with from now on. If it were not noted, each Save
  // would ask about the program's own work.
  TypeIntoCell(form->StringGrid1, 4, 2, "45");
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty()) << "our own last save is no change";
  ours.Table.Tpl[1] = 45;
  EXPECT_EQ(ReadBytes(Path()), ours.Bytes());
}

// Another program's table: records 4 and 5 of the good ones, so that no row
// of it is like ours.
std::string TheirTable() { return GoodTable(5).Without(0).Without(0).Without(0).Bytes(); }

// Each answer of the question: what the file holds, what the grid shows,
// whether the table is saved, where the cursor is, and whether the next Save
// asks again.
TEST_F(SaveTest, EachAnswerOfTheChangedFileQuestion) {
  struct Case {
    const char *Name;
    int Choice;
    // What the answer should lead to. Inside the struct the name Reread is this member; in the
    // list of cases below it is the enum's value again.
    bool Written, Reread;
  } cases[] = {
      {"Записать", Write, true, false},
      {"Перечитать", Reread, false, true},
      {"Отмена", Cancel, false, false},
      {"Esc", -1, false, false},
  };
  const std::string theirs = TheirTable();
  GoodTable ours(3);
  ours.Table.Tpl[0] = 44;
  for (const Case &c : cases) {
    Start(GoodFile(3));
    TypeIntoCell(form->StringGrid1, 4, 1, "44");
    // The cursor is left on row 3, while their table has two records. After a reread it has to
    // settle on row 2 and keep its column.
    ClickCell(form->StringGrid1, 6, 3); // a row that their table lacks
    // The grid with the edit in it, to be found unchanged unless the file was read again.
    const auto edited = Grid();
    WriteBytes(Path() + ".new", theirs);
    ASSERT_EQ(::rename((Path() + ".new").c_str(), Path().c_str()), 0);
    boxes.Choice = c.Choice;
    Press(form->Button1);
    ASSERT_EQ(boxes.Shown.size(), 1u) << c.Name;
    EXPECT_TRUE(IsChangedQuestion(boxes.Shown[0])) << c.Name;
    EXPECT_EQ(ReadBytes(Path()), c.Written ? ours.Bytes() : theirs) << c.Name;
    // The table counts as unsaved only when the question was put off: writing and rereading both
    // make grid and file agree.
    EXPECT_EQ(form->Modified, !c.Written && !c.Reread) << c.Name;
    if (c.Reread) {
      EXPECT_TRUE(CursorOn(6, 2)) << c.Name << ": the last row, the same column";
    } else {
      EXPECT_EQ(Grid(), edited) << c.Name;
      EXPECT_TRUE(CursorOn(6, 3)) << c.Name;
    }
    // Taken before the second Save, to compare with a fresh start further down.
    const auto shown = Grid();
    const FluidTable table = form->Table;
    boxes.Shown.clear();
    // Should the question come a second time, Cancel answers it, so nothing is written and the
    // number of boxes tells the result.
    boxes.Choice = Cancel;
    Press(form->Button1);
    EXPECT_EQ(boxes.Shown.size(), c.Written || c.Reread ? 0u : 1u)
        << c.Name << ": the file as read or written is no change";
    Stop();
    if (c.Reread) { // the grid and the table as a start on their file shows them
      boxes.Shown.clear();
      // Starts again on the file as it lies there. A reread must give the same grid and the same
      // table, byte for byte, as opening that file does.
      Start(std::nullopt);
      EXPECT_EQ(Grid(), shown) << c.Name;
      EXPECT_EQ(std::memcmp(&form->Table, &table, sizeof table), 0) << c.Name;
      Stop();
    }
    boxes.Shown.clear();
    // Back to the answer that stands for Esc, so that the next case does not begin with this
    // one's.
    boxes.Choice = -1;
  }
}

TEST_F(SaveTest, FileCreatedByAnotherProgramSinceTheStartIsAskedAbout) {
  // No file exists when the window opens, and this absence is what the Save compares with. A file
  // that has appeared since counts as changed, and its content stays.
  Start(std::nullopt);
  WriteBytes(Path(), GoodFile(1));
  Press(form->Button1); // Esc
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Файл " + Path() + kChanged);
  EXPECT_EQ(ReadBytes(Path()), GoodFile(1));
}

TEST_F(SaveTest, FifoInPlaceOfTheFileIsToldAtStartAndOnSave) {
  // Opening a FIFO for reading waits until someone writes to it. The start has to look at the kind
  // of file first, or the test would hang here.
  ASSERT_EQ(::mkfifo(Path().c_str(), 0644), 0);
  StartHere(dir.Path());
  const std::string told = "Файл " + Path() + " не является обычным файлом.";
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, told);
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->StringGrid1->RowCount, 1) << "an empty table";
  boxes.Shown.clear();
  Press(form->Button4);
  // One value for each real column, good enough for the checks, so that the Save gets as far as
  // the file. The -1 is the absent value in column 8.
  const double good[] = {85.5, 120, 65.3, 850.5, -1, 12.5, 6.2, 3.1, 1010, 1.25, 82.4, 3.5};
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    form->StringGrid1->Cells[column][1] = FloatToStr(good[column - FirstRealColumn]);
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, told);
  struct stat st;
  // Looks at the name itself: the FIFO is still there and was not replaced by a regular file.
  ASSERT_EQ(::lstat(Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

// Whatever stopped the load, the first save keeps the old file aside, once.
TEST_F(SaveTest, FirstSaveAfterAnIncompleteLoadKeepsTheOldFile) {
  // One record more than the table can hold. The load stops after the hundredth, and a Save would
  // drop the last one without a backup.
  std::string hundredAndOne = GoodFile(MaxFluidRecords) + "\r\n" + WorkedExampleLine;
  // In the second case the 150 blanks lengthen the line of record 2. A line has at least 148
  // characters, so it grows to 298 or more and passes the limit of 254; its record is still read,
  // and the load stops there.
  struct Case {
    const char *Name;
    std::string File;
    int Records; // read before the load stopped
  } cases[] = {
      {"a short line", GoodFile(2) + "\r\nshort line\r\n" + GoodFile(1), 2},
      {"a line longer than 254 characters", GoodFile(2) + std::string(150, ' ') + "\r\n" +
                                                 WorkedExampleLine, 2},
      {"a 101st record", hundredAndOne, MaxFluidRecords},
  };
  for (const Case &c : cases) {
    // A backup from earlier is in the way. The new one has to replace it, as the comparison with
    // the case's file shows.
    WriteBytes(Path() + ".bak", "an older backup");
    Start(c.File);
    ASSERT_EQ(TakeBoxTexts().size(), 1u) << c.Name << ": the incomplete load is told";
    ASSERT_EQ(form->Table.RecordCount, c.Records) << c.Name;
    Press(form->Button1);
    ASSERT_EQ(boxes.Shown.size(), 1u) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Text, "Прежний файл сохранён как " + Path() + ".bak.") << c.Name;
    EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONINFORMATION);
    // The backup is the whole file as it was, with the lines that the load did not reach. The new
    // file has just the records that were read.
    EXPECT_EQ(ReadBytes(Path() + ".bak"), c.File) << c.Name;
    EXPECT_EQ(ReadBytes(Path()), GoodFile(c.Records)) << c.Name;
    boxes.Shown.clear();
    // A second Save after an edit. Were the backup made again, the shortened file would overwrite
    // the only copy of the lost lines.
    TypeIntoCell(form->StringGrid1, 4, 1, "21");
    Press(form->Button1);
    EXPECT_TRUE(boxes.Shown.empty()) << c.Name << ": the backup is made and told once";
    EXPECT_EQ(ReadBytes(Path() + ".bak"), c.File) << c.Name;
    Stop();
  }
}

// Where the directory takes no new file, the copy of the old table in the
// user's state directory stands in for the backup, and the box names it.
TEST_F(SaveTest, FirstSaveInPlaceAfterAnIncompleteLoadNamesTheCopy) {
  ScopedStateHome state;
  const std::string file = GoodFile(2) + "\r\nshort line";
  Start(file);
  ASSERT_EQ(TakeBoxTexts().size(), 1u);
  // No new file can be made beside the table, so neither the usual temporary file nor the backup
  // is possible, and the save rewrites the table in place.
  SetFileFaultHookForTesting([](FileStep step) { return step == FileStep::CreateTemp ? EACCES : 0; });
  Press(form->Button1);
  SetFileFaultHookForTesting(nullptr);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  const std::string said = "Прежний файл сохранён как ";
  const std::string &text = boxes.Shown[0].Text;
  // The name of the copy is not known beforehand, so only the beginning of the message is
  // compared, up to the directory of the copies.
  ASSERT_EQ(text.rfind(said + state.Copies() + "/", 0), 0u) << text;
  // Cuts the path out of the message: what follows the opening words, less the full stop at the
  // end.
  const std::string copy = text.substr(said.size(), text.size() - said.size() - 1);
  EXPECT_TRUE(copy.ends_with(".bak")) << copy;
  EXPECT_EQ(ReadBytes(copy), file);
  EXPECT_EQ(ReadBytes(Path()), GoodFile(2));
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

// A rewrite in place that fails part-way says so, and where the old table is.
TEST_F(SaveTest, FailedRewriteInPlaceSaysWhereTheOldTableIs) {
  ScopedStateHome state;
  const std::string file = GoodFile(2);
  Start(file);
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  // Two failures together: without a temporary file the save goes in place, and the error at the
  // sync then strikes when the old content is already being overwritten.
  SetFileFaultHookForTesting([](FileStep step) {
    return step == FileStep::CreateTemp ? EACCES : step == FileStep::Sync ? EIO : 0;
  });
  Press(form->Button1);
  SetFileFaultHookForTesting(nullptr);
  // The copy was made before the first byte of the table was changed, so it holds the old file
  // whole. Its path is expected in the message.
  const std::vector<std::string> copies = RecoveryCopiesOf(Path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadBytes(copies[0]), file);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Не удалось записать файл " + Path() +
                                     ": ошибка ввода-вывода. Файл записан не полностью; прежняя "
                                     "таблица сохранена в " + copies[0] + ".");
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(Cell(4, 1), "44") << "the edits stay";
  // The next start on the table tells of the copy.
  Stop();
  boxes.Shown.clear();
  // Starts on the file as the failed save left it. The copies' directory is the same during the
  // whole test, which is how the new window can find the copy.
  Start(std::nullopt);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Запись файла " + Path() +
                                     " на месте была прервана; прежняя таблица сохранена в " +
                                     copies[0] + ".");
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONWARNING);
}

// A link that another user planted after the table was read: the save is
// refused before any question, and the box names the link and its target.
TEST_F(SaveTest, LinkThatASaveMayNotWriteThroughIsRefused) {
  Start(GoodFile(2));
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  WriteBytes(dir / "notes.txt", "my notes");
  // The table is removed and a link to a file of another name takes its place. A save that
  // followed it would overwrite notes.txt.
  ASSERT_EQ(::unlink(Path().c_str()), 0);
  ASSERT_EQ(::symlink((dir / "notes.txt").c_str(), Path().c_str()), 0);
  // Delete ends with a save too, so it has to meet the same refusal as Save.
  for (TButton *button : {form->Button1, form->Button2}) {
    form->StringGrid1->Row = 1;
    Press(button);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, "Файл " + Path() + " — ссылка на " + dir / "notes.txt" +
                                       ", запись через неё запрещена. Файл не изменён.");
    EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(ReadBytes(dir / "notes.txt"), "my notes");
    boxes.Shown.clear();
  }
}

// The name became a link (to a plast.bdf that may be written) since the
// read: the question says so; and a change while the question is open is
// asked about again.
TEST_F(SaveTest, QuestionTellsOfANewLinkAndAsksAgainAfterAnotherChange) {
  Start(GoodFile(2));
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  std::filesystem::create_directory(dir / "other");
  WriteBytes(dir / "other/plast.bdf", GoodFile(3));
  ASSERT_EQ(::unlink(Path().c_str()), 0);
  // The link is relative, while the question is expected to give the full path of its target.
  ASSERT_EQ(::symlink("other/plast.bdf", Path().c_str()), 0);
  static std::string target;
  target = dir / "other/plast.bdf";
  int questions = 0;
  boxes.Choice = Write;
  // Runs while the question is open and changes the file behind it. It writes the first time only,
  // as a change at each question would make the questions endless.
  boxes.OnShown = [&](const TMessageBoxRequest &) {
    if (++questions == 1) // another save while the user reads the question
      WriteBytes(target, GoodFile(4));
  };
  Press(form->Button1);
  // The function refers to a counter of this test, while the recorder belongs to the fixture and
  // lives longer.
  boxes.OnShown = nullptr;
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[0].Text,
            "Файл " + Path() +
                " изменён другой программой после того, как был прочитан или записан, и теперь "
                "это ссылка на " + target + kChangedAnswers);
  EXPECT_TRUE(IsChangedQuestion(boxes.Shown[1])) << "asked again";
  GoodTable ours(2);
  ours.Table.Tpl[0] = 44;
  // The table was written to the link's target and the link itself was kept; a plain rename onto
  // the name would have replaced the link.
  EXPECT_EQ(ReadBytes(target), ours.Bytes());
  struct stat st;
  ASSERT_EQ(::lstat(Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// What a save could not keep is told after it, in a box of its own.
TEST_F(SaveTest, LostAccessListIsToldAfterTheSave) {
  Start(GoodFile(2));
  // Failing the step for the access list does not fail the save: the file is written, and the box
  // is a warning and not an error.
  SetFileFaultHookForTesting([](FileStep step) { return step == FileStep::Acl ? EOPNOTSUPP : 0; });
  Press(form->Button1);
  SetFileFaultHookForTesting(nullptr);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Файл " + Path() +
                                     " записан, но его список прав доступа (ACL) не сохранён: "
                                     "файловая система не поддерживает эту операцию.");
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(ReadBytes(Path()), GoodFile(2));
}

// Without the C library's converter no text is blamed for it.
TEST_F(SaveTest, ConverterThatCannotBeOpenedIsToldNotTheTexts) {
  const std::string file = GoodFile(2);
  const std::string told = "Не удалось открыть преобразование кодировки Windows-1251 библиотеки "
                           "C: в системе нет такого преобразования.";
  {
    // While this object lives the converter cannot be opened. The block ends it before the checks
    // below, which then read and compare as usual.
    ScopedIconvFailure failure(EINVAL);
    Start(file);
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, told);
    boxes.Shown.clear();
    // A new text is what Save would have to convert. The message must name the converter and must
    // not say that the text has a letter outside the code page.
    form->StringGrid1->Cells[1][1] = "Запад";
    Press(form->Button1);
  }
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, told);
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(ReadBytes(Path()), file);
}

// A cell that holds control characters is shown with escapes in the box.
TEST_F(SaveTest, ConversionErrorShowsTheCellPrintable) {
  Start(GoodFile(1));
  // Written straight to the cell, because the key filter of column 5 lets no such character
  // through. The box shows the escape character as \e and the rest as it is.
  form->StringGrid1->Cells[5][1] = "1\x1b[2J2";
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "'1\\e[2J2' is not a valid floating point value.");
}

TEST_F(SaveTest, NewRowLeftEmptyAsksForTheTemperature) {
  Start(GoodFile(2));
  // The new record is row 3 of the grid and index 2 of the table. Its empty cells are read as
  // missing values, and the first check to fail is the one on column 4.
  Press(form->Button4);
  Press(form->Button1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, kTplAbsent);
  EXPECT_EQ(form->StringGrid1->Row, 3);
  EXPECT_EQ(form->StringGrid1->Col, 4);
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    EXPECT_EQ(RealValue(form->Table, column, 2), MissingValue);
}

class DeleteTest : public WindowTest {};

// After a command the keyboard is in the grid: Enter or Space cannot press
// the button again unseen.
TEST_F(DeleteTest, KeyboardIsInTheGridAfterwards) {
  // The cursor keeps its row, which now shows the next record. After the last record was deleted
  // there is no next one, and the cursor goes up from row 3 to row 2.
  struct Case {
    const char *Name;
    int Records, Col, Row; // the cell clicked before Удалить запись
    int ToCol, ToRow;      // the cursor afterwards
  } cases[] = {
      {"a middle record", 4, 5, 2, 5, 2},
      {"the last record", 3, 7, 3, 7, 2},
      {"the first record", 3, 4, 1, 4, 1},
  };
  for (const Case &c : cases) {
    Start(GoodFile(c.Records));
    ClickCell(form->StringGrid1, c.Col, c.Row);
    Press(form->Button2);
    ASSERT_TRUE(boxes.Shown.empty()) << c.Name;
    EXPECT_TRUE(CursorOn(c.ToCol, c.ToRow)) << c.Name;
    // Without counts records from 0 and the grid from 1, hence the subtraction.
    const std::string saved = GoodTable(c.Records).Without(c.Row - 1).Bytes();
    ASSERT_EQ(ReadBytes(Path()), saved) << c.Name;
    // Each of these keys would press the button again if it still had the focus, and a second
    // record would be gone.
    Key(Qt::Key_Return, Qt::NoModifier);
    Key(Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(form->Table.RecordCount, c.Records - 1) << c.Name << ": nothing more deleted";
    EXPECT_EQ(ReadBytes(Path()), saved) << c.Name;
    EXPECT_TRUE(boxes.Shown.empty()) << c.Name;
    Stop();
  }
}

TEST_F(DeleteTest, RefusalsLeaveTheKeyboardInTheGridToo) {
  // A full table makes both buttons refuse: New has no room, and right after the start no record
  // is selected for Delete.
  Start(GoodFile(MaxFluidRecords));
  for (TButton *button : {form->Button2, form->Button4}) {
    button->SetFocus();
    Press(button);
    ASSERT_EQ(TakeBoxTexts().size(), 1u) << "nothing selected, or the table is full";
    EXPECT_TRUE(form->StringGrid1->Focused());
    Key(Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(boxes.Shown.empty()) << "Space does not press the button again";
    EXPECT_EQ(form->Table.RecordCount, MaxFluidRecords);
  }
}

TEST_F(SaveTest, KeyboardGoesBackToWhereItWasInTheGrid) {
  Start(GoodFile(2));
  TypeIntoCell(form->StringGrid1, 6, 2, "70");
  Press(form->Button1);
  ASSERT_TRUE(boxes.Shown.empty());
  EXPECT_TRUE(CursorOn(6, 2));
  // The key replaces the selected 70 in the cell. The file compared below still has 70, because
  // this last edit came after the Save.
  TypeText(QApplication::focusWidget(), "1");
  EXPECT_EQ(Cell(6, 2), "1") << "typed into the cell, whose text is selected as whenever the "
                                "keyboard comes back to the grid";
  GoodTable saved(2);
  saved.Table.GN[1] = 70;
  EXPECT_EQ(ReadBytes(Path()), saved.Bytes());
}

TEST_F(DeleteTest, RemovesTheSelectedRecordAndSaves) {
  // Selected is the row clicked and SelectedAfter the row selected once the record is gone. Zero
  // stands for a table left empty, where no row can be selected.
  struct Case {
    const char *Name;
    int Records;
    int Selected;
    int SelectedAfter;
  } cases[] = {
      {"the middle row", 5, 3, 3},
      {"the last row", 3, 3, 2},
      {"the first row", 3, 1, 1},
      {"the only row", 1, 1, 0},
  };
  for (const Case &c : cases) {
    Start(GoodFile(c.Records));
    ClickCell(form->StringGrid1, 2, c.Selected);
    ASSERT_EQ(form->SelectedRow, c.Selected) << c.Name;
    Press(form->Button2);
    EXPECT_TRUE(boxes.Shown.empty()) << c.Name;
    const int left = c.Records - 1;
    EXPECT_EQ(form->Table.RecordCount, left) << c.Name;
    // One record fewer, plus the heading row, gives just the old number of records.
    EXPECT_EQ(form->StringGrid1->RowCount, c.Records) << c.Name;
    GoodTable expected(c.Records);
    expected.Without(c.Selected - 1);
    EXPECT_EQ(ReadBytes(Path()), expected.Bytes()) << c.Name;
    for (int r = 1; r <= left; ++r) {
      EXPECT_EQ(Cell(0, r), std::to_string(r)) << c.Name;
      // Rows above the deleted one keep their record and those below move up by one: with row 3 of
      // five deleted, row 3 shows the former record 4.
      const int was = r < c.Selected ? r : r + 1;
      EXPECT_EQ(Cell(2, r), "Поле " + std::to_string(was)) << c.Name;
      // The good records count their Tpl upwards from 20, so former record n shows 19 + n.
      EXPECT_EQ(Cell(4, r), std::to_string(19 + was)) << c.Name;
      // The grid holds UTF-8 and the table Windows-1251, so the expected name is converted before
      // the comparison.
      EXPECT_EQ(std::string(form->Table.OilField[r - 1]), Cp1251("Поле " + std::to_string(was)))
          << "the table's texts follow the grid";
    }
    // With no record left there is no row to ask about.
    if (c.SelectedAfter > 0) {
      EXPECT_EQ(form->SelectedRow, c.SelectedAfter) << c.Name;
      EXPECT_EQ(form->StringGrid1->Row, c.SelectedAfter) << c.Name;
    }
    Stop();
  }
}

// Clicks a button with the events a mouse sends, stamped with their own time.
void ClickAt(TButton *button, quint64 time, bool second = false) {
  QWidget *widget = button->Native();
  const QPointF at = QPointF(widget->rect().center());
  const QPointF global = widget->mapToGlobal(at);
  // Qt delivers the second press of a double click as a MouseButtonDblClick event in place of a
  // press, so the helper has to choose the type.
  QMouseEvent press(second ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, global,
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // The events carry made-up times, so the result does not depend on how fast the test or the save
  // runs.
  press.setTimestamp(time);
  QApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  release.setTimestamp(time + 20);
  QApplication::sendEvent(widget, &release);
  Application->ProcessMessages();
}

TEST_F(DeleteTest, DoubleClickDeletesOneRecordAndLaterClicksCount) {
  Start(GoodFile(4));
  ClickCell(form->StringGrid1, 2, 2);
  // Taken from the platform's setting, as the code under test has to agree with it on what a
  // double click is.
  const auto interval = static_cast<quint64>(QApplication::doubleClickInterval());
  const quint64 t = 100000;
  ClickAt(form->Button2, t);
  // Half an interval after the first click, well within one double click. It must not delete the
  // record that has just moved up under the cursor.
  ClickAt(form->Button2, t + interval / 2, true);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(form->Table.RecordCount, 3) << "the second click of a double click does nothing";
  EXPECT_EQ(ReadBytes(Path()), GoodTable(4).Without(1).Bytes());
  // However long the first delete took, a click stamped later is its own.
  ClickAt(form->Button2, t + interval / 2 + interval + 1);
  EXPECT_EQ(form->Table.RecordCount, 2) << "a deliberate click later deletes again";
  EXPECT_EQ(ReadBytes(Path()), GoodTable(4).Without(1).Without(1).Bytes());

  int saves = 0;
  // Replaces the real handler by a counter, so that only the delivery of the clicks is tested and
  // nothing is saved.
  form->Button1->OnClick = [&saves](TObject *) { ++saves; };
  // Ten intervals on, far from the clicks on the other button.
  ClickAt(form->Button1, t + 10 * interval);
  ClickAt(form->Button1, t + 10 * interval + interval / 2, true);
  EXPECT_EQ(saves, 2) << "Сохранить takes both clicks";
}

TEST_F(DeleteTest, ItsSaveAsksAboutAFileChangedByAnotherProgram) {
  Start(GoodFile(3));
  const std::string theirs = GoodFile(1);
  WriteBytes(Path() + ".new", theirs);
  ASSERT_EQ(::rename((Path() + ".new").c_str(), Path().c_str()), 0);
  // Selects the record after the file was changed. The deletion is made in the grid before the
  // question comes, so Cancel keeps it there.
  ClickCell(form->StringGrid1, 2, 2);
  boxes.Choice = Cancel;
  Press(form->Button2);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Файл " + Path() + kChanged);
  EXPECT_TRUE(IsChangedQuestion(boxes.Shown[0]));
  EXPECT_EQ(ReadBytes(Path()), theirs);
  EXPECT_EQ(form->Table.RecordCount, 2) << "the deletion stays in the grid";
  boxes.Shown.clear();
  boxes.Choice = Write;
  ClickCell(form->StringGrid1, 2, 2);
  Press(form->Button2);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  // The second Delete removes another record and this time writes, so the file lacks both former
  // record 2 and former record 3.
  EXPECT_EQ(ReadBytes(Path()), GoodTable(3).Without(1).Without(1).Bytes());
}

TEST_F(DeleteTest, NonNumberInAnotherRowStopsItAndChangesNothing) {
  const std::string file = GoodFile(3);
  Start(file);
  // The key filter looks at single characters, so a text with two points can be typed. It fails
  // when Delete reads the rows that stay.
  TypeIntoCell(form->StringGrid1, 7, 3, "8.5.0");
  ClickCell(form->StringGrid1, 2, 1);
  Press(form->Button2);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "'8.5.0' is not a valid floating point value.");
  // The texts are read before a row is removed, so a failure finds the table, the grid and the
  // selection as they were.
  EXPECT_EQ(form->Table.RecordCount, 3);
  EXPECT_EQ(form->StringGrid1->RowCount, 4);
  EXPECT_EQ(form->SelectedRow, 1);
  EXPECT_EQ(Cell(2, 1), "Поле 1");
  EXPECT_EQ(Cell(7, 3), "8.5.0");
  EXPECT_EQ(ReadBytes(Path()), file);
}

TEST_F(DeleteTest, NonNumberInTheSelectedRowIsNoObstacle) {
  Start(GoodFile(3));
  // This row is about to go, so its text is not read. The same text in another row would stop the
  // deletion.
  TypeIntoCell(form->StringGrid1, 7, 2, "..");
  Press(form->Button2);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(ReadBytes(Path()), GoodTable(3).Without(1).Bytes());
}

// The box names the record whose text does not fit, by its number and its
// three names, before the deleted one as after it, and the column.
TEST_F(DeleteTest, TextThatDoesNotFitStopsItBeforeAnythingChanges) {
  // Selected is the record to delete, Row and Column the cell with the bad text. The message
  // numbers records as the grid shows them before the deletion: row 3 is record 3 although record
  // 1 was to go.
  struct Case {
    const char *Name;
    int Selected;
    int Row, Column;
    QString Typed;
    std::string Told;
  } cases[] = {
      {"after the selected record", 1, 3, 3, QString(16, 'z'),
       "Запись не удалена: в записи 3 («Запад», «Поле 3», «zzzzzzzzzzzzzzzz»), столбец "
       "«Пласт».\nНазвание пласта длиннее 15 знаков.\n\nСм. Справка"},
      {"before the selected record", 4, 2, 2, "Ωмега",
       "Запись не удалена: в записи 2 («Запад», «Ωмега», «БВ2»), столбец «Месторождение».\n"
       "В названии есть знак, которого нет в кодировке Windows-1251.\n\nСм. Справка"},
      {"the last record, a control character in its name", 1, 4, 1, "Юг\x1b[2J" + QString(24, 'x'),
       "Запись не удалена: в записи 4 («Юг\\e[2J" + std::string(24, 'x') +
           "», «Поле 4», «БВ4»), столбец «Предприятие».\n"
           "Название предприятия длиннее 25 знаков.\n\nСм. Справка"},
  };
  for (const Case &c : cases) {
    const std::string file = GoodFile(4);
    Start(file);
    // As a paste may leave it: a control character is no key to type.
    form->StringGrid1->Cells[c.Column][c.Row] = c.Typed.toStdString();
    ClickCell(form->StringGrid1, 5, c.Selected);
    Press(form->Button2);
    ASSERT_EQ(boxes.Shown.size(), 1u) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Text, c.Told) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Caption, "Повторите ввод") << c.Name;
    EXPECT_EQ(form->Table.RecordCount, 4) << c.Name;
    EXPECT_EQ(form->StringGrid1->RowCount, 5) << c.Name;
    EXPECT_EQ(Cell(2, c.Selected), "Поле " + std::to_string(c.Selected)) << c.Name;
    EXPECT_EQ(form->SelectedRow, c.Selected) << "the record to delete is still the selected one";
    // Here the cursor does not go to the faulty cell, since the user would lose the record chosen
    // for deletion. The message has to say where the cell is.
    EXPECT_EQ(form->StringGrid1->Row, c.Selected) << "the cursor stays: " << c.Name;
    EXPECT_EQ(form->StringGrid1->Col, 5) << c.Name;
    EXPECT_EQ(ReadBytes(Path()), file) << c.Name;
    boxes.Shown.clear();
    Stop();
  }
}

TEST_F(DeleteTest, TextThatDoesNotFitInTheSelectedRowIsNoObstacle) {
  Start(GoodFile(3));
  // 30 letters where 25 fit, but in the record that is being deleted.
  TypeIntoCell(form->StringGrid1, 1, 2, QString(30, 'w'));
  Press(form->Button2);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(ReadBytes(Path()), GoodTable(3).Without(1).Bytes());
}

TEST_F(DeleteTest, BlanksAroundNumbersAndTextsGo) {
  Start(GoodFile(3));
  TypeIntoCell(form->StringGrid1, 13, 1, " 7.5 ");
  TypeIntoCell(form->StringGrid1, 1, 1, "  Восток  ");
  TypeIntoCell(form->StringGrid1, 8, 1, "   ");
  // The expected cells show that Delete writes numbers back in their shortest form, so 112.50
  // becomes 112.5.
  TypeIntoCell(form->StringGrid1, 5, 1, "112.50");
  ClickCell(form->StringGrid1, 2, 3);
  Press(form->Button2);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(Cell(13, 1), "7.5");
  // Delete trims the texts in the grid as well, whereas a plain Save leaves them as typed.
  EXPECT_EQ(Cell(1, 1), "Восток");
  // A cell of blanks is read as the missing value, which the grid shows as -1.
  EXPECT_EQ(Cell(8, 1), "-1");
  EXPECT_EQ(Cell(5, 1), "112.5");
  EXPECT_EQ(form->Table.Pg[0], 7.5);
  EXPECT_EQ(std::string(form->Table.Enterprise[0]), Cp1251("Восток"));
}

TEST_F(DeleteTest, NothingSelectedOrNothingToDeleteIsTold) {
  // Once with records but none chosen, once with an empty table. SelectedRow is 0 in both, and one
  // message serves for both.
  for (int records : {2, 0}) {
    const std::string file = GoodFile(records);
    Start(file);
    ASSERT_EQ(form->SelectedRow, 0);
    Press(form->Button2);
    ASSERT_EQ(boxes.Shown.size(), 1u) << records;
    EXPECT_EQ(boxes.Shown[0].Text, "Выберите запись, которую нужно удалить.");
    EXPECT_EQ(boxes.Shown[0].Caption, "Повторите ввод");
    EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONWARNING);
    EXPECT_EQ(form->Table.RecordCount, records);
    EXPECT_EQ(ReadBytes(Path()), file);
    boxes.Shown.clear();
    Stop();
  }
}

TEST_F(DeleteTest, FailingCheckAfterDeleteKeepsTheDeletionInTheGrid) {
  const std::string file = GoodFile(3);
  Start(file);
  // The number can be read, so it does not stop the deletion; it is out of range, so the save that
  // follows is refused.
  TypeIntoCell(form->StringGrid1, 4, 3, "500");
  ClickCell(form->StringGrid1, 2, 1);
  Press(form->Button2);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, RangeMessage(4));
  EXPECT_EQ(form->Table.RecordCount, 2);
  // The faulty record was row 3 and moved up when row 1 went. The cursor has to use the new
  // number.
  EXPECT_EQ(form->StringGrid1->Row, 2);
  EXPECT_EQ(form->SelectedRow, 2);
  EXPECT_EQ(ReadBytes(Path()), file) << "the file keeps the deleted record";
}

class NewTest : public WindowTest {};

TEST_F(NewTest, NameTypedAtOnceLandsInTheNewRecord) {
  Start(GoodFile(2));
  // Puts the cursor in another column and row, so that its place afterwards is the work of New.
  ClickCell(form->StringGrid1, 6, 1);
  Press(form->Button4);
  EXPECT_TRUE(CursorOn(1, 3)) << "the first cell of the new row";
  TypeText(QApplication::focusWidget(), "Новое");
  EXPECT_EQ(Cell(1, 3), "Новое");
  // Had the button kept the focus, this key would add one more record.
  Key(Qt::Key_Return, Qt::NoModifier);
  EXPECT_EQ(form->Table.RecordCount, 3) << "Enter adds no second record";
  EXPECT_EQ(form->StringGrid1->RowCount, 4);
}

TEST_F(NewTest, AppendsEmptyNumberedRows) {
  Start(std::nullopt);
  Press(form->Button4);
  EXPECT_EQ(form->StringGrid1->RowCount, 2);
  EXPECT_EQ(form->Table.RecordCount, 1);
  EXPECT_EQ(Cell(0, 1), "1");
  // A second row is added straight after an empty one, without a check of the first.
  Press(form->Button4);
  EXPECT_EQ(form->StringGrid1->RowCount, 3);
  EXPECT_EQ(Cell(0, 2), "2");
  for (int column = 1; column <= FluidFieldCount; ++column)
    EXPECT_EQ(Cell(column, 2), "");
  EXPECT_FALSE(Exists(Path())) << "New saves nothing";
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(NewTest, RowAddedAfterADeleteStartsEmpty) {
  Start(GoodFile(3));
  ClickCell(form->StringGrid1, 2, 2);
  // The deletion frees a row at the end of the table, and the next New uses that place again. No
  // text or number of the former record may show up in it.
  Press(form->Button2);
  ASSERT_EQ(form->Table.RecordCount, 2);
  Press(form->Button4);
  EXPECT_EQ(Cell(0, 3), "3");
  for (int column = 1; column <= FluidFieldCount; ++column)
    EXPECT_EQ(Cell(column, 3), "") << column;
}

TEST_F(NewTest, RefusesTheHundredAndFirstRecord) {
  // A file with as many records as the table can hold. RowCount stays at one more, for the heading
  // row.
  Start(GoodFile(MaxFluidRecords));
  Press(form->Button4);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "В таблице может быть не больше 100 записей.");
  EXPECT_EQ(boxes.Shown[0].Caption, "Повторите ввод");
  EXPECT_EQ(form->Table.RecordCount, MaxFluidRecords);
  EXPECT_EQ(form->StringGrid1->RowCount, MaxFluidRecords + 1);
}

// Новый and Удалить запись on their keys, as the buttons: Ctrl+N and
// Ctrl+Delete, from the cell editor or from a button.
class CommandKeysTest : public WindowTest {
protected:
  // Puts the focus where a case starts: on a cell's editor with the caret at
  // the start of its text, or on a button after a click on a cell.
  void FocusFrom(bool editor, int row) {
    QLineEdit *cell = ClickCell(form->StringGrid1, 2, row);
    ASSERT_NE(cell, nullptr);
    if (editor) {
      // With the caret at the start, a Delete that reaches the editor takes away the first letter,
      // and the tests can see whether it did.
      cell->setCursorPosition(0);
    } else {
      form->Button1->SetFocus();
      Application->ProcessMessages();
    }
  }
  // Presses a key as a keyboard does: the window's shortcuts see it first,
  // a key held down repeats it.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers, int repeats = 0) {
    // Remembered before the first press, so that the repeats go to the same widget.
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus, key, modifiers);
    // A key held down sends presses marked as repeats, which keyClick does not do. They are sent
    // here as shortcut events with that mark set, so the window's shortcuts can tell them from new
    // presses.
    for (int i = 0; i < repeats; ++i)
      qt_sendShortcutOverrideEvent(focus, 0, key, modifiers, QString(), true);
    Application->ProcessMessages();
  }
};

TEST_F(CommandKeysTest, CtrlNAddsARowWhereverTheFocusIs) {
  for (bool editor : {true, false}) {
    const std::string file = GoodFile(2);
    // A new window for each place of the focus, so both begin with two records.
    Start(file);
    FocusFrom(editor, 1);
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(form->Table.RecordCount, 3) << editor;
    EXPECT_EQ(form->StringGrid1->RowCount, 4) << editor;
    EXPECT_EQ(Cell(0, 3), "3") << editor;
    EXPECT_EQ(Cell(2, 1), "Поле 1") << "the key types nothing";
    EXPECT_EQ(ReadBytes(Path()), file) << "New saves nothing";
    EXPECT_TRUE(boxes.Shown.empty());
    Stop();
  }
}

TEST_F(CommandKeysTest, CtrlDeleteDeletesTheSelectedRecordAndSaves) {
  struct Case {
    const char *Name;
    bool Editor;
    // The row whose record is to go; Repeats is how often the held key fires after the first
    // press.
    int Selected;
    int Repeats; // of the key held down
  } cases[] = {
      {"from the cell editor", true, 2, 0},
      {"from a button", false, 3, 0},
      {"held down", true, 1, 3},
  };
  for (const Case &c : cases) {
    Start(GoodFile(4));
    FocusFrom(c.Editor, c.Selected);
    Key(Qt::Key_Delete, Qt::ControlModifier, c.Repeats);
    EXPECT_TRUE(boxes.Shown.empty()) << c.Name;
    // Three repeats follow in the last case and must not delete anything, or one long press would
    // empty the table.
    EXPECT_EQ(form->Table.RecordCount, 3) << c.Name << ": one record goes";
    GoodTable expected(4);
    expected.Without(c.Selected - 1);
    EXPECT_EQ(ReadBytes(Path()), expected.Bytes()) << c.Name;
    Stop();
  }
}

TEST_F(CommandKeysTest, WithoutARecordCtrlDeleteIsToldAsTheButton) {
  Start(std::nullopt);
  // No row can be selected in an empty table, so the key gives the button's message and creates no
  // file.
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(TakeBoxTexts(), std::vector<String>{SelectRecordToDelete});
  EXPECT_FALSE(Exists(Path()));
}

TEST_F(CommandKeysTest, DeleteAloneStaysTheEditorsKey) {
  const std::string file = GoodFile(2);
  Start(file);
  FocusFrom(true, 1);
  Key(Qt::Key_Delete, Qt::NoModifier);
  // The first letter is gone and the record is not: without Ctrl the key never becomes a command.
  EXPECT_EQ(Cell(2, 1), "оле 1");
  EXPECT_EQ(form->Table.RecordCount, 2);
  EXPECT_EQ(ReadBytes(Path()), file);
  EXPECT_TRUE(boxes.Shown.empty());
}

class HintTest : public WindowTest {};

TEST_F(HintTest, PopupShowsTheSelectedColumnsHint) {
  Start(GoodFile(2));
  auto *view = static_cast<QTableWidget *>(form->StringGrid1->Native());
  for (int column = 1; column <= FluidFieldCount; ++column) {
    // The row changes with each click as well, 2 for odd columns and 1 for even ones, so
    // SelectedRow has to follow every time.
    ClickCell(form->StringGrid1, column, 1 + column % 2);
    EXPECT_EQ(form->SelectedRow, 1 + column % 2);
    EXPECT_TRUE(form->StringGrid1->ShowHint);
    // The pointer rests elsewhere: the hint is the selected column's.
    EXPECT_EQ(PopupHintAt(view->viewport(), {3, 3}), ColumnHints[column]) << column;
  }
  EXPECT_EQ(String(form->StringGrid1->Hint), "Содержание азота в попутном газе, %");
}

TEST_F(HintTest, StatusBarFollowsThePointer) {
  Start(GoodFile(2));
  ClickCell(form->StringGrid1, 6, 1);
  auto *view = static_cast<QTableWidget *>(form->StringGrid1->Native());
  auto hover = [](QWidget *widget) {
    // Moves the pointer to the middle of a widget and lets the events run, since the status bar
    // changes in answer to them.
    QTest::mouseMove(widget, widget->rect().center());
    Application->ProcessMessages();
  };
  hover(view->viewport());
  EXPECT_EQ(String(form->StatusBar1->SimpleText), "Газовый фактор, куб.м/куб.м");
  // Leaving the grid clears the text, and coming back must restore the hint of the column that is
  // still selected.
  hover(form->Button1->Native());
  EXPECT_EQ(String(form->StatusBar1->SimpleText), "");
  hover(view->viewport());
  EXPECT_EQ(String(form->StatusBar1->SimpleText), "Газовый фактор, куб.м/куб.м");
  // The selection changes while the pointer stays in the grid; the bar must follow without another
  // visit.
  ClickCell(form->StringGrid1, 1, 2);
  EXPECT_EQ(String(form->StatusBar1->SimpleText), "Организация");
}

class KeyFilterTest : public WindowTest {};

TEST_F(KeyFilterTest, NumericColumnsTakeOnlyTheKeysOfANumber) {
  // The filter judges single keys and not the number they make: --1, 2- and 1.2.3 all go in. A
  // minus is kept in columns 8 to 11 and dropped in column 12, and a comma becomes the decimal
  // mark. Text columns keep every key.
  struct Case {
    int Column;
    QString Typed;
    QString Kept;
  } cases[] = {
      {5, "12.5", "12.5"},       {5, "-,a ЖE+e", "."},    {4, "1.2.3", "1.2.3"},
      {9, "-5.5", "-5.5"},       {8, "--1", "--1"},       {11, "2-", "2-"},
      {10, "-x", "-"},           {12, "-7", "7"},         {15, "1e5", "15"},
      {1, "Ж -,a", "Ж -,a"},     {2, "+e 1", "+e 1"},     {3, "Ю.", "Ю."},
  };
  Start(GoodFile(1));
  for (const Case &c : cases) {
    QLineEdit *editor = ClickCell(form->StringGrid1, c.Column, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(form->EditColumn, c.Column);
    // Starts from an empty editor, so that Kept is just what the filter let through.
    editor->clear();
    TypeText(editor, c.Typed);
    EXPECT_EQ(editor->text(), c.Kept) << "column " << c.Column << ": " << c.Typed.toStdString();
  }
}

TEST_F(KeyFilterTest, EditorCopiesAndCutsAndPastesATextThatPassesWhole) {
  Start(GoodFile(1));
  // One column that refuses a minus and one that takes it.
  for (int column : {5, 9}) {
    QLineEdit *editor = ClickCell(form->StringGrid1, column, 1);
    ASSERT_NE(editor, nullptr);
    const QString before = editor->text();
    editor->selectAll();
    // Control keys must pass the filter of a numeric column, or copying and cutting would stop
    // working there.
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), before) << "Ctrl+C copies";
    QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "") << "Ctrl+X cuts";
    EXPECT_EQ(Cell(column, 1), "");
    // Blanks on both sides and a comma: the paste has to trim the text and change the mark before
    // it judges it.
    const QString pasted = column == 9 ? " -9,5 " : " 9,5 ";
    const QString kept = column == 9 ? "-9.5" : "9.5";
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), kept) << "trimmed, the mark made the user's";
    EXPECT_EQ(QString::fromStdString(Cell(column, 1)), kept);
    // Pastes after the first text, which gives 9.59.5. That is no number, yet it goes in: a paste
    // is judged by the pasted text and not by what the cell then holds.
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), kept + kept) << "Shift+Insert pastes the same way";
    QApplication::clipboard()->setText("9a-9 ,Ж");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), kept + kept) << "a text with a key the column refuses goes in not at all";
    ASSERT_EQ(TakeBoxTexts().size(), 1u) << "and a box says so";
    editor->end(false);
    // Backspace arrives as a character as well, and the filter has to let it through.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), (kept + kept).chopped(1)) << "backspace passes";
  }
  QLineEdit *editor = ClickCell(form->StringGrid1, 2, 1);
  editor->selectAll();
  QApplication::clipboard()->setText("Жa 1");
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->text(), "Жa 1") << "a text column takes every character";
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(KeyFilterTest, ContextMenuPastesATextThatPassesWhole) {
  Start(GoodFile(1));
  QLineEdit *editor = ClickCell(form->StringGrid1, 4, 1);
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  // The cut empties the cell, so the refused paste that follows must leave it empty.
  ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-cut"));
  EXPECT_EQ(Cell(4, 1), "") << "the cell follows a cut";
  QApplication::clipboard()->setText("4a2");
  ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-paste"));
  EXPECT_EQ(Cell(4, 1), "");
  EXPECT_EQ(TakeBoxTexts(), std::vector<String>{"Текст не вставлен: запись 1, столбец «Tpl, С».\n«4a2» не число: в этом столбце такое не набрать.\n\nСм. Справка"});
  // The same cell takes a good text from the same menu, and its comma becomes a point.
  QApplication::clipboard()->setText("4,2");
  ASSERT_TRUE(ChooseFromContextMenu(editor, "edit-paste"));
  EXPECT_EQ(editor->text(), "4.2");
  EXPECT_EQ(Cell(4, 1), "4.2");
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(KeyFilterTest, EitherDecimalMarkIsTypedAsTheRegionalOne) {
  const char32_t old = FormatSettings.DecimalSeparator;
  Start(GoodFile(1));
  // The setting is changed while the window is open, so the filter must look it up at each key and
  // not remember it.
  for (char32_t separator : {U'.', U','}) {
    FormatSettings.DecimalSeparator = separator;
    for (int column : {7, 9}) {
      QLineEdit *editor = ClickCell(form->StringGrid1, column, 1);
      ASSERT_NE(editor, nullptr);
      editor->clear();
      // Both marks are typed in one text. Each becomes the regional one, wherever it stands.
      TypeText(editor, "1,5.");
      const QString expected = separator == U',' ? "1,5," : "1.5.";
      EXPECT_EQ(editor->text(), expected) << column;
      EXPECT_EQ(QString::fromStdString(Cell(column, 1)), expected) << "the cell has it too";
    }
  }
  FormatSettings.DecimalSeparator = old;
}

TEST_F(KeyFilterTest, BeforeAnyEditNoKeyIsFiltered) {
  Start(GoodFile(1));
  ASSERT_EQ(form->EditColumn, 0);
  char32_t key = U'a';
  // Calls the handler directly. With EditColumn still 0 no column has chosen a filter, so even a
  // letter comes back unchanged.
  form->StringGrid1KeyPress(form->StringGrid1, key);
  EXPECT_EQ(key, U'a');
}

// A derived window whose filters are its own.
class CountingForm : public TFormNas {
public:
  using TFormNas::TFormNas;
  void FilterUnsignedKey(char32_t &Key) override {
    ++Unsigned;
    Key = U'u';
  }
  void FilterSignedKey(char32_t &Key) override {
    ++Signed;
    Key = U's';
  }
  int Unsigned = 0, Signed = 0;
};

TEST_F(KeyFilterTest, FiltersCanBeOverridden) {
  // The form is made here by hand, as the test needs its own class. The scratch directory becomes
  // the current one first, so that the form finds no table of someone else.
  std::filesystem::current_path(dir.Path());
  form = new CountingForm(nullptr);
  auto *counting = static_cast<CountingForm *>(form);
  // The column decides which filter runs: 5 leads to the unsigned one and 9 to the signed one.
  // Each must be called once, through the overriding methods.
  form->EditColumn = 5;
  char32_t key = U'1';
  form->StringGrid1KeyPress(form->StringGrid1, key);
  EXPECT_EQ(key, U'u');
  form->EditColumn = 9;
  form->StringGrid1KeyPress(form->StringGrid1, key);
  EXPECT_EQ(key, U's');
  EXPECT_EQ(counting->Unsigned, 1);
  EXPECT_EQ(counting->Signed, 1);
}

} // namespace

// The window as designed, start-up, and the grid's presentation.
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "GridTexts.h"
#include "QtInput.h"
#include "WindowFixture.h"

namespace {

QWidget *Native(TControl *control) { return control->Native(); }

TEST_F(WindowTest, LooksAsDesigned) {
  Start(std::nullopt);
  QWidget *window = form->Native();
  EXPECT_EQ(window->windowTitle().toStdString(), "Теплофизические свойства пластовых флюидов");
  EXPECT_EQ(window->size(), QSize(792, 535));
  EXPECT_EQ(window->maximumSize(), QSize(792, 535));
  EXPECT_EQ(window->font().family(), "MS Sans Serif");
  EXPECT_EQ(window->font().pointSize(), 8);

  struct ButtonCase {
    TButton *Button;
    const char *Caption;
    QRect Geometry;
  } buttons[] = {
      {form->Button1, "Сохранить", {334, 492, 75, 20}},
      {form->Button2, "Удалить запись", {418, 492, 94, 20}},
      {form->Button4, "Новый", {520, 492, 75, 20}},
      {form->Button3, "Закрыть", {643, 492, 87, 20}},
  };
  for (const ButtonCase &b : buttons) {
    EXPECT_EQ(String(b.Button->Caption), b.Caption);
    EXPECT_EQ(Native(b.Button)->geometry(), b.Geometry) << b.Caption;
    auto *push = static_cast<QPushButton *>(Native(b.Button));
    EXPECT_FALSE(push->isDefault() || push->autoDefault()) << b.Caption;
  }

  auto *grid = static_cast<QTableWidget *>(Native(form->StringGrid1));
  EXPECT_EQ(grid->geometry(), QRect(1, 4, 788, 477));
  EXPECT_EQ(form->StringGrid1->ColCount, 16);
  EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), 47);
  EXPECT_EQ(grid->horizontalHeader()->sectionSize(14), 47);
  EXPECT_EQ(grid->verticalHeader()->width(), 47);
  EXPECT_EQ(grid->horizontalHeader()->height(), 15);
  EXPECT_EQ(form->StringGrid1->DefaultRowHeight, 15);
  EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
  EXPECT_TRUE(grid->tabKeyNavigation());
  EXPECT_TRUE(grid->showGrid());
  EXPECT_FALSE(form->StringGrid1->ShowHint) << "hints start off";

  auto *bar = static_cast<QStatusBar *>(Native(form->StatusBar1));
  EXPECT_EQ(bar->geometry(), QRect(0, 516, 792, 19));
  EXPECT_FALSE(bar->isSizeGripEnabled());
  EXPECT_TRUE(form->StatusBar1->SimplePanel);

  EXPECT_TRUE(form->Button3->Focused()) << "Закрыть is first in tab order";
}

TEST_F(WindowTest, OpensCentredOnTheDesktop) {
  Start(std::nullopt);
  QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  QPoint centre = form->Native()->geometry().center();
  EXPECT_LE(std::abs(centre.x() - desktop.center().x()), 2);
  EXPECT_LE(std::abs(centre.y() - desktop.center().y()), 2);
}

TEST_F(WindowTest, TabOrder) {
  Start(GoodFile(2));
  struct Step {
    TControl *From;
    bool Back;
    TControl *To;
    bool Control = false; // Ctrl+Tab leaves the grid, whose Tab moves the cell
  } steps[] = {
      {form->Button3, false, form->StringGrid1}, {form->Button1, false, form->Button2},
      {form->Button2, false, form->Button4},     {form->Button4, false, form->Button3},
      {form->Button1, true, form->StringGrid1},  {form->StringGrid1, false, form->Button1, true},
      {form->StringGrid1, true, form->Button3, true},
  };
  for (const Step &step : steps) {
    step.From->SetFocus();
    Application->ProcessMessages();
    Qt::KeyboardModifiers modifiers = step.Back ? Qt::ShiftModifier : Qt::NoModifier;
    if (step.Control)
      modifiers |= Qt::ControlModifier;
    QTest::keyClick(QApplication::focusWidget(), step.Back ? Qt::Key_Backtab : Qt::Key_Tab,
                    modifiers);
    Application->ProcessMessages();
    EXPECT_TRUE(step.To->Focused()) << "after " << Native(step.From)->objectName().toStdString()
                                    << " focus is on "
                                    << QApplication::focusWidget()->metaObject()->className();
  }
}

TEST_F(WindowTest, SmallerWindowNarrowsTheGridAndKeepsTheButtons) {
  Start(std::nullopt);
  form->Native()->resize(600, 400);
  Application->ProcessMessages();
  EXPECT_EQ(Native(form->StringGrid1)->geometry(), QRect(1, 4, 596, 342));
  EXPECT_EQ(Native(form->Button3)->geometry(), QRect(643, 492, 87, 20));
  EXPECT_EQ(Native(form->Button1)->geometry(), QRect(334, 492, 75, 20));
  EXPECT_EQ(Native(form->StatusBar1)->geometry(), QRect(0, 381, 600, 19));
  form->Native()->resize(1000, 800);
  Application->ProcessMessages();
  EXPECT_EQ(form->Native()->size(), QSize(792, 535)) << "never larger than designed";
  EXPECT_EQ(Native(form->StringGrid1)->geometry(), QRect(1, 4, 788, 477));
}

TEST_F(WindowTest, CloseButtonClosesTheWindowAndSavesNothing) {
  const std::string file = GoodFile(2);
  Start(file);
  TypeIntoCell(form->StringGrid1, 4, 1, "55");
  ASSERT_EQ(Cell(4, 1), "55");
  QTest::mouseClick(Native(form->Button3), Qt::LeftButton);
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(ReadBytes(Path()), file);
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(WindowTest, EnterOrSpaceRightAfterStartPressesClose) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    Start(std::nullopt);
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->Visible(); })) << key;
    Stop();
  }
}

TEST_F(WindowTest, StartsWithoutAFileOnTheHeaderRowAlone) {
  Start(std::nullopt);
  EXPECT_EQ(form->StringGrid1->RowCount, 1);
  EXPECT_EQ(form->Table.RecordCount, 0);
  for (int column = 0; column <= FluidFieldCount; ++column)
    EXPECT_EQ(Cell(column, 0), column == 0 ? "" : FieldOfColumn(column).Header);
  EXPECT_EQ(Cell(4, 0), "Tpl, \xD0\xA1") << "Cyrillic Es";
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_FALSE(Exists(Path())) << "nothing is written at start";
}

TEST_F(WindowTest, LooksForTheFileInTheWorkingDirectory) {
  Start(GoodFile(3));
  EXPECT_STREQ(DataFilePath, Path().c_str());
  EXPECT_EQ(form->StringGrid1->RowCount, 4);
}

TEST_F(WindowTest, StartsWithRecordsNumbered) {
  Start(GoodFile(5));
  EXPECT_EQ(form->StringGrid1->RowCount, 6);
  EXPECT_EQ(form->Table.RecordCount, 5);
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(Cell(0, r), std::to_string(r));
    EXPECT_EQ(Cell(2, r), "Поле " + std::to_string(r));
    EXPECT_EQ(Cell(4, r), std::to_string(19 + r));
  }
  EXPECT_EQ(Cell(1, 1), "Запад");
  EXPECT_EQ(Cell(5, 1), "120");
  EXPECT_EQ(Cell(7, 1), "850.5");
  EXPECT_EQ(Cell(8, 1), "-1") << "an absent value shows as -1";
  EXPECT_EQ(Cell(13, 1), "1.25");
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(WindowTest, IncompleteLoadIsToldAndShowsWhatWasRead) {
  const std::string good = WorkedExampleLine;
  std::string hundredAndOne;
  for (int i = 0; i < 101; ++i)
    hundredAndOne += (i ? "\r\n" : "") + good;
  struct Case {
    const char *Name;
    std::string Bytes;
    int Records;
    std::vector<std::string> Said; // parts of the box's text
  } cases[] = {
      {"bad line in the middle", good + "\r\n" + good + "\r\nshort\r\n" + good, 2,
       {"строке 3", "6 знаков"}},
      {"101 lines", hundredAndOne, 100, {"больше 100 записей", "101"}},
  };
  for (const Case &c : cases) {
    boxes.Shown.clear();
    Start(c.Bytes);
    EXPECT_EQ(form->Table.RecordCount, c.Records) << c.Name;
    EXPECT_EQ(form->StringGrid1->RowCount, c.Records + 1) << c.Name;
    EXPECT_EQ(Cell(0, c.Records), std::to_string(c.Records)) << c.Name;
    EXPECT_EQ(Cell(3, c.Records), "БВ8") << c.Name;
    EXPECT_EQ(Cell(9, 0), "MunCY, мПа*с") << c.Name;
    ASSERT_EQ(boxes.Shown.size(), 1u) << c.Name;
    const TMessageBoxRequest &box = boxes.Shown[0];
    EXPECT_EQ(box.Caption, "window_tests");
    EXPECT_EQ(box.Flags, MB_OK | MB_ICONSTOP);
    EXPECT_NE(box.Text.find(Path()), std::string::npos) << box.Text;
    for (const std::string &part : c.Said)
      EXPECT_NE(box.Text.find(part), std::string::npos) << c.Name << ": " << box.Text;
    EXPECT_EQ(box.Text.back(), '.');
    EXPECT_TRUE(form->Visible()) << "the window opens all the same";
    EXPECT_EQ(ReadBytes(Path()), c.Bytes) << "the file stays as it was";
    Stop();
  }
}

// What a save of the table would meet is told at start, after the load's
// own box: a link that a save would refuse, and copies that interrupted
// rewrites in place left.
// The name that the copy of a rewrite in place of the table at path gets.
std::string CopyName(const std::string &path, const char *when) {
  std::string encoded;
  for (char c : path)
    encoded += c == '/' ? std::string("%2F") : std::string(1, c);
  return encoded + "@" + when + ".bdf";
}

TEST_F(WindowTest, StartTellsOfARefusedLinkAndOfLeftCopies) {
  ScopedStateHome state;
  std::filesystem::create_directory(dir / "other");
  WriteBytes(dir / "other/table.bdf", GoodFile(2) + "\r\nshort");
  ASSERT_EQ(::symlink("other/table.bdf", Path().c_str()), 0);
  std::filesystem::create_directories(state.Copies());
  const std::string copy =
      state.Copies() + "/" + CopyName(dir / "other/table.bdf", "2024-06-11_10-20-30");
  WriteBytes(copy, GoodFile(3));
  StartHere(dir.Path());
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_NE(boxes.Shown[0].Text.find("прочитан не до конца"), std::string::npos);
  EXPECT_EQ(boxes.Shown[1].Text, "Файл " + Path() + " — ссылка на " + dir / "other/table.bdf" +
                                     ", запись через неё запрещена: сохранить правки этой "
                                     "таблицы не удастся.");
  EXPECT_EQ(boxes.Shown[1].Flags, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(form->Table.RecordCount, 2) << "the table is shown all the same";
  Stop();

  // A link the rule allows: the copies of its target are told.
  boxes.Shown.clear();
  ::unlink(Path().c_str());
  std::filesystem::rename(dir / "other/table.bdf", dir / "other/plast.bdf");
  WriteBytes(dir / "other/plast.bdf", GoodFile(2));
  ASSERT_EQ(::symlink("other/plast.bdf", Path().c_str()), 0);
  const std::string left =
      state.Copies() + "/" + CopyName(dir / "other/plast.bdf", "2024-06-11_10-20-31");
  WriteBytes(left, GoodFile(3));
  StartHere(dir.Path());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Запись файла " + Path() +
                                     " на месте была прервана; прежняя таблица сохранена в " +
                                     left + ".");
}

TEST_F(WindowTest, UnreadableFileIsTold) {
  std::filesystem::create_directory(dir / "plast.bdf");
  StartHere(dir.Path());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_NE(boxes.Shown[0].Text.find("Не удалось прочитать файл " + Path()), std::string::npos);
  EXPECT_EQ(form->StringGrid1->RowCount, 1);
  EXPECT_TRUE(form->Visible());
}

TEST_F(WindowTest, UnusableDataFilePathEndsTheProgram) {
  std::string deep = dir.Path();
  while (deep.size() < 300)
    deep += "/directory";
  std::filesystem::create_directories(deep);
  StartHere(deep);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_NE(boxes.Shown[0].Text.find("длиннее 259 знаков"), std::string::npos);
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(ExitCode, 1) << "a script sees the failure";
  ExitCode = 0;
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->Table.RecordCount, 0);
  EXPECT_FALSE(Exists(deep + "/plast.bdf"));
}

TEST_F(WindowTest, FillGridTrimsTextsAndWritesOnlyRecordRows) {
  Start(std::nullopt);
  FluidTable &table = form->Table;
  PutGoodRecord(table, 0);
  PutGoodRecord(table, 1);
  std::strcpy(table.Enterprise[0], Cp1251("   Нижне Вартовское  ").c_str());
  std::strcpy(table.Formation[0], "\t\x01" "AB 1");
  table.Pg[1] = 1.2345678901234567;
  table.Ym[1] = 0.00001;
  form->StringGrid1->RowCount = 4;
  form->StringGrid1->Cells[5][3] = "keep";
  form->StringGrid1->Cells[0][3] = "9";
  form->StringGrid1->Cells[1][0] = "header";
  FillGrid(*form);
  EXPECT_EQ(Cell(1, 1), "Нижне Вартовское");
  EXPECT_EQ(Cell(3, 1), "AB 1");
  EXPECT_EQ(Cell(13, 2), "1.23456789012346");
  EXPECT_EQ(Cell(14, 2), "1E-5");
  EXPECT_EQ(Cell(0, 2), "2");
  EXPECT_EQ(Cell(5, 3), "keep") << "rows after RecordCount are not touched";
  EXPECT_EQ(Cell(0, 3), "9");
  EXPECT_EQ(Cell(1, 0), "header") << "the header row is not touched";

  table.RecordCount = 0;
  form->StringGrid1->Cells[1][1] = "stays";
  FillGrid(*form);
  EXPECT_EQ(Cell(1, 1), "stays") << "an empty table writes no cell";
}

TEST_F(WindowTest, FillGridUsesTheRegionalSeparator) {
  const char32_t old = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = U',';
  Start(GoodFile(1));
  FormatSettings.DecimalSeparator = old;
  EXPECT_EQ(Cell(7, 1), "850,5");
  EXPECT_EQ(Cell(4, 1), "20");
  EXPECT_EQ(Cell(13, 1), "1,25");
}

TEST_F(WindowUnderRussianLocale, ShowsCommasAndReadsTheFileRight) {
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5") << "the toolkit did not switch the C library's locale";
  Start(GoodFile(1));
  EXPECT_EQ(Cell(7, 1), "850,5");
  EXPECT_EQ(Cell(13, 1), "1,25");
  EXPECT_EQ(form->Table.PCY[0], 850.5);
  EXPECT_TRUE(boxes.Shown.empty());
}

} // namespace

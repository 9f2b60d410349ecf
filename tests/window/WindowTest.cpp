// The window as designed, start-up, and the grid's presentation.
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "GridTexts.h"
#include "QtInput.h"
#include "Settings.h"
#include "WindowFixture.h"

namespace {

// Operates the real window with mouse, keys and window system requests, and compares its geometry,
// title, cells and boxes, and the bytes of the table file, with what is expected. Boxes do not
// wait for a person: the fixture's recorder keeps each request and answers with the Choice or
// Choices set before the press that raises it. Tests that open several windows call Stop() between
// them, and clear the recorder where old boxes would spoil a count. Global state that a test
// changes, such as the decimal separator or the exit code, is put back by the test itself.
QWidget *Native(TControl *control) { return control->Native(); }

TEST_F(WindowTest, LooksAsDesigned) {
  Start(std::nullopt);
  QWidget *window = form->Native();
  EXPECT_EQ(ShownTitle(), "Теплофизические свойства пластовых флюидов — " + Path());
  EXPECT_EQ(window->size(), QSize(792, 535));
  EXPECT_EQ(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "no largest size";
  EXPECT_EQ(window->minimumSize(), QSize(0, 0)) << "no smallest size";
  EXPECT_EQ(window->font().family(), "MS Sans Serif");
  EXPECT_EQ(window->font().pointSize(), 8);

  // Listed from left to right as they stand in the window, where Button4 comes before Button3.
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
  // Fifteen fields and the column of row numbers.
  EXPECT_EQ(form->StringGrid1->ColCount, 16);
  EXPECT_EQ(form->StringGrid1->DefaultColWidth, 47);
  // The native headers stand for the grid's fixed column 0 and row 0, so they must have the
  // default column width and row height.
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

// The header's margin on either side of its text, as the style draws it.
int HeaderMargin(QHeaderView *header) {
  // initFrom() takes the state, font and palette from this header, so the style answers for the
  // widget as it is shown.
  QStyleOptionHeader option;
  option.initFrom(header);
  return header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
}

TEST_F(WindowTest, FirstStartFitsEachColumnToItsHeaderAndNoNarrowerThanTheDesign) {
  GoodTable table(2);
  // Longer than its column's header, so that a fit which also looked at the cells would give
  // column 1 a greater width.
  table.Texts[0][0] = Cp1251("Самотлорнефтегаз Западный"); // 25 characters
  WriteBytes(Path(), table.Bytes());
  Start(std::nullopt);
  QHeaderView *header = static_cast<QTableWidget *>(Native(form->StringGrid1))->horizontalHeader();
  const QFontMetrics metrics = header->fontMetrics();
  const int margin = HeaderMargin(header);
  for (const FluidField &field : FluidFields) {
    const QString text = QString::fromUtf8(field.Header);
    const int width = form->StringGrid1->ColWidths[field.Column];
    EXPECT_GE(width, 47) << field.Header;
    // elidedText() returns the text unchanged only if it fits. The room is the width without both
    // margins: with a margin of 4, a column 100 wide leaves 92 pixels for the text.
    EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, width - 2 * margin), text)
        << field.Header << " is cut at " << width;
    // With one pixel less the header must be cut, which proves the width to be the smallest that
    // fits. Columns at 47 are left out, since there the design's minimum may be more than the
    // header needs.
    if (width > 47) {
      EXPECT_NE(metrics.elidedText(text, Qt::ElideRight, width - 2 * margin - 1), text)
          << field.Header << ": " << width << " is wider than its header needs";
    }
  }
  EXPECT_EQ(form->StringGrid1->ColWidths[3], 47) << "Пласт fits the design's width";
  EXPECT_EQ(form->StringGrid1->ColWidths[15], 47) << "so does Ya, %";
  EXPECT_GT(form->StringGrid1->ColWidths[6], 47) << "GN, куб.м/куб.м does not";
  EXPECT_LT(form->StringGrid1->ColWidths[1],
            metrics.horizontalAdvance("Самотлорнефтегаз Западный"))
      << "the cells' texts do not widen a column";
  EXPECT_EQ(ListDirectory(config.Path()), "") << "fitted widths are not kept";
}

TEST_F(WindowTest, OpensCentredOnTheDesktop) {
  Start(std::nullopt);
  QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  QPoint centre = form->Native()->geometry().center();
  // Centres are whole pixels, so odd and even sizes can put them slightly apart; 2 pixels are
  // allowed.
  EXPECT_LE(std::abs(centre.x() - desktop.center().x()), 2);
  EXPECT_LE(std::abs(centre.y() - desktop.center().y()), 2);
}

TEST_F(WindowTest, TabOrder) {
  Start(GoodFile(2));
  // Together the steps go round the ring of Button3, grid, Button1, Button2, Button4 and back to
  // Button3, with two of them taken backwards.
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
    // Focus is set for each step, so a step that fails does not mislead those after it.
    step.From->SetFocus();
    Application->ProcessMessages();
    Qt::KeyboardModifiers modifiers = step.Back ? Qt::ShiftModifier : Qt::NoModifier;
    if (step.Control)
      modifiers |= Qt::ControlModifier;
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so going back needs both the
    // other key and the modifier.
    QTest::keyClick(QApplication::focusWidget(), step.Back ? Qt::Key_Backtab : Qt::Key_Tab,
                    modifiers);
    Application->ProcessMessages();
    EXPECT_TRUE(step.To->Focused()) << "after " << Native(step.From)->objectName().toStdString()
                                    << " focus is on "
                                    << QApplication::focusWidget()->metaObject()->className();
  }
}

// Grid, buttons and status bar at a client size; the design is 792 by 535.
struct LayoutAt {
  QSize Client;
  QRect Grid, StatusBar;
  // One value serves the four buttons, because only their distance from the bottom follows the
  // window; their left edges and widths stay as designed.
  int ButtonsTop;
};

// The expected places follow from the client size: the grid is 4 less in width and 58 less in
// height, the status bar begins 19 above the bottom and the buttons 43 above it. A client of 1000
// by 800 gives a grid of 996 by 742, the bar at 781 and the buttons at 757.
void ExpectLayout(TFormNas *form, const LayoutAt &at, const char *name) {
  EXPECT_EQ(Native(form->StringGrid1)->geometry(), at.Grid) << name;
  EXPECT_EQ(Native(form->StatusBar1)->geometry(), at.StatusBar) << name;
  const QRect buttons[] = {{334, at.ButtonsTop, 75, 20}, {418, at.ButtonsTop, 94, 20},
                           {520, at.ButtonsTop, 75, 20}, {643, at.ButtonsTop, 87, 20}};
  // Must stay in the order of the rectangles above, since the loop pairs them by index.
  TButton *const order[] = {form->Button1, form->Button2, form->Button4, form->Button3};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Native(order[i])->geometry(), buttons[i])
        << name << ": " << String(order[i]->Caption);
}

TEST_F(WindowTest, TheGridFollowsTheWindowsSizeAndTheButtonsItsBottomEdge) {
  const LayoutAt cases[] = {
      {{1000, 800}, {1, 4, 996, 742}, {0, 781, 1000, 19}, 757},
      {{600, 400}, {1, 4, 596, 342}, {0, 381, 600, 19}, 357},
      {{792, 487}, {1, 4, 788, 429}, {0, 468, 792, 19}, 444}, // at twice the scale
      {{792, 535}, {1, 4, 788, 477}, {0, 516, 792, 19}, 492},
  };
  Start(std::nullopt);
  // One window goes through the sizes in turn and ends at the design's own, so an error that added
  // up from one resize to the next would show in the last case.
  for (const LayoutAt &c : cases) {
    form->Native()->resize(c.Client);
    Application->ProcessMessages();
    ASSERT_EQ(form->Native()->size(), c.Client) << "any size is taken";
    const std::string name = std::to_string(c.Client.width()) + "x" + std::to_string(c.Client.height());
    ExpectLayout(form, c, name.c_str());
  }
}

TEST_F(WindowTest, MaximisedTheGridShowsMore) {
  Start(GoodFile(3));
  form->Native()->showMaximized();
  // The window system maximises in its own time, so the state has to be waited for before the size
  // is read.
  ASSERT_TRUE(QTest::qWaitFor([this] { return form->Native()->isMaximized(); }));
  Application->ProcessMessages();
  const QSize client = form->Native()->size();
  // On a desktop no higher than the design the test could not show that the grid grows, so it
  // stops here.
  ASSERT_GT(client.height(), 535);
  ExpectLayout(form,
               {client, {1, 4, client.width() - 4, client.height() - 58},
                {0, client.height() - 19, client.width(), 19}, client.height() - 43},
               "maximised");
}

TEST_F(WindowTest, OpensWhereAndAsLargeAsTheUserLeftIt) {
  Start(GoodFile(1));
  form->Native()->setGeometry(20, 30, 700, 450);
  Application->ProcessMessages();
  // Closed by its button as a user would, not by Stop() alone, because the geometry has to be in
  // the settings before the form is deleted.
  Press(form->Button3);
  ASSERT_FALSE(form->Visible());
  EXPECT_FALSE(ReadBinarySetting(GeometryKeyName).empty()) << "kept beside the column widths";
  Stop();
  Start(std::nullopt);
  EXPECT_EQ(form->Native()->geometry(), QRect(20, 30, 700, 450));
  // The controls must follow the restored size as well: 450 high gives a grid of 392, the status
  // bar at 431 and the buttons at 407.
  ExpectLayout(form, {{700, 450}, {1, 4, 696, 392}, {0, 431, 700, 19}, 407}, "as left");
}

TEST_F(WindowTest, TitleNamesTheTableAndMarksUnsavedChanges) {
  Start(GoodFile(2));
  const std::string caption = "Теплофизические свойства пластовых флюидов — " + Path();
  EXPECT_EQ(ShownTitle(), caption);
  TypeIntoCell(form->StringGrid1, 4, 1, "55");
  EXPECT_EQ(ShownTitle(), caption + "*");
  Press(form->Button1);
  EXPECT_EQ(ShownTitle(), caption) << "saved";
  // Undo after a save makes the grid differ from the file again, so the mark returns; the redo
  // below brings back the saved value and the mark goes.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ShownTitle(), caption + "*") << "the saved value is taken back";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(ShownTitle(), caption);
}

// The title ends in " (только чтение)" whenever Save would refuse the table
// as write-protected: judged at the load and again after each save.
TEST_F(WindowTest, TitleTellsATableThatSaveWouldRefuseAsWriteProtected) {
  // Returns an action and does not run it, so that a row of the table can name a change that
  // happens only after the window is open. The mode is captured by value because the action
  // outlives this call.
  const auto protect = [this](mode_t mode) {
    return [this, mode] { ASSERT_EQ(::chmod(Path().c_str(), mode), 0); };
  };
  // Builds the action that makes the file before the window opens; the bytes are written first, as
  // the mode may then forbid writing.
  const auto table = [this](mode_t mode) {
    return [this, mode] {
      WriteBytes(Path(), GoodFile(2));
      ASSERT_EQ(::chmod(Path().c_str(), mode), 0);
    };
  };
  // The link's target is relative and is resolved from the link's own directory, the scratch one.
  // The mode is set on the target, which decides whether the table can be written.
  const auto linked = [this] {
    std::filesystem::create_directory(dir / "other");
    WriteBytes(dir / "other/plast.bdf", GoodFile(2));
    ASSERT_EQ(::chmod((dir / "other/plast.bdf").c_str(), 0444), 0);
    ASSERT_EQ(::symlink("other/plast.bdf", Path().c_str()), 0);
  };
  struct Case {
    const char *Name;
    // Make runs before the window opens. BeforeSave runs when the edit is made but not yet saved,
    // so it changes the protection behind the window's back.
    std::function<void()> Make, BeforeSave;
    // Whether the title carries the mark after the load and after the save. AfterSave also tells
    // that the save was refused.
    bool AtLoad, AfterSave;
  } cases[] = {
      {"a writable table", table(0644), [] {}, false, false},
      {"a write-protected table", table(0444), [] {}, true, true},
      {"made writable before the save", table(0444), protect(0644), true, false},
      {"made write-protected before the save", table(0644), protect(0444), false, true},
      {"a link to a write-protected plast.bdf", linked, [] {}, true, true},
      {"a link made writable before the save", linked,
       [this] { ASSERT_EQ(::chmod((dir / "other/plast.bdf").c_str(), 0644), 0); }, true, false},
  };
  const std::string caption = "Теплофизические свойства пластовых флюидов — " + Path();
  const std::string mark = " (только чтение)";
  for (const Case &c : cases) {
    ::unlink(Path().c_str());
    // The file or link of the case before has to go first: WriteBytes() would write through a link
    // left over, and symlink() fails on a name that exists.
    std::filesystem::remove_all(dir / "other");
    // The file is made here, so StartHere() is used, which opens the window on what it finds.
    c.Make();
    StartHere(dir.Path());
    ASSERT_TRUE(boxes.Shown.empty()) << c.Name;
    EXPECT_EQ(ShownTitle(), caption + (c.AtLoad ? mark : "")) << c.Name;
    TypeIntoCell(form->StringGrid1, 4, 1, "44");
    // The edit adds the star before the mark and does not judge the protection again; that waits
    // for the save.
    EXPECT_EQ(ShownTitle(), caption + "*" + (c.AtLoad ? mark : "")) << c.Name;
    c.BeforeSave();
    Press(form->Button1);
    const bool written = !c.AfterSave;
    EXPECT_EQ(TakeBoxTexts(),
              written ? std::vector<String>{}
                      : std::vector<String>{"Файл " + Path() +
                                            " защищён от записи. Файл не изменён."})
        << c.Name << ": Save still refuses with its message";
    // A refused save keeps the star and shows the mark. For the table protected after the load the
    // title thus goes from the plain caption to one with a star, and then to one with both.
    EXPECT_EQ(ShownTitle(), caption + (written ? "" : "*") + (c.AfterSave ? mark : ""))
        << c.Name;
    Stop();
  }
}

// A table no longer write-protected is told so by the first save after; one
// protected since the last save, by Перечитать's read and by a Delete's undo.
TEST_F(WindowTest, TitleFollowsTheProtectionAfterAReadAndAnUndoneDelete) {
  const std::string caption = "Теплофизические свойства пластовых флюидов — " + Path();
  const std::string mark = " (только чтение)";
  Start(GoodFile(3));
  TypeIntoCell(form->StringGrid1, 4, 1, "44");
  // The new table is written beside the old one and renamed over it, as another program might
  // replace it, so Save finds the file changed and asks.
  WriteBytes(Path() + ".new", GoodFile(2));
  ASSERT_EQ(::rename((Path() + ".new").c_str(), Path().c_str()), 0);
  // The callback runs after Save has found the change and before the answer is acted on, so the
  // read that follows meets a file already protected.
  boxes.OnShown = [this](const TMessageBoxRequest &) { // protected while the question is open
    ::chmod(Path().c_str(), 0444);
  };
  boxes.Choice = 1; // Перечитать
  Press(form->Button1);
  boxes.OnShown = nullptr;
  // Back to the value used where no question is expected, so that the choice does not answer a
  // later box.
  boxes.Choice = -1;
  ASSERT_EQ(boxes.Shown.size(), 1u);
  // The two records of the file on disk have replaced the three in the window.
  EXPECT_EQ(form->Table.RecordCount, 2);
  EXPECT_EQ(ShownTitle(), caption + mark);
  Stop();

  boxes.Shown.clear();
  ::unlink(Path().c_str());
  Start(GoodFile(3));
  ClickCell(form->StringGrid1, 2, 2);
  // Delete saves at once, so the file now holds two records. The undo below has to write the third
  // back and meets the protection set in between.
  Press(form->Button2);
  ASSERT_TRUE(boxes.Shown.empty());
  ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  Application->ProcessMessages();
  EXPECT_EQ(TakeBoxTexts(),
            std::vector<String>{"Файл " + Path() + " защищён от записи. Файл не изменён."});
  EXPECT_EQ(form->Table.RecordCount, 3) << "the record is back in the grid";
  // The grid has three records and the file two, hence the star; the refused write adds the mark.
  EXPECT_EQ(ShownTitle(), caption + "*" + mark);
}

TEST_F(WindowTest, TitleShowsAPathAsItIs) {
  struct Case {
    const char *Directory;
    // Line breaks and control characters are expected as visible escapes, so the title stays on
    // one line and "a\nb" appears with a backslash and an n.
    const char *Shown; // after the scratch directory
  } cases[] = {
      {"west[*]", "/west[*]/plast.bdf"},
      {"a\nb", "/a\\nb/plast.bdf"},
      {"[*][*]\x01", "/[*][*]\\x01/plast.bdf"},
  };
  for (const Case &c : cases) {
    // Qt takes [*] in a window title as the place of its mark for changes, so a directory with
    // these characters in its name would lose them if the path were passed on as it is.
    const std::string directory = dir / c.Directory;
    std::filesystem::create_directory(directory);
    StartHere(directory);
    EXPECT_EQ(ShownTitle(), "Теплофизические свойства пластовых флюидов — " + dir.Path() + c.Shown)
        << c.Directory;
    // Set directly, without an edit, to see that the star comes at the end of the title and not
    // where the path has its own [*].
    form->Modified = true;
    EXPECT_EQ(ShownTitle(),
              "Теплофизические свойства пластовых флюидов — " + dir.Path() + c.Shown + "*")
        << c.Directory;
    Stop();
  }
}

// Closing with changes not saved asks first, however the window is closed.
TEST_F(WindowTest, CloseAsksToSaveUnsavedChanges) {
  // Button presses the form's own Закрыть, while WindowManager closes the native window from
  // outside; both must lead to the same question.
  enum How { Button, WindowManager };
  struct Case {
    const char *Name;
    // Edit changes record 2; EmptyTpl clears a required value of record 1, so Save's check
    // refuses; FailWrite makes the file's rename fail; ChangedOnDisk has the file rewritten before
    // the close.
    bool Edit, UndoEdit, EmptyTpl, FailWrite, ChangedOnDisk;
    int Answer; // the button chosen in the question; -1 when none is asked
    How Close;
    // Saved means that the file holds the edit afterwards. No case is saved with its window left
    // open: a save that fails or is cancelled keeps the window and the old bytes.
    bool Closes, Saved;
  } cases[] = {
      {"nothing unsaved", false, false, false, false, false, -1, Button, true, false},
      {"nothing unsaved, by the window manager", false, false, false, false, false, -1,
       WindowManager, true, false},
      {"edits taken back", true, true, false, false, false, -1, Button, true, false},
      {"Сохранить", true, false, false, false, false, 0, Button, true, true},
      {"Не сохранять", true, false, false, false, false, 1, WindowManager, true, false},
      {"Отмена", true, false, false, false, false, 2, Button, false, false},
      {"Отмена, by the window manager", true, false, false, false, false, 2, WindowManager, false,
       false},
      {"Сохранить refused by a check", true, false, true, false, false, 0, Button, false, false},
      {"Сохранить that fails to write", true, false, false, true, false, 0, WindowManager, false,
       false},
      {"Сохранить, then Отмена over a file changed meanwhile", true, false, false, false, true, 0,
       Button, false, false},
  };
  for (const Case &c : cases) {
    const std::string file = GoodFile(2);
    Start(file);
    if (c.Edit)
      TypeIntoCell(form->StringGrid1, 4, 2, "55");
    if (c.EmptyTpl)
      TypeIntoCell(form->StringGrid1, 4, 1, "");
    if (c.UndoEdit)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    // Set before the close, because the question is answered while the close is still running.
    boxes.Choice = c.Answer;
    if (c.ChangedOnDisk)
      boxes.Choices = {c.Answer, 2}; // then Отмена in the changed-on-disk question
    if (c.ChangedOnDisk)
      WriteBytes(Path(), file); // rewritten by another program, with the same bytes
    // The hook returns the error number for a step that shall fail and 0 for the others, so here
    // the writing goes on up to the rename.
    if (c.FailWrite)
      SetFileFaultHookForTesting([](FileStep step) { return step == FileStep::Rename ? EIO : 0; });
    if (c.Close == Button) {
      Press(form->Button3);
    } else {
      form->Native()->windowHandle()->close(); // as the window manager asks
      Application->ProcessMessages();
    }
    // Taken out before the checks, so that the failure stays within this case.
    SetFileFaultHookForTesting(nullptr);
    EXPECT_EQ(form->Visible(), !c.Closes) << c.Name;
    if (c.Answer < 0) {
      EXPECT_TRUE(boxes.Shown.empty()) << c.Name << ": closed at once";
    } else {
      ASSERT_FALSE(boxes.Shown.empty()) << c.Name;
      const TMessageBoxRequest &question = boxes.Shown[0];
      EXPECT_EQ(question.Text, "Сохранить изменения в таблице?");
      EXPECT_EQ(question.Caption, "window_tests");
      EXPECT_EQ(question.Flags, MB_ICONQUESTION);
      EXPECT_EQ(question.Buttons, (std::vector<String>{"Сохранить", "Не сохранять", "Отмена"}));
      EXPECT_EQ(question.DefaultButton, 0);
      EXPECT_EQ(question.EscapeButton, 2) << "Esc is Отмена";
      // The question alone, or the question and one more box where Сохранить was chosen but could
      // not finish.
      EXPECT_EQ(boxes.Shown.size(), c.EmptyTpl || c.FailWrite || c.ChangedOnDisk ? 2u : 1u)
          << c.Name << ": a refusal, a failure or the file's change is told";
    }
    GoodTable saved(2);
    // Arrays of the table count records from 0, so index 1 is grid row 2, where the edit was
    // typed.
    saved.Table.Tpl[1] = 55;
    // The program that changed the file meanwhile wrote the same bytes, so the original content is
    // right for that case too.
    EXPECT_EQ(ReadBytes(Path()), c.Saved ? saved.Bytes() : file) << c.Name;
    if (c.EmptyTpl) {
      EXPECT_EQ(form->StringGrid1->Row, 1) << "the cursor where Save put it";
      EXPECT_EQ(form->StringGrid1->Col, 4);
    }
    if (!c.Closes) {
      EXPECT_EQ(Cell(4, 2), "55") << c.Name << ": the edits stay";
    }
    // The recorder outlives the window, so answers left here would serve the next case.
    boxes.Shown.clear();
    boxes.Choice = -1;
    boxes.Choices.clear();
    Stop();
    Application->Initialize(); // a closed main window ended the run
  }
}

// Сохранить in the question on close, then Перечитать over a file another
// program changed: the window stays, on the file's table, which is saved, so
// that the next close asks nothing.
TEST_F(WindowTest, CloseThenRereadKeepsTheWindowOnTheFilesTable) {
  Start(GoodFile(3));
  TypeIntoCell(form->StringGrid1, 4, 1, "55");
  WriteBytes(Path(), GoodFile(1));
  boxes.Choices = {0, 1}; // Сохранить, then Перечитать
  Press(form->Button3);
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[1].Buttons, (std::vector<String>{"Записать", "Перечитать", "Отмена"}));
  EXPECT_TRUE(form->Visible());
  // The single record and the 20 below come from the file on disk; the window had three records
  // and 55 in that cell.
  EXPECT_EQ(form->Table.RecordCount, 1);
  EXPECT_EQ(Cell(4, 1), "20");
  EXPECT_FALSE(form->Modified);
  EXPECT_EQ(ReadBytes(Path()), GoodFile(1));
  boxes.Shown.clear();
  // No answer is set for this close, as none should be asked for: after the reread, table and file
  // agree.
  Press(form->Button3);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_FALSE(form->Visible());
  Stop();
  Application->Initialize(); // a closed main window ended the run
}

TEST_F(WindowTest, EnterOrSpaceRightAfterStartPressesClose) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    Start(std::nullopt);
    // No click comes before the key, so it goes to the control that has the focus at start.
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->Visible(); })) << key;
    Stop();
  }
}

TEST_F(WindowTest, StartsWithoutAFileOnTheHeaderRowAlone) {
  Start(std::nullopt);
  EXPECT_EQ(form->StringGrid1->RowCount, 1);
  EXPECT_EQ(form->Table.RecordCount, 0);
  // Column 0 has no field, so its header is blank and FieldOfColumn() is asked from column 1 on.
  for (int column = 0; column <= FluidFieldCount; ++column)
    EXPECT_EQ(Cell(column, 0), column == 0 ? "" : FieldOfColumn(column).Header);
  // The two bytes are the UTF-8 of U+0421. A Latin C looks the same but has another code, so it
  // would pass by eye and fail here.
  EXPECT_EQ(Cell(4, 0), "Tpl, \xD0\xA1") << "Cyrillic Es";
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_FALSE(Exists(Path())) << "nothing is written at start";
}

TEST_F(WindowTest, LooksForTheFileInTheWorkingDirectory) {
  Start(GoodFile(3));
  // DataFilePath is the full path under the directory that was current when the form was made, so
  // Start() changes directory first.
  EXPECT_STREQ(DataFilePath, Path().c_str());
  // The header row is counted, so three records make four rows.
  EXPECT_EQ(form->StringGrid1->RowCount, 4);
}

TEST_F(WindowTest, StartsWithRecordsNumbered) {
  Start(GoodFile(5));
  EXPECT_EQ(form->StringGrid1->RowCount, 6);
  EXPECT_EQ(form->Table.RecordCount, 5);
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(Cell(0, r), std::to_string(r));
    EXPECT_EQ(Cell(2, r), "Поле " + std::to_string(r));
    // The good records have Tpl rising by one from 20, so record 5 shows 24 and a row out of order
    // would be noticed.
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
  // The break is put before each line but the first, so the file has 101 lines and no empty one at
  // its end.
  for (int i = 0; i < 101; ++i)
    hundredAndOne += (i ? "\r\n" : "") + good;
  struct Case {
    const char *Name;
    // In the first case the good fourth line is not read, since loading stops at the bad third
    // one. That line counts 6 characters though "short" has 5, as its CR is included.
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
    // The last row is numbered too, so what was read before the stop is filled in completely.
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
    // Loading only part of a table must not write that part back over the whole file.
    EXPECT_EQ(ReadBytes(Path()), c.Bytes) << "the file stays as it was";
    Stop();
  }
}

// A number that is not in the file's format reads as it always has, and the
// one start-up box lists each, with the value read.
TEST_F(WindowTest, StartupBoxTellsNumbersNotInTheFilesFormat) {
  struct Case {
    const char *Name;
    int Line, Column;
    // The value shown is what the leading part of the field gives: 1O15.5 with a letter O reads as
    // 1, 1.2.50 as 1.2, and abc.d, which begins with no digit, as 0. The minus sign U+2212 is
    // three bytes in UTF-8, so the box shows it as three characters of Windows-1251.
    std::string Field; // put into the good line
    std::string Told;  // the line of the box
    std::string Shown; // what the cell shows
  } cases[] = {
      {"a decimal comma", 1, 8, "792,5", "строка 1, позиция 97: «792,5» прочитано как 792", "792"},
      {"letters", 2, 8, "abc.d", "строка 2, позиция 97: «abc.d» прочитано как 0", "0"},
      {"a letter O", 3, 5, "1O15.5", "строка 3, позиция 76: «1O15.5» прочитано как 1", "1"},
      {"two points", 1, 13, "1.2.50", "строка 1, позиция 135: «1.2.50» прочитано как 1.2", "1.2"},
      {"a sign after the digits", 2, 4, "85.5-", "строка 2, позиция 69: «85.5-» прочитано как 85.5",
       "85.5"},
      {"UTF-8 text", 3, 8, "\u22121.0", "строка 3, позиция 97: «в€’1.0» прочитано как 0", "0"},
      {"the undefined byte", 1, 15, "3.5\x98",
       "строка 1, позиция 149: «3.5\uFFFD» прочитано как 3.5", "3.5"},
  };
  const std::string heading = " есть числа не в формате файла; они прочитаны так:\n";
  const std::string ending = "\nСохранить запишет прочитанные значения.";
  // Gathers the broken fields of all the cases, while each case starts from good lines of its own.
  // The rows use different fields, so none overwrites another.
  std::vector<std::string> all = GoodLines(3);
  for (const Case &c : cases) {
    std::vector<std::string> lines = GoodLines(3);
    const auto line = static_cast<std::size_t>(c.Line - 1);
    // The column is counted from 1, as in the grid, while the vector of lines is counted from 0.
    lines[line] = WithField(lines[line], c.Column, c.Field);
    all[line] = WithField(all[line], c.Column, c.Field);
    Start(JoinLines(lines));
    ASSERT_EQ(boxes.Shown.size(), 1u) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Text, "В файле " + Path() + heading + c.Told + ending) << c.Name;
    EXPECT_EQ(boxes.Shown[0].Caption, "window_tests");
    EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONWARNING) << c.Name;
    EXPECT_EQ(Cell(c.Column, c.Line), c.Shown) << c.Name;
    EXPECT_TRUE(form->Visible());
    boxes.Shown.clear();
    Stop();
  }
  // All of them at once: five by line, in the file's order, and the count
  // of the rest.
  Start(JoinLines(all));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text,
            "В файле " + Path() + heading +
                "строка 1, позиция 97: «792,5» прочитано как 792\n"
                "строка 1, позиция 135: «1.2.50» прочитано как 1.2\n"
                "строка 1, позиция 149: «3.5\uFFFD» прочитано как 3.5\n"
                "строка 2, позиция 69: «85.5-» прочитано как 85.5\n"
                "строка 2, позиция 97: «abc.d» прочитано как 0\n"
                "и ещё 2" +
                ending);
}

TEST_F(WindowTest, StartupBoxTellsTextsWithABytesNoCharacterAndAFileOfUtf8) {
  std::vector<std::string> lines = GoodLines(7);
  for (int i = 0; i < 6; ++i)
    lines[static_cast<std::size_t>(i)] =
        WithField(lines[static_cast<std::size_t>(i)], 1 + i % 3, "\x98" + std::to_string(i));
  Start(JoinLines(lines));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text,
            "В названиях есть байты, которых нет в кодировке Windows-1251; они показаны как «\uFFFD», "
            "и таблица не сохранится, пока их не исправить:\n"
            "строка 1, позиция 1, запись 1, Предприятие: «\uFFFD0»\n"
            "строка 2, позиция 27, запись 2, Месторождение: «\uFFFD1»\n"
            "строка 3, позиция 53, запись 3, Пласт: «\uFFFD2»\n"
            "строка 4, позиция 1, запись 4, Предприятие: «\uFFFD3»\n"
            "строка 5, позиция 27, запись 5, Месторождение: «\uFFFD4»\n"
            "и ещё 1");
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONWARNING);
  EXPECT_EQ(Cell(3, 3), "\uFFFD2") << "the grid shows the byte as no character";
  boxes.Shown.clear();
  Stop();

  // The literals go in without Cp1251(), so the fields hold UTF-8 bytes, as after saving the table
  // in another editor.
  lines = GoodLines(2);
  for (std::string &line : lines)
    line = WithField(WithField(WithField(line, 1, "Запад"), 2, "Поле"), 3, "БВ8");
  Start(JoinLines(lines));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Похоже, файл сохранён в кодировке UTF-8, а не Windows-1251");
  // Each Cyrillic letter is two bytes in UTF-8 and so becomes two characters here; the digit 8 is
  // one byte in both and stays.
  EXPECT_EQ(Cell(3, 1), "Р‘Р’8") << "shown as Windows-1251, as read";
}

// Whatever start-up has to tell comes in one box, in the order: the load
// error, the numbers, the texts, UTF-8.
TEST_F(WindowTest, StartupBoxTellsEverythingInOneBoxInOrder) {
  std::vector<std::string> lines = GoodLines(3);
  // Two findings in one record, together with the short line below, give the box three kinds of
  // things to tell.
  lines[0] = WithField(WithField(lines[0], 3, "\x98"), 8, "750,5");
  lines[2] = "short";
  Start(JoinLines(lines));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  const TMessageBoxRequest &box = boxes.Shown[0];
  // Here the short line is the last one and has no CR, so it counts 5 characters.
  EXPECT_EQ(box.Text, "Файл " + Path() +
                          " прочитан не до конца: в строке 3 только 5 знаков, а нужно не меньше "
                          "148.\n\n"
                          "В файле " +
                          Path() +
                          " есть числа не в формате файла; они прочитаны так:\n"
                          "строка 1, позиция 97: «750,5» прочитано как 750\n"
                          "Сохранить запишет прочитанные значения.\n\n"
                          "В названиях есть байты, которых нет в кодировке Windows-1251; они "
                          "показаны как «\uFFFD», и таблица не сохранится, пока их не исправить:\n"
                          "строка 1, позиция 53, запись 1, Пласт: «\uFFFD»");
  // The other two findings alone would bring the warning icon; together with a load error the stop
  // icon wins.
  EXPECT_EQ(box.Flags, MB_OK | MB_ICONSTOP) << "a load that stopped is an error";
  EXPECT_EQ(box.Caption, "window_tests");
  EXPECT_EQ(form->Table.RecordCount, 2);
}

TEST_F(WindowTest, StartupBoxWritesTheValueReadWithTheRegionalMark) {
  const char32_t old = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = U',';
  // The comma is the regional mark, yet in the file it still ends the number: only the value read
  // is written with the region's mark.
  Start(WithField(GoodLines(1)[0], 5, "86,50"));
  Stop();
  Start(WithField(GoodLines(1)[0], 5, "86.5x"));
  // Put back before the first ASSERT, which would leave the test and keep the comma for the tests
  // after it.
  FormatSettings.DecimalSeparator = old;
  // The recorder is not cleared between the two starts, so it holds one box from each.
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_NE(boxes.Shown[0].Text.find("«86,50» прочитано как 86\n"), std::string::npos);
  EXPECT_NE(boxes.Shown[1].Text.find("«86.5x» прочитано как 86,5\n"), std::string::npos)
      << boxes.Shown[1].Text;
}

// What a save of the table would meet is told at start, after the load's
// own box: a link that a save would refuse, and copies that interrupted
// rewrites in place left.
// The name that the copy of a rewrite in place of the table at path gets.
std::string CopyName(const std::string &path, const char *when) {
  // Only slashes are replaced, which makes a whole path usable as one file name. The table
  // /a/plast.bdf gets %2Fa%2Fplast.bdf, then @, the time and .bdf.
  std::string encoded;
  for (char c : path)
    encoded += c == '/' ? std::string("%2F") : std::string(1, c);
  return encoded + "@" + when + ".bdf";
}

TEST_F(WindowTest, StartTellsOfARefusedLinkAndOfLeftCopies) {
  ScopedStateHome state;
  std::filesystem::create_directory(dir / "other");
  // The short third line causes a load error as well, so the order of the two messages in the box
  // can be checked.
  WriteBytes(dir / "other/table.bdf", GoodFile(2) + "\r\nshort");
  ASSERT_EQ(::symlink("other/table.bdf", Path().c_str()), 0);
  std::filesystem::create_directories(state.Copies());
  // Copies are named after the file the link leads to, not after the link. One is put here
  // although the link is refused, and the box must still end with the words about the link.
  const std::string copy =
      state.Copies() + "/" + CopyName(dir / "other/table.bdf", "2024-06-11_10-20-30");
  WriteBytes(copy, GoodFile(3));
  StartHere(dir.Path());
  ASSERT_EQ(boxes.Shown.size(), 1u) << "everything start-up tells is in one box";
  const std::string &told = boxes.Shown[0].Text;
  const std::string link = "\n\nФайл " + Path() + " — ссылка на " + dir / "other/table.bdf" +
                           ", запись через неё запрещена: сохранить правки этой "
                           "таблицы не удастся.";
  EXPECT_TRUE(told.starts_with("Файл " + Path() + " прочитан не до конца")) << told;
  EXPECT_TRUE(told.ends_with(link)) << "the link after the load error: " << told;
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(form->Table.RecordCount, 2) << "the table is shown all the same";
  Stop();

  // A link the rule allows: the copies of its target are told.
  boxes.Shown.clear();
  ::unlink(Path().c_str());
  // The target now has the link's own name, plast.bdf, and that is what makes the link allowed.
  std::filesystem::rename(dir / "other/table.bdf", dir / "other/plast.bdf");
  WriteBytes(dir / "other/plast.bdf", GoodFile(2));
  ASSERT_EQ(::symlink("other/plast.bdf", Path().c_str()), 0);
  // The copy made for table.bdf still lies in the same directory. The box must name this one
  // alone, so copies are matched by the path in their names.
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
  // A directory with the table's name exists but cannot be read as a file, and this does not
  // depend on permissions.
  std::filesystem::create_directory(dir / "plast.bdf");
  StartHere(dir.Path());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_NE(boxes.Shown[0].Text.find("Не удалось прочитать файл " + Path()), std::string::npos);
  EXPECT_EQ(form->StringGrid1->RowCount, 1);
  EXPECT_TRUE(form->Visible());
}

TEST_F(WindowTest, UnusableDataFilePathEndsTheProgram) {
  std::string deep = dir.Path();
  // Grows by ten characters a step until the path has at least 300, well past the limit of 259,
  // while each single name stays short enough for the file system.
  while (deep.size() < 300)
    deep += "/directory";
  std::filesystem::create_directories(deep);
  StartHere(deep);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_NE(boxes.Shown[0].Text.find("длиннее 259 знаков"), std::string::npos);
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(ExitCode, 1) << "a script sees the failure";
  // ExitCode is global, so a 1 left here would outlive the test.
  ExitCode = 0;
  // Because the form stays hidden, StartHere() does not wait for it to be exposed; a wait would
  // fail here.
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->Table.RecordCount, 0);
  EXPECT_FALSE(Exists(deep + "/plast.bdf"));
}

TEST_F(WindowTest, FillGridTrimsTextsAndWritesOnlyRecordRows) {
  Start(std::nullopt);
  // A reference to the form's own table, so the records put in below are what FillGrid() reads.
  FluidTable &table = form->Table;
  PutGoodRecord(table, 0);
  PutGoodRecord(table, 1);
  // strcpy() does not check the room: the text and its closing zero must fit the array of the
  // field.
  std::strcpy(table.Enterprise[0], Cp1251("   Нижне Вартовское  ").c_str());
  // The literal is in two parts because \x takes as many hex digits as follow: written as one, A
  // and B would become part of the number.
  std::strcpy(table.Formation[0], "\t\x01" "AB 1");
  // Seventeen significant digits, of which the grid shows fifteen: ...1234567 is rounded to
  // ...12346.
  table.Pg[1] = 1.2345678901234567;
  table.Ym[1] = 0.00001;
  // The header, two records and one spare row. The values put in the spare row and in the header
  // show whether FillGrid() goes beyond the records.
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

  // With no records the loop over rows must not run at all, so even row 1, filled just before,
  // keeps what was put there.
  table.RecordCount = 0;
  form->StringGrid1->Cells[1][1] = "stays";
  FillGrid(*form);
  EXPECT_EQ(Cell(1, 1), "stays") << "an empty table writes no cell";
}

TEST_F(WindowTest, FillGridUsesTheRegionalSeparator) {
  const char32_t old = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = U',';
  Start(GoodFile(1));
  // The cells are texts written during Start(), so the mark can go back before they are checked,
  // and no failed check leaves it changed.
  FormatSettings.DecimalSeparator = old;
  EXPECT_EQ(Cell(7, 1), "850,5");
  EXPECT_EQ(Cell(4, 1), "20");
  EXPECT_EQ(Cell(13, 1), "1,25");
}

TEST_F(WindowUnderRussianLocale, ShowsCommasAndReadsTheFileRight) {
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  // Without this the test could pass with the C locale and prove nothing, so it stops if the
  // decimal mark is not the comma.
  ASSERT_STREQ(probe, "1,5") << "the toolkit did not switch the C library's locale";
  Start(GoodFile(1));
  EXPECT_EQ(Cell(7, 1), "850,5");
  EXPECT_EQ(Cell(13, 1), "1,25");
  // The file writes 850.5 with a point. A reader that followed the C library's locale would stop
  // there and give 850, so the value in the table is checked as well as the text in the cell.
  EXPECT_EQ(form->Table.PCY[0], 850.5);
  EXPECT_TRUE(boxes.Shown.empty());
}

} // namespace

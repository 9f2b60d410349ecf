// Справка: F1 in the window, and the page it shows.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

#include <iterator>

#include "FluidHelp.h"
#include "GridTexts.h"
#include "HelpPage.h"
#include "QtInput.h"
#include "RecordChecks.h"
#include "Settings.h"
#include "WindowFixture.h"

namespace {

class HelpTest : public WindowTest {
protected:
  // The cast is unchecked: it holds only while the help window's native widget is a QTextBrowser.
  QTextBrowser *Browser() { return static_cast<QTextBrowser *>(form->HelpWindow1->Native()); }
  // Returns the line at the top of the help window's visible page.
  std::string TopLine() {
    // Events still waiting may lay out or scroll the page, so they run before the top position is
    // read.
    Application->ProcessMessages();
    return Browser()->cursorForPosition(QPoint(4, 4)).block().text().toStdString();
  }
  // Sends F1 to whatever widget has the focus, so the caller first puts the focus where the key
  // should start from. Once the help is open the focus may be in it, and a second F1 for the grid
  // needs ActivateMainWindow first.
  void PressF1() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    Application->ProcessMessages();
  }
  // A failed ASSERT_TRUE leaves only this helper, not the test that called it. The test goes on,
  // and its later checks show the effect.
  void ActivateMainWindow() {
    form->Native()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Native()));
  }
};

struct F1Case {
  int Column;
  const char *Anchor;
  const char *TopLine;
};

// F1 in a cell takes its help section from the cell's column: column 7 gives the anchor PCY and
// the heading "7. PCY, кг/куб.м" at the top. The help must also leave the cell's text alone and
// block nothing.
TEST_F(HelpTest, F1OnAColumnOpensTheHelpAtItsSection) {
  const F1Case cases[] = {
      {1, "Enterprise", "1. Предприятие"},
      {7, "PCY", "7. PCY, кг/куб.м"},
      {15, "Ya", "15. Ya, %"}, // the last column
  };
  for (const F1Case &c : cases) {
    // Each case starts the window anew, so a visible help window is the work of this case's F1 and
    // not left over from the case before.
    Start(GoodFile(2));
    const String before = Cell(c.Column, 2);
    ASSERT_NE(ClickCell(form->StringGrid1, c.Column, 2), nullptr) << c.Column;
    PressF1();
    ASSERT_TRUE(form->HelpWindow1->Visible()) << c.Column;
    EXPECT_EQ(Browser()->windowTitle().toStdString(), "Справка");
    EXPECT_EQ(form->HelpWindow1->Anchor(), c.Anchor);
    EXPECT_EQ(TopLine(), c.TopLine);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "not modal";
    EXPECT_EQ(Browser()->windowModality(), Qt::NonModal);
    EXPECT_TRUE(boxes.Shown.empty());
    EXPECT_EQ(Cell(c.Column, 2), before) << "F1 types nothing into the cell";
    Stop();
  }
}

// With the focus on a button, the section still comes from the grid's current column: 9 at first,
// then 14. The second F1 must scroll the window already open and not make another.
TEST_F(HelpTest, F1FromAButtonOpensAtTheGridsColumnAndStaysOneWindow) {
  Start(GoodFile(2));
  ClickCell(form->StringGrid1, 9, 1);
  form->Button1->SetFocus();
  Application->ProcessMessages();
  PressF1();
  ASSERT_TRUE(form->HelpWindow1->Visible());
  EXPECT_EQ(TopLine(), "9. MunCY, мПа*с");
  // Kept to compare after the second F1: the same pointer means the native window was reused.
  QWidget *window = form->HelpWindow1->Native();

  ActivateMainWindow();
  ClickCell(form->StringGrid1, 14, 2);
  PressF1();
  EXPECT_EQ(form->HelpWindow1->Native(), window);
  EXPECT_EQ(TopLine(), "14. Ym, %");
  int shown = 0;
  // Hidden windows and those with another title add 0. The sum is therefore the number of help
  // windows the user sees, which a second window would make 2.
  for (QWidget *widget : QApplication::topLevelWidgets())
    shown += widget->isVisible() && widget->windowTitle() == "Справка";
  EXPECT_EQ(shown, 1);

  QTest::keyClick(Browser(), Qt::Key_Escape);
  EXPECT_FALSE(form->HelpWindow1->Visible());
  EXPECT_TRUE(form->Visible());
}

// Without a record there is no cell to take a column from, so the anchor stays empty and the page
// stands unscrolled at its title.
TEST_F(HelpTest, F1WithNoRecordsOpensAtTheTop) {
  Start(std::nullopt);
  PressF1();
  ASSERT_TRUE(form->HelpWindow1->Visible());
  EXPECT_EQ(form->HelpWindow1->Anchor(), "");
  EXPECT_EQ(Browser()->verticalScrollBar()->value(), 0);
  EXPECT_EQ(TopLine(), "Справка");
}

TEST_F(HelpTest, EveryLinkOfTheContentsLeadsToItsSection) {
  Start(GoodFile(1));
  PressF1();
  const std::string page = HelpPage(*form);
  std::vector<std::string> anchors;
  // The field sections use the fields' own names as anchors, so a field added to FluidFields is
  // checked here without a change. The sections on working with the program have fixed anchors,
  // listed below.
  for (const FluidField &field : FluidFields)
    anchors.push_back(field.Name);
  for (const char *anchor :
       {"file", "keys", "save", "delete", "new", "close", "data", "widths", "notes", "graph"})
    anchors.push_back(anchor);
  for (const std::string &anchor : anchors) {
    EXPECT_NE(page.find("<li><a href=\"#" + anchor + "\">"), std::string::npos) << anchor;
    // The signal is emitted directly, without a mouse click, so the test does not depend on where
    // the link is drawn. It checks the window's answer to the signal, while the search above
    // checks that the link is on the page.
    emit Browser()->anchorClicked(QUrl(QString::fromStdString("#" + anchor)));
    Application->ProcessMessages();
    EXPECT_EQ(form->HelpWindow1->Anchor(), anchor);
    EXPECT_GT(Browser()->verticalScrollBar()->value(), 0) << anchor << " is below the contents";
  }
}

struct KeysCase {
  int Column;
  const char *Keys;
};

TEST_F(HelpTest, SaysWhichKeysEachColumnTakes) {
  Start(std::nullopt);
  // The expected texts hold for the point as separator, where a typed comma becomes a point. With
  // another separator the wording changes; the test under the Russian locale at the end covers the
  // comma.
  if (FormatSettings.DecimalSeparator != U'.')
    GTEST_SKIP() << "the point is the regional separator here";
  const char *const unsigned_ =
      "цифры 0–9, точка «.», запятая «,» (набирается как «.»), Backspace; другие знаки не вводятся";
  const char *const signed_ = "цифры 0–9, точка «.», запятая «,» (набирается как «.»), минус «-», "
                              "Backspace; другие знаки не вводятся";
  const KeysCase cases[] = {
      {1, "любые знаки; в поле помещается 25 знаков"},
      {2, "любые знаки; в поле помещается 25 знаков"},
      {3, "любые знаки; в поле помещается 15 знаков"},
      {4, unsigned_}, {5, unsigned_}, {6, unsigned_}, {7, unsigned_},
      {8, signed_},   {9, signed_},   {10, signed_},  {11, signed_},
      {12, unsigned_}, {13, unsigned_}, {14, unsigned_}, {15, unsigned_},
  };
  const std::string page = HelpPage(*form);
  for (const KeysCase &c : cases) {
    EXPECT_EQ(AdmittedKeys(*form, c.Column), c.Keys) << c.Column;
    const std::string name = FieldOfColumn(c.Column).Name;
    const std::size_t section = page.find("<a name=\"" + name + "\">");
    const std::size_t note = page.find("<p><b>Клавиши:</b> " + HtmlText(c.Keys) + ".</p>", section);
    // A missing section or note gives npos, the largest value, which is less than nothing, so the
    // check fails as it should. For a section with no heading after it the bound itself is npos,
    // and a note that was found passes.
    EXPECT_LT(note, page.find("<h2>", section + 1)) << "the keys stand in " << name << "'s section";
  }
}

// A window whose signed filter takes the plus too, as a derived class may.
class PlusForm : public TFormNas {
public:
  using TFormNas::TFormNas;
  // A plus returns with Key unchanged, which admits it; any other character gets the base filter's
  // verdict.
  void FilterSignedKey(char32_t &Key) override {
    if (Key != U'+')
      TFormNas::FilterSignedKey(Key);
  }
};

// The help must learn the keys by asking the form's filters. The override reaches column 9, which
// takes signed numbers, but not column 5, which takes unsigned ones, and the plain form does not
// name the plus at all.
TEST_F(HelpTest, TheKeysComeFromTheFiltersThemselves) {
  Start(std::nullopt);
  PlusForm plus(nullptr);
  EXPECT_NE(AdmittedKeys(plus, 9).find("плюс «+»"), std::string::npos);
  EXPECT_EQ(AdmittedKeys(plus, 5).find("плюс"), std::string::npos);
  EXPECT_EQ(AdmittedKeys(*form, 9).find("плюс"), std::string::npos);
}

TEST_F(HelpTest, TellsHowToWorkWithTheProgramsOwnTexts) {
  Start(GoodFile(1));
  const std::string page = HelpPage(*form);
  // Texts taken from the program's own constants follow a change of those constants, so the page
  // cannot quote an outdated message. The literal phrases hold the page's own wording and must be
  // changed together with it.
  const std::string expected[] = {
      HtmlText(DataFilePath),
      HtmlText(SettingsFileName()),
      HtmlText(SelectRecordToDelete),
      HtmlText(TooManyRecordsWarning),
      "«" + std::string(WarningCaption) + "»",
      "шаги проверки с 1 по " + std::to_string(std::size(CheckSteps)),
      "plast.bdf.bak",
      "каждый столбец снова по ширине своего заголовка, но не уже 47 пикселей",
      "кнопки остаются у нижнего края",
      "Закрыть</b> закрывает программу",
      HtmlText(SaveChangesQuestion),
      "<b>Ctrl+Z</b>",
      "Удалить запись</b> без вопроса удаляет запись, выбранную последней",
      "Если с начала работы не выбрана ни одна запись, появляется предупреждение «",
      "предупреждение называет ту запись, её номер и названия, и столбец",
      "в каталоге таблицы: в том, что назван в командной строке (<b>plastedit КАТАЛОГ</b>)",
      "PCY 700.04 записывается как 700 и не проходит шаг 8",
      "После сохранения в каждой ячейке чисел стоит записанное значение",
      "заголовок окна кончается словами «(только чтение)»",
      "<b>Записать</b> записывает таблицу поверх него",
      "<b>Перечитать</b> читает таблицу из файла заново",
      "но <b>Ctrl+Z</b> возвращает их",
      "<b>Отмена</b> и Esc ничего не записывают",
      "Тот же вопрос задают Удалить запись и Ctrl+Z после удаления",
      "похож на сохранённый в UTF-8",
      "<b>Tab</b>",
      "<b>Enter</b>",
      "<b>Ctrl+S</b> сохраняет таблицу, как кнопка Сохранить",
      "<b>Ctrl+N</b> добавляет запись, как кнопка Новый",
      "<b>Ctrl+Delete</b> удаляет запись, на которой стоит курсор, как кнопка Удалить запись",
  };
  for (const std::string &text : expected)
    EXPECT_NE(page.find(text), std::string::npos) << text;
  EXPECT_EQ(page.find("курсор не стоит ни на одной записи"), std::string::npos);
  EXPECT_EQ(page.find("в папке, из которой её запустили"), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos) << "no remote resource";
  EXPECT_EQ(page.find("<img"), std::string::npos);
}

struct MoveCase {
  int FromCol, FromRow;
  Qt::Key Key;
  int ToCol, ToRow;
};

// With two records the cells run from 1,1 to 15,2. Tab from 15,1 goes on to 1,2 and from 15,2
// wraps to 1,1; Shift+Tab from 1,1 wraps back to 15,2. The page's sentences are checked after the
// moves, so that text and behavior change together.
TEST_F(HelpTest, TabAndEnterDoWhatTheHelpSays) {
  Start(GoodFile(2));
  const MoveCase cases[] = {
      {3, 1, Qt::Key_Tab, 4, 1},     {15, 1, Qt::Key_Tab, 1, 2},    {15, 2, Qt::Key_Tab, 1, 1},
      {2, 1, Qt::Key_Backtab, 1, 1}, {1, 1, Qt::Key_Backtab, 15, 2},
      {2, 1, Qt::Key_Return, 2, 1},  {5, 2, Qt::Key_Return, 5, 2},
  };
  for (const MoveCase &c : cases) {
    ASSERT_NE(ClickCell(form->StringGrid1, c.FromCol, c.FromRow), nullptr);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so the simulated key
    // carries both.
    QTest::keyClick(QApplication::focusWidget(), c.Key,
                    c.Key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    Application->ProcessMessages();
    EXPECT_EQ(form->StringGrid1->Col, c.ToCol) << c.FromCol << "," << c.FromRow << " " << c.Key;
    EXPECT_EQ(form->StringGrid1->Row, c.ToRow) << c.FromCol << "," << c.FromRow << " " << c.Key;
    EXPECT_TRUE(form->StringGrid1->Focused()) << "the cursor stays in the grid";
  }
  const std::string page = HelpPage(*form);
  EXPECT_NE(page.find("из последней ячейки таблицы — в первую"), std::string::npos);
  EXPECT_NE(page.find("Из таблицы Tab не уходит"), std::string::npos);
  EXPECT_NE(page.find("<b>Enter</b> оставляет курсор в той же ячейке"), std::string::npos);
}

TEST(HelpUnderRussianLocale, WritesBoundsAndKeysWithTheComma) {
  if (std::getenv("PLASTEDIT_EXPECT_SEPARATOR") == nullptr)
    GTEST_SKIP() << "runs under ru_RU.UTF-8 from its own ctest entry";
  // Declared before the form, so it is in place when the form is built and goes only after the
  // form is destroyed. This test has no fixture to do that for it.
  ScopedConfigHome config;
  TFormNas form(nullptr);
  const std::string page = HelpPage(form);
  EXPECT_NE(page.find("0,5 &lt; Pg &lt; 100"), std::string::npos);
  EXPECT_NE(page.find("0,1 &lt; MunCY &lt; 1000"), std::string::npos);
  EXPECT_NE(page.find("разделителем ваших региональных настроек, «,»"), std::string::npos);
  // The mirror of the texts above: with the comma as separator it is the typed point that is
  // replaced.
  EXPECT_EQ(AdmittedKeys(form, 5),
            "цифры 0–9, точка «.» (набирается как «,»), запятая «,», Backspace; другие знаки не "
            "вводятся");
}

} // namespace

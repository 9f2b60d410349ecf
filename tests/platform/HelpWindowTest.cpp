// The help window and the form's F1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QUrl>

#include "BoxRecorder.h"
#include "Forms.h"
#include "HelpWindow.h"
#include "StdCtrls.h"
#include "QtInput.h"

namespace {

// A page long enough that every section can come to the top.
String LongPage() {
  String page = "<html><body>";
  for (const char *name : {"one", "two", "three"}) {
    page += String("<h2><a name=\"") + name + "\">Section " + name + "</a></h2>";
    for (int i = 0; i < 60; ++i)
      page += "<p>text of " + String(name) + " " + std::to_string(i) + "</p>";
  }
  // The tail holds one link to a section of this page, and a link and an image that point to a
  // file outside it.
  return page + "<p><a href=\"#two\">to two</a></p><p><a href=\"file:///etc/hostname\">out</a></p>"
                "<img src=\"file:///etc/hostname\"></body></html>";
}

// Every test starts with the form shown and active and the help window made but not yet opened; a
// test opens it through ShowAt or through the form's OnHelp.
class HelpWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->ClientWidth = 300;
    form->ClientHeight = 200;
    button = new TButton(form);
    button->SetBounds(10, 10, 80, 20);
    button->TabOrder = 0;
    grid = new TStringGrid(form);
    grid->SetBounds(10, 40, 280, 150);
    // With goAlwaysShowEditor, focus given to the grid lands in a cell editor, which the F1 test
    // needs to find as a QLineEdit.
    grid->Options = TGridOptions{goEditing, goAlwaysShowEditor};
    grid->TabOrder = 1;
    help = new THelpWindow(form);
    help->Caption = "Справка";
    help->Page = LongPage();
    // The handler records the sender and opens "two", so a test can count the calls and also see
    // from the page that this handler ran.
    form->OnHelp = [this](TObject *sender) {
      helpSenders.push_back(sender);
      help->ShowAt("two");
    };
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Native()));
    ActivateForm();
  }
  // The button, the grid and the help window were created with the form as their owner, so only
  // the form is deleted here.
  void TearDown() override { delete form; }

  void ActivateForm() {
    form->Native()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Native()));
  }
  // The cast is unchecked and holds only as long as the help window's native widget is a
  // QTextBrowser.
  QTextBrowser *Browser() { return static_cast<QTextBrowser *>(help->Native()); }
  // Returns the text of the line at the top of the visible page.
  std::string TopLine() {
    // Pending events run first, so that a scroll or layout still in the queue is done before the
    // position is read.
    Application->ProcessMessages();
    // The point lies just inside the corner of the viewport, and block() widens the hit to its
    // whole paragraph, such as "Section three".
    return Browser()->cursorForPosition(QPoint(4, 4)).block().text().toStdString();
  }

  TForm *form = nullptr;
  TButton *button = nullptr;
  TStringGrid *grid = nullptr;
  THelpWindow *help = nullptr;
  // Holds one entry per call of the handler set in SetUp; a test that replaces OnHelp leaves it
  // empty.
  std::vector<TObject *> helpSenders;
};

TEST_F(HelpWindowTest, ShowsTheSectionOfAnAnchorAtTheTop) {
  help->ShowAt("three");
  EXPECT_TRUE(help->Visible());
  EXPECT_EQ(Browser()->windowTitle().toStdString(), "Справка");
  EXPECT_TRUE(Browser()->isWindow());
  // The form must stay usable while the help is open, so neither the window itself nor the
  // application may be modal.
  EXPECT_EQ(Browser()->windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(TopLine(), "Section three");
  EXPECT_EQ(help->Anchor(), "three");
  // The second jump goes backwards, from the last section to the first.
  help->ShowAt("one");
  EXPECT_EQ(TopLine(), "Section one");
}

TEST_F(HelpWindowTest, AnEmptyOrUnknownAnchorShowsTheTop) {
  help->ShowAt("three");
  // The page must have left the top first, or the zeros checked below would prove nothing.
  ASSERT_GT(Browser()->verticalScrollBar()->value(), 0);
  help->ShowAt("nowhere");
  EXPECT_EQ(Browser()->verticalScrollBar()->value(), 0);
  help->ShowAt("two");
  help->ShowAt("");
  EXPECT_EQ(Browser()->verticalScrollBar()->value(), 0);
  EXPECT_EQ(TopLine(), "Section one");
}

TEST_F(HelpWindowTest, IsOneWindowWhateverTheCalls) {
  help->ShowAt("one");
  QWidget *first = help->Native();
  // Counted after the first ShowAt, so a window made by that first call is already included.
  const auto windows = QApplication::topLevelWidgets().size();
  help->ShowAt("three");
  help->ShowAt("two");
  EXPECT_EQ(help->Native(), first);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
  // Counts visible windows by title: each match adds 1, and a hidden one adds 0.
  int shown = 0;
  for (QWidget *widget : QApplication::topLevelWidgets())
    shown += widget->isVisible() && widget->windowTitle() == "Справка";
  EXPECT_EQ(shown, 1);
}

TEST_F(HelpWindowTest, EscClosesIt) {
  help->ShowAt("one");
  ASSERT_TRUE(help->Visible());
  QTest::keyClick(Browser(), Qt::Key_Escape);
  EXPECT_FALSE(help->Visible());
  EXPECT_TRUE(form->Visible()) << "the main window stays";
  // Closing must leave the window able to show again, whether by Esc or by Close.
  help->ShowAt("two");
  EXPECT_TRUE(help->Visible()) << "and it opens again";
  help->Close();
  EXPECT_FALSE(help->Visible());
}

TEST_F(HelpWindowTest, FollowsOnlyLinksWithinThePage) {
  help->ShowAt("one");
  const QString text = Browser()->toPlainText();
  // The signal is emitted directly, so the test needs no link scrolled into view and clicked.
  emit Browser()->anchorClicked(QUrl("#two"));
  EXPECT_EQ(TopLine(), "Section two");
  EXPECT_EQ(help->Anchor(), "two");
  // Both addresses end in "#three", a section this page has. A handler that looked at the fragment
  // alone would jump there, so staying at "Section two" shows that the rest of the address counts.
  emit Browser()->anchorClicked(QUrl("file:///etc/hostname#three"));
  emit Browser()->anchorClicked(QUrl("http://example.invalid/#three"));
  EXPECT_EQ(TopLine(), "Section two");
  EXPECT_EQ(Browser()->toPlainText(), text) << "no other page was loaded";
  // The browser's source stays empty because the page is given as text; loading a document by
  // address would set it.
  EXPECT_TRUE(Browser()->source().isEmpty());
  EXPECT_FALSE(Browser()->openExternalLinks());
}

TEST_F(HelpWindowTest, ChangingThePageShowsTheNewOne) {
  help->ShowAt("one");
  // The page is replaced while the window is already open on the old one.
  help->Page = "<p><a name=\"x\">Only this</a></p>";
  help->ShowAt("x");
  EXPECT_EQ(Browser()->toPlainText().toStdString(), "Only this");
  EXPECT_EQ(String(help->Page), "<p><a name=\"x\">Only this</a></p>");
}

TEST_F(HelpWindowTest, F1AnywhereInTheFormRaisesOnHelpOnce) {
  button->SetFocus();
  Application->ProcessMessages();
  // The key goes to the focused child, not to the form, so it has to find its way up; the sender
  // must still be the form.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  ASSERT_EQ(helpSenders.size(), 1u);
  EXPECT_EQ(helpSenders[0], form);
  EXPECT_TRUE(help->Visible());
  EXPECT_EQ(TopLine(), "Section two");

  // The help window is closed and the form made active again, so that focusWidget() below finds
  // the grid's editor.
  help->Close();
  ActivateForm();
  grid->SetFocus();
  Application->ProcessMessages();
  QWidget *editor = QApplication::focusWidget();
  ASSERT_NE(qobject_cast<QLineEdit *>(editor), nullptr) << "the grid's cell editor has the focus";
  QTest::keyClick(editor, Qt::Key_F1);
  // One call from the button and one from the editor make 2; a 3 would mean that a single press
  // was handled twice.
  EXPECT_EQ(helpSenders.size(), 2u);
  EXPECT_EQ(static_cast<QLineEdit *>(editor)->text(), "") << "F1 types nothing";
}

TEST_F(HelpWindowTest, F1WithoutAHandlerDoesNothing) {
  form->OnHelp = nullptr;
  BoxRecorder boxes;
  button->SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  // Anything the key press left in the queue runs before the checks that nothing appeared.
  Application->ProcessMessages();
  EXPECT_FALSE(help->Visible());
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(HelpWindowTest, AFailureInOnHelpGoesToTheErrorBox) {
  // The exception must not escape from the key event: it ends as one box, and its text "no help"
  // gains a full stop there.
  form->OnHelp = [](TObject *) { throw Exception("no help"); };
  BoxRecorder boxes;
  button->SetFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "no help.");
}

} // namespace

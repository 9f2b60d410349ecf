// The application object: hints, the error box, buttons and form showing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QTimer>
#include <QHelpEvent>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include "AppEvnts.h"
#include "BoxRecorder.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "Grids.h"
#include "QtInput.h"
#include "StdCtrls.h"

namespace {

class FormTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->ClientWidth = 400;
    form->ClientHeight = 300;
    grid = new TStringGrid(form);
    grid->SetBounds(0, 0, 400, 200);
    grid->TabOrder = 1;
    button = new TButton(form);
    button->SetBounds(10, 250, 80, 20);
    button->Caption = "Press";
    button->TabOrder = 0;
    events = new TApplicationEvents(form);
    events->OnHint = [this](TObject *) { hints.push_back(Application->Hint()); };
  }
  void TearDown() override { delete form; }
  void ShowForm() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Native()));
    form->Native()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Native()));
  }
  void Hover(QWidget *widget) {
    QTest::mouseMove(widget, widget->rect().center());
    Application->ProcessMessages();
  }

  TForm *form = nullptr;
  TStringGrid *grid = nullptr;
  TButton *button = nullptr;
  TApplicationEvents *events = nullptr;
  std::vector<String> hints;
};

TEST_F(FormTest, ShowEventRunsBeforeTheWindowIsVisible) {
  bool visibleDuringShow = true;
  form->OnShow = [&](TObject *) { visibleDuringShow = form->Visible(); };
  ShowForm();
  EXPECT_FALSE(visibleDuringShow);
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(button->Focused()) << "the first control in tab order gets the focus";
}

TEST_F(FormTest, TerminateDuringShowKeepsTheWindowHidden) {
  form->OnShow = [](TObject *) { Application->Terminate(); };
  form->Show();
  EXPECT_FALSE(form->Visible());
  Application->Initialize(); // lets the other tests run their forms
}

TEST_F(FormTest, SpaceAndEnterPressAFocusedButton) {
  int clicks = 0;
  button->OnClick = [&](TObject *) { ++clicks; };
  ShowForm();
  button->SetFocus();
  QTest::keyClick(button->Native(), Qt::Key_Space);
  QTest::keyClick(button->Native(), Qt::Key_Return);
  QTest::qWait(300); // a key press shows the button down for a moment
  EXPECT_EQ(clicks, 2);
  QTest::mouseClick(button->Native(), Qt::LeftButton);
  EXPECT_EQ(clicks, 3);
}

TEST_F(FormTest, FailureInAHandlerGoesToTheErrorBoxAndTheProgramGoesOn) {
  BoxRecorder boxes;
  button->OnClick = [](TObject *) { throw Exception("Nothing here"); };
  ShowForm();
  QTest::mouseClick(button->Native(), Qt::LeftButton);
  button->OnClick = [](TObject *) { throw 42; };
  QTest::mouseClick(button->Native(), Qt::LeftButton);
  ASSERT_EQ(boxes.Shown.size(), 2u);
  EXPECT_EQ(boxes.Shown[0].Text, "Nothing here.");
  EXPECT_EQ(boxes.Shown[0].Caption, Application->Title());
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(boxes.Shown[1].Text, "");
  EXPECT_TRUE(form->Visible());
}

TEST_F(FormTest, BoxesShowTheirTextAsPlainText) {
  ShowForm();
  const String text = "Файл /tmp/<b>x</b>/plast.bdf";
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    format = box->textFormat();
    box->accept();
  });
  EXPECT_EQ(Application->MessageBox(text, "Caption", MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown.toStdString(), text);
}

// The real box: its buttons in Russian, and the answer of the one pressed.
TEST_F(FormTest, MessageBoxOffersTheFlagsButtonsAndTellsWhichClosedIt) {
  struct Case {
    unsigned Flags;
    QStringList Buttons;
    QString Press; // a button's caption, or empty for Esc
    int Answer;
  } cases[] = {
      {MB_OK | MB_ICONWARNING, {"ОК"}, "ОК", IDOK},
      {MB_OK, {"ОК"}, "", IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, {"ОК", "Отмена"}, "ОК", IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, {"ОК", "Отмена"}, "Отмена", IDCANCEL},
      {MB_OKCANCEL, {"ОК", "Отмена"}, "", IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {"Да", "Нет"}, "Да", IDYES},
      {MB_YESNO, {"Да", "Нет"}, "Нет", IDNO},
      {MB_YESNO, {"Да", "Нет"}, "", IDNO},
  };
  ShowForm();
  for (const Case &c : cases) {
    QStringList seen;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); }));
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      icon = box->icon();
      for (QAbstractButton *b : box->buttons())
        seen << b->text();
      for (QAbstractButton *b : box->buttons())
        if (b->text() == c.Press)
          return b->click();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    const int answer = Application->MessageBox("Текст", "Заголовок", c.Flags);
    seen.sort();
    QStringList expected = c.Buttons;
    expected.sort();
    EXPECT_EQ(seen, expected) << c.Flags;
    EXPECT_EQ(answer, c.Answer) << c.Flags << " " << c.Press.toStdString();
    EXPECT_EQ(icon, (c.Flags & 0xF0) == MB_ICONQUESTION  ? QMessageBox::Question
                    : (c.Flags & 0xF0) == MB_ICONWARNING ? QMessageBox::Warning
                                                         : QMessageBox::NoIcon);
  }
}

TEST_F(FormTest, TitleIsTheProgramFileName) {
  EXPECT_EQ(Application->Title(), "platform_tests");
}

TEST_F(FormTest, ApplicationHintFollowsThePointer) {
  grid->Hint = "Grid hint";
  ShowForm();
  auto *view = static_cast<QTableWidget *>(grid->Native());
  Hover(view->viewport());
  EXPECT_EQ(Application->Hint(), "Grid hint");
  Hover(button->Native());
  EXPECT_EQ(Application->Hint(), "") << "a button without a hint, on a form without one";
  Hover(view->viewport());
  EXPECT_EQ(Application->Hint(), "Grid hint");
  EXPECT_EQ(hints, (std::vector<String>{"Grid hint", "", "Grid hint"}));
  grid->Hint = "Changed";
  Application->ProcessMessages();
  EXPECT_EQ(hints.back(), "Changed") << "a new hint under the pointer is taken at once";
}

TEST_F(FormTest, PopupHintShowsTheGridsOneHintEverywhereOnIt) {
  grid->Hint = "Column hint";
  ShowForm();
  auto *view = static_cast<QTableWidget *>(grid->Native());
  EXPECT_EQ(PopupHintAt(view->viewport(), {5, 5}), "") << "hints are off until ShowHint";
  grid->ShowHint = true;
  EXPECT_EQ(PopupHintAt(view->viewport(), {5, 5}), "Column hint");
  EXPECT_EQ(PopupHintAt(view->viewport(), {150, 60}), "Column hint");
  EXPECT_EQ(PopupHintAt(view->horizontalHeader()->viewport(), {20, 5}), "Column hint");
  EXPECT_EQ(PopupHintAt(button->Native(), {5, 5}), "");
}

TEST_F(FormTest, StatusBarHasOneSimplePanelAndNoGrip) {
  auto *bar = new TStatusBar(form);
  bar->SetBounds(0, 281, 400, 19);
  bar->SimplePanel = true;
  bar->SizeGrip = false;
  bar->SimpleText = "Текст";
  ShowForm();
  auto *native = static_cast<QStatusBar *>(bar->Native());
  EXPECT_FALSE(native->isSizeGripEnabled());
  EXPECT_EQ(String(bar->SimpleText), "Текст");
  EXPECT_EQ(native->geometry(), QRect(0, 281, 400, 19));
}

} // namespace

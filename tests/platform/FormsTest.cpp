// The application object and its forms: showing, the error box, the title
// and the popup hints.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include "BoxRecorder.h"
#include "FormFixture.h"
#include "Forms.h"
#include "QtInput.h"

namespace {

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

TEST_F(FormTest, TitleIsTheProgramFileName) {
  EXPECT_EQ(Application->Title(), "platform_tests");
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

TEST_F(FormTest, AFormThatAFormOwnsIsAWindowOfItsOwnThatGoesWithIt) {
  ShowForm();
  auto *owned = new TForm(form);
  owned->Caption = "График";
  owned->ClientWidth = 200;
  owned->ClientHeight = 100;
  auto *inside = new TButton(owned);
  inside->SetBounds(10, 10, 80, 20);
  inside->TabOrder = 0;
  owned->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(owned->Native()));
  EXPECT_TRUE(owned->Native()->isWindow());
  EXPECT_EQ(owned->Native()->parentWidget(), form->Native());
  EXPECT_TRUE(QTest::qWaitForWindowActive(owned->Native()));
  EXPECT_TRUE(inside->Focused());
  form->BringToFront();
  EXPECT_TRUE(QTest::qWaitForWindowActive(form->Native()));
  owned->BringToFront();
  EXPECT_TRUE(QTest::qWaitForWindowActive(owned->Native()));
  owned->Close();
  EXPECT_FALSE(owned->Visible());
  EXPECT_FALSE(Application->Terminated()) << "only the main window ends the program";
  EXPECT_TRUE(form->Visible());
  owned->Show();
  EXPECT_TRUE(owned->Visible()) << "shown again";
  QPointer<QWidget> window = owned->Native();
  delete form; // the owner takes it along
  form = nullptr;
  EXPECT_TRUE(window.isNull());
}

} // namespace

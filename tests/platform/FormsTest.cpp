// The application object and its forms: showing, the error box, the title
// and the popup hints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QWindow>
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

TEST_F(FormTest, CloseQueryDecidesWhetherTheWindowCloses) {
  BoxRecorder boxes;
  struct Case {
    const char *Name;
    bool Answer;
    bool Throws;
    bool Closes;
  } cases[] = {
      {"allowed", true, false, true},
      {"refused", false, false, false},
      {"the handler fails", true, true, false},
  };
  for (const Case &c : cases) {
    ShowForm();
    int asked = 0;
    form->OnCloseQuery = [&](TObject *sender, bool &canClose) {
      ++asked;
      EXPECT_EQ(sender, form);
      EXPECT_TRUE(canClose) << "closing is allowed unless the handler says otherwise";
      if (c.Throws)
        throw Exception("Сбой");
      canClose = c.Answer;
    };
    form->Close();
    Application->ProcessMessages();
    EXPECT_EQ(asked, 1) << c.Name;
    EXPECT_EQ(form->Visible(), !c.Closes) << c.Name;
    EXPECT_EQ(boxes.Shown.size(), c.Throws ? 1u : 0u) << c.Name << ": a failure is told";
    boxes.Shown.clear();
    // The window manager's close, as Alt+F4 and the close box send it.
    if (!c.Closes) {
      QCloseEvent event;
      QApplication::sendEvent(form->Native(), &event);
      EXPECT_EQ(asked, 2) << c.Name;
      EXPECT_FALSE(event.isAccepted()) << c.Name;
      boxes.Shown.clear();
    }
    form->OnCloseQuery = nullptr;
    form->Close();
    EXPECT_FALSE(form->Visible());
  }
  Application->Initialize(); // closing the main window terminated the run
}

TEST_F(FormTest, ModifiedShowsTheSignWhereTheCaptionMarksIt) {
  ShowForm();
  struct Case {
    String Text;
    bool Modified;
    const char *Shown;
  } cases[] = {
      {"Таблица — /data/plast.bdf[*]", false, "Таблица — /data/plast.bdf"},
      {"Таблица — /data/plast.bdf[*]", true, "Таблица — /data/plast.bdf*"},
      {"Т — " + CaptionLiteral("/a[*]b/plast.bdf") + "[*]", true, "Т — /a[*]b/plast.bdf*"},
      {"Т — " + CaptionLiteral("/a[*]b/plast.bdf") + "[*] (только чтение)", false,
       "Т — /a[*]b/plast.bdf (только чтение)"},
      {CaptionLiteral("[*][*]x"), true, "[*][*]x"},
  };
  for (const Case &c : cases) {
    form->Caption = c.Text;
    form->Modified = c.Modified;
    EXPECT_EQ(form->Modified, c.Modified);
    EXPECT_EQ(String(form->Caption), c.Text);
    EXPECT_EQ(form->Native()->windowHandle()->title().toStdString(), c.Shown) << c.Text;
  }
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

} // namespace

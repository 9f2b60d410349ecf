// The application object and its forms: showing, the error box, the title
// and the popup hints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QWindow>
#include <QScreen>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "BoxRecorder.h"
#include "FormFixture.h"
#include "Forms.h"
#include "QtInput.h"
#include "Settings.h"
#include "TestFiles.h"

namespace {

// Drives a real TForm through Qt and checks what a user would meet: the order of showing, the
// error box, the question before closing, the marks in the title, popup hints, the kept window
// place and windows owned by other windows. Tests on the shared fixture begin with a hidden form
// and call ShowForm when they need an active window. KeptGeometryTest opens and closes a form of
// its own instead, with settings under a scoped directory, so that a second Open plays the next
// start of the program. Terminating changes the global Application, which is why two tests end
// with Initialize.
TEST_F(FormTest, ShowEventRunsBeforeTheWindowIsVisible) {
  // Starts as true, so the check below fails also when OnShow never runs.
  bool visibleDuringShow = true;
  form->OnShow = [&](TObject *) { visibleDuringShow = form->Visible(); };
  ShowForm();
  EXPECT_FALSE(visibleDuringShow);
  EXPECT_TRUE(form->Visible());
  // The grid was created first but has tab order 1 and the button 0, so creation order does not
  // decide.
  EXPECT_TRUE(button->Focused()) << "the first control in tab order gets the focus";
}

TEST_F(FormTest, TerminateDuringShowKeepsTheWindowHidden) {
  form->OnShow = [](TObject *) { Application->Terminate(); };
  // Show is called directly because ShowForm waits for the window to be exposed, which must not
  // happen here.
  form->Show();
  EXPECT_FALSE(form->Visible());
  Application->Initialize(); // lets the other tests run their forms
}

TEST_F(FormTest, FailureInAHandlerGoesToTheErrorBoxAndTheProgramGoesOn) {
  // Stands before the clicks, so that it collects the boxes they raise.
  BoxRecorder boxes;
  button->OnClick = [](TObject *) { throw Exception("Nothing here"); };
  ShowForm();
  QTest::mouseClick(button->Native(), Qt::LeftButton);
  // An int carries no message: the box still comes, with an empty text, and the exception must not
  // leave Qt's event handling.
  button->OnClick = [](TObject *) { throw 42; };
  QTest::mouseClick(button->Native(), Qt::LeftButton);
  ASSERT_EQ(boxes.Shown.size(), 2u);
  // The box ends the sentence itself: "Nothing here" was thrown without a full stop.
  EXPECT_EQ(boxes.Shown[0].Text, "Nothing here.");
  EXPECT_EQ(boxes.Shown[0].Caption, Application->Title());
  EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
  EXPECT_EQ(boxes.Shown[1].Text, "");
  EXPECT_TRUE(form->Visible());
}

TEST_F(FormTest, CloseQueryDecidesWhetherTheWindowCloses) {
  BoxRecorder boxes;
  // Answer is what the handler gives, Throws makes it fail before it answers, and Closes is the
  // outcome expected.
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
      // The throw leaves canClose true, as it came in, so a window that stays open shows that the
      // failure itself counts as a refusal.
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
      // sendEvent delivers at once, so the second question is counted on return. An event left
      // unaccepted tells Qt to keep the window open.
      QCloseEvent event;
      QApplication::sendEvent(form->Native(), &event);
      EXPECT_EQ(asked, 2) << c.Name;
      EXPECT_FALSE(event.isAccepted()) << c.Name;
      boxes.Shown.clear();
    }
    // The handler refers to asked, which ends with this round, so it is taken off first. With no
    // handler the close is not refused, and the next round starts from a hidden form.
    form->OnCloseQuery = nullptr;
    form->Close();
    EXPECT_FALSE(form->Visible());
  }
  Application->Initialize(); // closing the main window terminated the run
}

TEST_F(FormTest, ModifiedShowsTheSignWhereTheCaptionMarksIt) {
  ShowForm();
  // Qt shows the mark [*] as an asterisk while the window is modified and drops it otherwise.
  // CaptionLiteral keeps a [*] that belongs to the text, so the last case shows both of its marks
  // unchanged and gains no asterisk although Modified is true.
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
    // The QWindow holds the title after the marks are resolved, while Caption gives back the raw
    // text. The handle exists only once the window has been created, hence ShowForm at the start.
    EXPECT_EQ(form->Native()->windowHandle()->title().toStdString(), c.Shown) << c.Text;
  }
}

TEST_F(FormTest, TitleIsTheProgramFileName) {
  // Nothing here sets the title, so this is the default; the value is tied to the name of the test
  // executable.
  EXPECT_EQ(Application->Title(), "platform_tests");
}

TEST_F(FormTest, PopupHintShowsTheGridsOneHintEverywhereOnIt) {
  grid->Hint = "Column hint";
  ShowForm();
  // The cells and the header have viewports of their own, so the hint is asked for on both.
  auto *view = static_cast<QTableWidget *>(grid->Native());
  EXPECT_EQ(PopupHintAt(view->viewport(), {5, 5}), "") << "hints are off until ShowHint";
  grid->ShowHint = true;
  EXPECT_EQ(PopupHintAt(view->viewport(), {5, 5}), "Column hint");
  EXPECT_EQ(PopupHintAt(view->viewport(), {150, 60}), "Column hint");
  EXPECT_EQ(PopupHintAt(view->horizontalHeader()->viewport(), {20, 5}), "Column hint");
  EXPECT_EQ(PopupHintAt(button->Native(), {5, 5}), "");
}

// A form that keeps its place and size under a settings key, opened anew
// as at each start of the program.
class KeptGeometryTest : public ::testing::Test {
protected:
  // Deletes the form while config still exists; the order of the members would do the same.
  void TearDown() override { form.reset(); }

  // Gives the native window of a new form, which replaces the one before, so a pointer from an
  // earlier Open is no longer valid. Place, size and key are set before Show, where the opening
  // place is decided.
  QWidget *Open(const String &key = "Form/Geometry") {
    form = std::make_unique<TForm>(nullptr);
    form->ClientWidth = 400;
    form->ClientHeight = 300;
    form->Position = poDesktopCenter;
    form->GeometryKey = key;
    form->Show();
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form->Native()));
    Application->ProcessMessages();
    return form->Native();
  }
  void CloseForm() {
    form->Close();
    Application->ProcessMessages();
    EXPECT_FALSE(form->Visible());
  }
  QRect Desktop() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
  // Where the form opens with nothing kept: its frame centred on the
  // desktop, the client at its designed size.
  QRect Designed() const {
    // Qt's geometry leaves out the title bar and borders, frameGeometry includes them. Their sizes
    // are measured on the open form, as they depend on the platform.
    const QRect client = form->Native()->geometry(), frame = form->Native()->frameGeometry();
    const QSize outer = QSize(400, 300) + frame.size() - client.size();
    const QPoint corner = Desktop().topLeft() + QPoint((Desktop().width() - outer.width()) / 2,
                                                       (Desktop().height() - outer.height()) / 2);
    // With a desktop of 1000x800 at 0,0 and a frame that adds 10 to the width and 30 to the
    // height, the outer size is 410x330 and the corner 295,235. If the client begins 5,25 inside
    // the frame, it lands at 300,260.
    return QRect(corner + client.topLeft() - frame.topLeft(), QSize(400, 300));
  }

  ScopedConfigHome config;
  std::unique_ptr<TForm> form;
};

// Opens is a function because the designed place and the desktop are known only while the test
// runs.
struct KeptCase {
  const char *Name;
  std::function<void(QWidget *)> Leave; // what the user does before closing
  bool Kept;                            // a settings file is written
  // The client's place at the next start, from the designed one and the
  // desktop.
  std::function<QRect(QRect designed, QRect desktop)> Opens;
  // Also makes the test compare the frame instead of the client.
  bool Maximised = false;
};

TEST_F(KeptGeometryTest, TheNextStartOpensWhereTheUserLeftTheWindow) {
  const KeptCase cases[] = {
      {"moved and made larger", [](QWidget *w) { w->setGeometry(50, 60, 500, 350); }, true,
       [](QRect, QRect) { return QRect(50, 60, 500, 350); }},
      {"made smaller where it is", [](QWidget *w) { w->resize(250, 120); }, true,
       [](QRect designed, QRect) { return QRect(designed.topLeft(), QSize(250, 120)); }},
      {"moved only", [](QWidget *w) { w->move(w->pos() + QPoint(1, 0)); }, true,
       [](QRect designed, QRect) { return designed.translated(1, 0); }},
      {"maximised", [](QWidget *w) { w->showMaximized(); }, true,
       [](QRect, QRect desktop) { return desktop; }, true},
      {"left where it opened", [](QWidget *) {}, false, [](QRect designed, QRect) { return designed; }},
  };
  for (const KeptCase &c : cases) {
    // Forgets what the case before has kept, so that the first Open shows the designed place.
    std::filesystem::remove_all(config.Path() + "/plastedit");
    QWidget *window = Open();
    const QRect designed = Designed();
    ASSERT_EQ(window->geometry(), designed) << c.Name << ": nothing kept yet";
    c.Leave(window);
    // Lets the move, resize or change of state be handled before the form closes.
    Application->ProcessMessages();
    CloseForm();
    EXPECT_EQ(Exists(SettingsFileName()), c.Kept) << c.Name;
    window = Open();
    EXPECT_EQ(window->isMaximized(), c.Maximised) << c.Name;
    // A maximised window fills the desktop with its frame; otherwise the client's place is what
    // has to come back.
    EXPECT_EQ(c.Maximised ? window->frameGeometry() : window->geometry(),
              c.Opens(designed, Desktop()))
        << c.Name;
    CloseForm();
  }
}

TEST_F(KeptGeometryTest, AMaximisedWindowGoesBackToItsOwnSizeAfterTheNextStart) {
  QWidget *window = Open();
  // This size has to be kept beside the maximised state, or showNormal would have nothing of the
  // user's to return to.
  window->setGeometry(30, 40, 300, 200);
  Application->ProcessMessages();
  window->showMaximized();
  Application->ProcessMessages();
  CloseForm();
  window = Open();
  ASSERT_TRUE(window->isMaximized());
  window->showNormal();
  Application->ProcessMessages();
  EXPECT_EQ(window->geometry(), QRect(30, 40, 300, 200));
}

TEST_F(KeptGeometryTest, APlaceBeyondTheDesktopComesBackInsideIt) {
  // Kept on a larger screen.
  struct Case {
    const char *Name;
    // The client's place when the form closes. On an 800x600 desktop at 0,0 right() is 799, so the
    // second case begins at 699 and, 300 wide, reaches 998.
    QRect Left;
  } cases[] = {
      {"far right and below", {Desktop().right() + 500, Desktop().bottom() + 400, 300, 200}},
      {"right at the edge", {Desktop().right() - 100, Desktop().top() + 10, 300, 200}},
      {"larger than the desktop", {-50, -50, Desktop().width() + 600, Desktop().height() + 400}},
  };
  for (const Case &c : cases) {
    QWidget *window = Open();
    // Overrides the place kept by the case before, so the settings need no clearing between cases.
    window->setGeometry(c.Left);
    Application->ProcessMessages();
    CloseForm();
    window = Open();
    const QRect frame = window->frameGeometry();
    // The frame is tested and not the client, so the title bar has to be within reach too; the
    // third case can pass only if the window is made smaller.
    EXPECT_TRUE(Desktop().contains(frame)) << c.Name << ": the frame from " << frame.x() << ","
                                           << frame.y() << " is " << frame.width() << "x"
                                           << frame.height();
    CloseForm();
  }
}

TEST_F(KeptGeometryTest, KeptBytesThatAreNoPlaceOpenTheWindowAsDesigned) {
  // The second text is given its length because it contains a zero byte, where a plain literal
  // would end.
  for (const String &bytes : {String("not a geometry"), String("\x01\xd9\xd0\xcb\0\x03", 6)}) {
    std::filesystem::create_directories(config.Path() + "/plastedit");
    ASSERT_TRUE(WriteBinarySetting("Form/Geometry", bytes));
    QWidget *window = Open();
    EXPECT_EQ(window->geometry(), Designed()) << bytes.size() << " bytes";
    EXPECT_FALSE(window->isMaximized());
    CloseForm();
  }
}

TEST_F(KeptGeometryTest, AFormWithoutAKeyKeepsNothing) {
  QWidget *window = Open("");
  window->setGeometry(50, 60, 500, 350);
  Application->ProcessMessages();
  CloseForm();
  // The whole settings directory stays empty, not just the one key.
  EXPECT_EQ(ListDirectory(config.Path()), "");
  window = Open("");
  EXPECT_EQ(window->geometry(), Designed());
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
  // Having a parent widget does not make it a child inside the form: it stays a top-level window.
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
  // A QPointer turns null when its widget is destroyed, so the deletion can be seen without
  // touching freed memory.
  QPointer<QWidget> window = owned->Native();
  delete form; // the owner takes it along
  // TearDown deletes form again, which does nothing on null.
  form = nullptr;
  EXPECT_TRUE(window.isNull());
}

} // namespace

// The push button, the label and the drop-down list.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QtTest/qtestkeyboard.h>

#include "FormFixture.h"
#include "StdCtrls.h"

namespace {

TEST_F(FormTest, SpaceAndEnterPressAFocusedButton) {
  int clicks = 0;
  button->OnClick = [&](TObject *) { ++clicks; };
  ShowForm();
  button->SetFocus();
  QTest::keyClick(button->Native(), Qt::Key_Space);
  QTest::keyClick(button->Native(), Qt::Key_Return);
  QTest::qWait(300); // a key press shows the button down for a moment
  EXPECT_EQ(clicks, 2);
  // The mouse click is counted at once, with no wait as after the keys.
  QTest::mouseClick(button->Native(), Qt::LeftButton);
  EXPECT_EQ(clicks, 3);
}

// A key press reaches the shortcut map as a real keyboard's does, first or
// as the repeat of a key held down.
bool PressShortcut(QWidget *focus, Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeat) {
  // The result tells whether a shortcut took the key; the test below ignores it and counts clicks
  // instead.
  return qt_sendShortcutOverrideEvent(focus, 0, key, modifiers, QString(), repeat);
}

TEST_F(FormTest, AShortCutPressesTheButtonOncePerPressAnywhereInTheWindow) {
  int clicks = 0;
  button->OnClick = [&](TObject *) { ++clicks; };
  button->ShortCut = "Ctrl+N";
  EXPECT_EQ(String(button->ShortCut), "Ctrl+N");
  ShowForm();
  // The focus is in the grid, not on the button, so the shortcut has to work from elsewhere in the
  // window.
  grid->SetFocus();
  Application->ProcessMessages();
  QWidget *focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  struct Press {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool Repeat;
    // A running total, not the clicks of this one row.
    int Clicks; // after the press
  } presses[] = {
      {Qt::Key_N, Qt::ControlModifier, false, 1},
      {Qt::Key_N, Qt::ControlModifier, true, 1}, // held down: no second command
      {Qt::Key_N, Qt::ControlModifier, false, 2},
      {Qt::Key_N, Qt::NoModifier, false, 2},
      {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, false, 2},
  };
  // The rows build on each other: the first press gives 1, its repeat adds nothing, a fresh press
  // gives 2. N alone and Ctrl+Shift+N are other keys and leave it at 2.
  for (const Press &p : presses) {
    PressShortcut(focus, p.Key, p.Modifiers, p.Repeat);
    Application->ProcessMessages();
    EXPECT_EQ(clicks, p.Clicks) << p.Key << " " << p.Modifiers.toInt() << " repeat " << p.Repeat;
  }
  // The same Ctrl+N that worked above must now do nothing, so the total stays at 2.
  button->ShortCut = "";
  PressShortcut(focus, Qt::Key_N, Qt::ControlModifier, false);
  EXPECT_EQ(clicks, 2) << "no key, no shortcut";
}

TEST_F(FormTest, ALabelShowsItsCaptionAsPlainText) {
  auto *label = new TLabel(form);
  label->Caption = "<b>Показано записей: 10</b>";
  EXPECT_EQ(String(label->Caption), "<b>Показано записей: 10</b>");
  // As plain text, the tags in the caption are shown as typed and not turned into bold.
  EXPECT_EQ(static_cast<QLabel *>(label->Native())->textFormat(), Qt::PlainText);
}

TEST_F(FormTest, AComboBoxTellsOnlyTheUsersChoice) {
  auto *box = new TComboBox(form);
  box->SetBounds(10, 210, 200, 24);
  int changes = 0;
  box->OnChange = [&](TObject *sender) {
    EXPECT_EQ(sender, box);
    ++changes;
  };
  // The items hold commas and a slash, so each must be kept whole and not split at such a
  // character.
  const std::vector<String> items{"Tpl, С", "Pnas, атм", "GN, куб.м/куб.м"};
  box->Items = items;
  box->ItemIndex = 2;
  EXPECT_EQ(std::vector<String>(box->Items), items);
  EXPECT_EQ(int(box->ItemIndex), 2);
  EXPECT_EQ(changes, 0) << "setting ItemIndex raises none";
  // The index was 2, which a list of one item can't have; even so, the selection this forces to
  // move is not reported as a change.
  box->Items = {"one"};
  EXPECT_EQ(changes, 0) << "nor new items";
  box->Items = items;
  ShowForm();
  box->SetFocus();
  QTest::keyClick(box->Native(), Qt::Key_Down);
  EXPECT_EQ(changes, 1) << "the user's choice does";
  // Down moves one item, so the selection stood at 0 after the items were set again, not at the
  // earlier 2.
  EXPECT_EQ(int(box->ItemIndex), 1);
}

} // namespace

// The push button.
#include <gtest/gtest.h>

#include <QTest>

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
  QTest::mouseClick(button->Native(), Qt::LeftButton);
  EXPECT_EQ(clicks, 3);
}

} // namespace

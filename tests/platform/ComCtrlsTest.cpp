// The status bar.
#include <gtest/gtest.h>

#include <QStatusBar>

#include "ComCtrls.h"
#include "FormFixture.h"

namespace {

// Sets up a status bar as a single text panel without a size grip and checks that the native
// widget follows.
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
  // 281 plus 19 is 300, the bottom of the form's client area.
  EXPECT_EQ(native->geometry(), QRect(0, 281, 400, 19));
}

} // namespace

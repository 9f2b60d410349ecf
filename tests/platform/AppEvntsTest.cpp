// The application's events: the hint of the control under the pointer.
#include <gtest/gtest.h>

#include <vector>

#include <QTableWidget>

#include "AppEvnts.h"
#include "FormFixture.h"
#include "Forms.h"

namespace {

// Moves the pointer between a grid with a hint and a button without one, and checks both the hint
// the application holds and the list of hints gathered on the way.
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
  // Exactly one entry for each change, the empty hint included.
  EXPECT_EQ(hints, (std::vector<String>{"Grid hint", "", "Grid hint"}));
  grid->Hint = "Changed";
  Application->ProcessMessages();
  EXPECT_EQ(hints.back(), "Changed") << "a new hint under the pointer is taken at once";
}

} // namespace

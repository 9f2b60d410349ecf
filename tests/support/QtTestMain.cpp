// Starts the toolkit on the offscreen platform, then runs the suites.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Controls.h"

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();
  return RUN_ALL_TESTS();
}

// Starts the toolkit on the offscreen platform, then runs the suites.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Forms.h"
#include "TestFiles.h"

int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ScopedConfigHome config; // no suite reads or writes the user's own settings
  Application->Initialize();
  return RUN_ALL_TESTS();
}

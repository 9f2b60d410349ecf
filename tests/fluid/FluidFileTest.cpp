// The data file's full name, worked out from the working directory.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "FluidFile.h"
#include "TestFiles.h"

namespace {

TEST(DataFilePath, IsPlastBdfInTheWorkingDirectory) {
  // The working directory belongs to the whole process, so each test here keeps the old one and
  // returns to it before TempDir goes out of scope.
  const auto old = std::filesystem::current_path();
  TempDir dir;
  std::filesystem::current_path(dir.Path());
  char buffer[DataFilePathSize];
  FluidError error = WorkOutDataFilePath(buffer);
  EXPECT_FALSE(error);
  EXPECT_STREQ(buffer, (dir / "plast.bdf").c_str());

  // In the root the directory already ends with a slash, and the name must not get a second one.
  std::filesystem::current_path("/");
  EXPECT_FALSE(WorkOutDataFilePath(buffer));
  EXPECT_STREQ(buffer, "/plast.bdf");
  std::filesystem::current_path(old);
}

TEST(DataFilePath, TooLongIsRefusedNotCut) {
  const auto old = std::filesystem::current_path();
  TempDir dir;
  // Grow the directory name until the full name reaches 259 and then 260.
  std::string deep = dir.Path();
  // From a shorter start this stops at 230 or 231 characters, which leaves room for one more
  // directory name.
  while (deep.size() + 1 + 9 < 240)
    deep += "/d";
  std::filesystem::create_directories(deep);
  // The 1 is the slash before the name and the 10 is "/plast.bdf". With deep at 230 this makes 18
  // letters: 230 + 1 + 18 + 10 = 259; one letter more gives 260.
  std::string fits = deep + "/" + std::string(259 - deep.size() - 1 - 10, 'f');
  std::string over = fits + "g";
  std::filesystem::create_directory(fits);
  std::filesystem::create_directory(over);
  char buffer[DataFilePathSize];

  std::filesystem::current_path(fits);
  EXPECT_FALSE(WorkOutDataFilePath(buffer));
  EXPECT_EQ(std::strlen(buffer), 259u);

  std::filesystem::current_path(over);
  FluidError error = WorkOutDataFilePath(buffer);
  EXPECT_EQ(error.Kind, FluidErrorKind::PathTooLong);
  // The buffer still held the 259 characters of the call before, so an empty text shows that a
  // failure clears it; the uncut name is found only in the error.
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(error.Path, over + "/plast.bdf");
  std::filesystem::current_path(old);
}

TEST(DataFilePath, RemovedWorkingDirectoryIsReported) {
  const auto old = std::filesystem::current_path();
  TempDir dir;
  std::string gone = dir / "gone";
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  // Filled beforehand, so that the empty text below can only come from the call.
  char buffer[DataFilePathSize] = "x";
  FluidError error = WorkOutDataFilePath(buffer);
  std::filesystem::current_path(old);
  EXPECT_EQ(error.Kind, FluidErrorKind::PathUnavailable);
  EXPECT_STREQ(buffer, "");
}

} // namespace

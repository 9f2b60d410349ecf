// The user's settings that keep the column widths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <QSettings>

#include "Settings.h"
#include "TestFiles.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
  // gtest builds a new fixture object for each test, so each test has its own ScopedConfigHome.
  ScopedConfigHome config;
};

TEST_F(SettingsTest, LiveUnderTheUsersConfigDirectory) {
  EXPECT_EQ(SettingsFileName(), config.Path() + "/plastedit/plastedit.conf");
  // Asking for the name must not create the file.
  EXPECT_FALSE(Exists(SettingsFileName()));
  EXPECT_TRUE(ReadColWidths("FormNas/ColWidths").empty()) << "no file, no widths";
}

TEST_F(SettingsTest, KeepOnlyTheWidthsAndReadThemBack) {
  // The width 47 comes twice, so a list that dropped duplicates or changed the order would fail.
  const std::vector<int> widths = {47, 120, 60, 47, 300};
  ASSERT_TRUE(WriteColWidths("FormNas/ColWidths", widths));
  EXPECT_EQ(ReadColWidths("FormNas/ColWidths"), widths);
  // The whole file is compared, so nothing else may be written. The part of the name before the
  // slash becomes the group, the rest the key.
  EXPECT_EQ(ReadBytes(SettingsFileName()),
            "[FormNas]\nColWidths=47, 120, 60, 47, 300\n");
  // A shorter list replaces the old one entirely: five widths become one.
  ASSERT_TRUE(WriteColWidths("FormNas/ColWidths", {80}));
  EXPECT_EQ(ReadColWidths("FormNas/ColWidths"), std::vector<int>{80});
  EXPECT_TRUE(ReadColWidths("Other/ColWidths").empty());
}

struct KeptCase {
  const char *File;
  std::vector<int> Widths;
};

// A bad entry keeps its place as 0, so the widths after it stay with their columns: in the first
// case 120 is still seventh. The number too large for an int and 1.5 give 0, while -5 is whole and
// is kept. An empty value gives no widths at all, not a single 0.
TEST_F(SettingsTest, EntriesThatAreNoWholeNumbersReadAsZero) {
  const KeptCase cases[] = {
      {"[FormNas]\nColWidths=80, abc, -5, , 99999999999, 1.5, 120\n", {80, 0, -5, 0, 0, 0, 120}},
      {"[FormNas]\nColWidths=90\n", {90}},
      {"[FormNas]\nColWidths=\n", {}},
      {"[FormNas]\nOther=1\n", {}},
      {"not an ini file at all \x01\x02", {}},
      {"", {}},
  };
  std::filesystem::create_directories(config.Path() + "/plastedit");
  for (const KeptCase &c : cases) {
    // Each case overwrites the same file, so a read must see the new contents and not those of the
    // case before.
    WriteBytes(SettingsFileName(), c.File);
    EXPECT_EQ(ReadColWidths("FormNas/ColWidths"), c.Widths) << c.File;
  }
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenIsToldAndHurtsNothing) {
  // A plain file stands in as the config home, so no directory can be made beneath it.
  const std::string blocker = config.Path() + "/blocker";
  WriteBytes(blocker, "a file where a directory should be");
  ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  EXPECT_FALSE(WriteColWidths("FormNas/ColWidths", {100}));
  EXPECT_TRUE(ReadColWidths("FormNas/ColWidths").empty());
  EXPECT_EQ(ReadBytes(blocker), "a file where a directory should be");
}

TEST_F(SettingsTest, BytesComeBackAsTheyWereKept) {
  // The length is passed because the zero bytes inside would otherwise end the string early.
  const String bytes[] = {String("\x01\xd9\xd0\xcb\0\x03\0\0\xff", 9), "plain", String(1, '\0')};
  for (const String &kept : bytes) {
    ASSERT_TRUE(WriteBinarySetting("FormNas/Geometry", kept));
    EXPECT_EQ(ReadBinarySetting("FormNas/Geometry"), kept) << kept.size() << " bytes";
  }
  EXPECT_EQ(ReadBinarySetting("FormNas/Other"), "");
  ASSERT_TRUE(WriteColWidths("FormNas/ColWidths", {60}));
  // The loop wrote bytes[2] last; writing another key of the same group must not disturb it.
  EXPECT_EQ(ReadBinarySetting("FormNas/Geometry"), bytes[2]) << "kept beside the widths";
  EXPECT_EQ(ReadColWidths("FormNas/ColWidths"), std::vector<int>{60});

  const std::string blocker = config.Path() + "/blocker";
  WriteBytes(blocker, "x");
  ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  EXPECT_FALSE(WriteBinarySetting("FormNas/Geometry", "y"));
  EXPECT_EQ(ReadBinarySetting("FormNas/Geometry"), "");
}

TEST_F(SettingsTest, TheToolkitsOwnSettingsLiveBesideOurs) {
  // Called before the QSettings object is made, so that the object already uses the new place.
  KeepToolkitSettingsWithOurs();
  {
    // The inner scope ends the object's life, and its destructor writes the value out before the
    // directories are listed.
    QSettings toolkit(QSettings::UserScope, "QtProject");
    toolkit.setValue("FileDialog/history", "somewhere");
  }
  EXPECT_EQ(ListDirectory(config.Path()), "plastedit");
  EXPECT_EQ(ListDirectory(config.Path() + "/plastedit"), "QtProject.conf");
}

} // namespace

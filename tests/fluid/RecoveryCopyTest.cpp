// The copies that a rewrite in place keeps of a table's old bytes: where they
// go, how they are named, and what start-up tells of those left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileFaults.h"
#include "FluidReader.h"
#include "FluidWriter.h"
#include "Records.h"
#include "RecoveryCopy.h"
#include "TableLink.h"
#include "TestFiles.h"

namespace {

TEST(RecoveryCopy, DirectoryFollowsTheStateHome) {
  struct Case {
    const char *State, *Home;
    std::string Expected;
  } cases[] = {
      {"/var/state", "/home/anna", "/var/state/plastedit"},
      {nullptr, "/home/anna", "/home/anna/.local/state/plastedit"},
      {"", "/home/anna", "/home/anna/.local/state/plastedit"},
      {"relative/state", "/home/anna", "/home/anna/.local/state/plastedit"}, // must be absolute
  };
  for (const Case &c : cases) {
    ScopedEnv state("XDG_STATE_HOME", c.State);
    ScopedEnv home("HOME", c.Home);
    EXPECT_EQ(RecoveryDirectory(), c.Expected) << (c.State ? c.State : "(unset)");
  }
}

// A copy is named after the table's full path and the time, made private,
// flushed, and found again by every name of the table.
TEST(RecoveryCopy, NamedAfterTheTableAndFoundByAnyOfItsNames) {
  ScopedStateHome state;
  TempDir dir;
  std::filesystem::create_directory(dir / "50%");
  const std::string path = dir / "50%/plast.bdf";
  WriteBytes(path, GoodFile(2));
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::string first, second, none;
  ASSERT_EQ(MakeRecoveryCopy(fd, path, FluidReadLimit, first), 0);
  ASSERT_EQ(MakeRecoveryCopy(fd, path, FluidReadLimit, second), 0);
  EXPECT_EQ(MakeRecoveryCopy(fd, path, GoodFile(2).size() - 1, none), EFBIG) << "bounded";
  ::close(fd);
  EXPECT_NE(first, second) << "two copies in one second get two names";
  std::string encoded;
  for (char c : path)
    encoded += c == '/' ? "%2F" : c == '%' ? "%25" : std::string(1, c);
  const std::string name = BaseNameOf(first);
  EXPECT_EQ(name.substr(0, encoded.size() + 1), encoded + "@") << name;
  EXPECT_TRUE(name.ends_with(".bdf")) << name;
  EXPECT_EQ(name.size(), encoded.size() + 1 + std::string("2024-06-11_10-20-30").size() + 4);
  EXPECT_EQ(DirectoryOf(first), state.Copies());
  EXPECT_EQ(ReadBytes(first), GoodFile(2));
  struct stat st;
  ASSERT_EQ(::stat(first.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(state.Copies().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  const std::vector<std::string> expected = {first, second};
  EXPECT_EQ(RecoveryCopiesOf(path), expected);
  // The same table by another name, and through a link of the user's own.
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  EXPECT_EQ(RecoveryCopiesOf("50%/plast.bdf"), expected);
  std::filesystem::create_directory(dir / "other");
  ASSERT_EQ(::symlink(path.c_str(), (dir / "other/plast.bdf").c_str()), 0);
  EXPECT_EQ(RecoveryNotice(dir / "other/plast.bdf"),
            "Запись файла " + dir / "other/plast.bdf" +
                " на месте была прервана; прежняя таблица сохранена в " + first + ".\n"
                "Запись файла " + dir / "other/plast.bdf" +
                " на месте была прервана; прежняя таблица сохранена в " + second + ".");
  // Another table's copies are not this one's.
  EXPECT_TRUE(RecoveryCopiesOf(dir / "plast.bdf").empty());
  EXPECT_EQ(RecoveryNotice(dir / "plast.bdf"), "");
  ASSERT_EQ(::chdir("/"), 0);
}

// A path too long for a file name is named by a hash of it.
TEST(RecoveryCopy, LongPathIsNamedByItsHash) {
  ScopedStateHome state;
  TempDir dir;
  std::string deep = dir.Path();
  for (int i = 0; i < 6; ++i) {
    deep += "/" + std::string(40, static_cast<char>('a' + i));
    std::filesystem::create_directory(deep);
  }
  const std::string path = deep + "/plast.bdf";
  const std::string sibling = deep.substr(0, deep.size() - 1) + "g/plast.bdf";
  std::filesystem::create_directory(DirectoryOf(sibling));
  for (const std::string &table : {path, sibling}) {
    WriteBytes(table, GoodFile(1));
    const int fd = ::open(table.c_str(), O_RDONLY);
    std::string copy;
    ASSERT_EQ(MakeRecoveryCopy(fd, table, FluidReadLimit, copy), 0);
    ::close(fd);
    EXPECT_TRUE(BaseNameOf(copy).starts_with("plast.bdf-")) << copy;
    EXPECT_LT(BaseNameOf(copy).size(), 64u);
  }
  EXPECT_EQ(RecoveryCopiesOf(path).size(), 1u) << "the two tables get two hashes";
  EXPECT_EQ(RecoveryCopiesOf(sibling).size(), 1u);
}

// Where the copy cannot be made, the table is not touched at all.
TEST(RecoveryCopy, NoCopyNoRewrite) {
  TempDir dir, notADirectory;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, GoodFile(2));
  WriteBytes(notADirectory / "state", "a file where the directory should be");
  ScopedEnv state("XDG_STATE_HOME", (notADirectory / "state").c_str());
  Sample sample(1);
  SaveResult result;
  {
    Fault fault(FileStep::CreateTemp, 1, EACCES);
    result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  }
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::RecoveryCopyFailed);
  EXPECT_EQ(result.Error.Message(),
            "Файл " + path + " можно записать только на месте, но копию прежней таблицы в "
                             "каталоге " + notADirectory / "state/plastedit" +
                " сделать не удалось: нет такого каталога. Файл не изменён.");
  EXPECT_EQ(ReadBytes(path), GoodFile(2));
}

} // namespace

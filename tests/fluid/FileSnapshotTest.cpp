// A file's bytes taken whole and written back exactly, only over the file
// that the expected stamp names.
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "FileSnapshot.h"
#include "TestFiles.h"

namespace {

TEST(FileSnapshot, TakesARegularFileWholeAndNothingElse) {
  TempDir dir;
  // The length 17 is given because the text holds a null after 12 characters; built from the
  // literal alone, the string would end there and the case would no longer show that nulls and
  // CRLF survive.
  const std::string bytes = std::string("line 1\r\nline\0 2\r\n", 17);
  WriteBytes(dir / "file", bytes);
  // The limit is the size of "file" itself, 17 bytes, so the cases stand on both sides of it: 17
  // bytes are taken, 18 are refused.
  const std::size_t limit = bytes.size();
  WriteBytes(dir / "large", std::string(limit + 1, 'x'));
  WriteBytes(dir / "limit", std::string(limit, 'y'));
  ASSERT_EQ(::symlink("file", (dir / "link").c_str()), 0);
  // A plain blocking open of a FIFO for reading waits for a writer, and none comes here, so a
  // snapshot that opened it that way would hang the test.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  struct Case {
    const char *Name;
    bool Taken;
    std::string Bytes;
  } cases[] = {
      {"file", true, bytes},      {"link", true, bytes}, {"limit", true, std::string(limit, 'y')},
      {"large", false, ""},       {"fifo", false, ""},   {"missing", false, ""},
      {".", false, ""},
  };
  for (const Case &c : cases) {
    const std::string path = dir / c.Name;
    const FileSnapshot snapshot = TakeFileSnapshot(path.c_str(), limit);
    EXPECT_EQ(snapshot.Taken, c.Taken) << c.Name;
    EXPECT_EQ(snapshot.Bytes, c.Bytes) << c.Name;
    if (c.Taken) {
      EXPECT_EQ(snapshot.Stamp, StampOfFile(path.c_str())) << c.Name;
    }
  }
}

TEST(FileSnapshot, WritesBackOnlyOverTheFileExpected) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "before\r\n");
  const FileSnapshot snapshot = TakeFileSnapshot(path.c_str(), 100);
  ASSERT_TRUE(snapshot.Taken);
  WriteBytes(path + ".new", "after");
  // The rename puts another file under the same name, so the stamp inside the snapshot no longer
  // names what is there.
  ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  // Taken after both the rename and the chmod, so that it describes the file exactly as the second
  // restore finds it.
  const FileStamp after = StampOfFile(path.c_str());

  SaveResult result = RestoreFileSnapshot(path.c_str(), snapshot, snapshot.Stamp);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::ChangedOnDisk) << "not the file expected";
  EXPECT_EQ(result.Error.Path, path);
  EXPECT_EQ(ReadBytes(path), "after");

  result = RestoreFileSnapshot(path.c_str(), snapshot, after);
  ASSERT_FALSE(result.Error) << result.Error.Message();
  EXPECT_EQ(ReadBytes(path), "before\r\n");
  EXPECT_EQ(result.Stamp, StampOfFile(path.c_str())) << "the stamp of the file written";
  EXPECT_FALSE(result.BackupMade);
  // The listing shows that the restore leaves no temporary or backup file beside the data file.
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u) << "the mode of the file written over is kept";

  // result.Stamp belongs to the file just restored, so its removal is the only change, and the
  // restore must refuse rather than create the file anew.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  result = RestoreFileSnapshot(path.c_str(), snapshot, result.Stamp);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::ChangedOnDisk) << "a file gone is a change";
  EXPECT_FALSE(Exists(path));
}

} // namespace

// Saving: the atomic replace, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "FileFaults.h"
#include "FluidReader.h"
#include "FluidWriter.h"
#include "RecoveryCopy.h"
#include "Records.h"
#include "SystemCallProbe.h"
#include "TableLink.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

TEST(FluidSave, ReplacesTheFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  // Under the common umask 022 a new file would get 0644, so 0640 at the end shows that the mode
  // was carried over from the old file.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  Sample sample(2);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  ASSERT_FALSE(result.Error) << result.Error.Message();
  EXPECT_FALSE(result.BackupMade);
  // CR LF stands between records and not after the last one, so two records give a single line
  // break.
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine + "\r\n" + WorkedExampleLine);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(FluidSave, NewFileFollowsTheUmask) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  // The umask belongs to the whole process. It is put back right after the save, before an
  // assertion can leave the test early. A file asked for with 0666 comes out as 0666 without 022,
  // which is 0644.
  mode_t old = ::umask(022);
  // A table of no records is still saved, as an empty file.
  Sample sample(0);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  ::umask(old);
  ASSERT_FALSE(result.Error);
  EXPECT_EQ(ReadBytes(path), "");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A link of the user's own to another plast.bdf is written through; the
// backup, the lock and the temporary files belong to the target's directory.
TEST(FluidSave, ReplacesTheFileALinkPointsTo) {
  for (bool keepBackup : {false, true}) {
    TempDir dir;
    std::filesystem::create_directory(dir / "data");
    WriteBytes(dir / "data/plast.bdf", "old bytes");
    // The target is relative, so it has to be resolved from the link's own directory and not from
    // the directory the test runs in.
    ASSERT_EQ(::symlink("data/plast.bdf", (dir / "plast.bdf").c_str()), 0);
    Sample sample(1);
    SaveResult result =
        SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), keepBackup);
    ASSERT_FALSE(result.Error) << result.Error.Message();
    struct stat st;
    // Only lstat looks at the link itself; stat would follow it and miss a link that had been
    // replaced by a plain file.
    ASSERT_EQ(::lstat((dir / "plast.bdf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(dir / "data/plast.bdf"), WorkedExampleLine);
    EXPECT_EQ(ListDirectory(dir.Path()), "data plast.bdf") << keepBackup;
    EXPECT_EQ(ListDirectory(dir / "data"), keepBackup ? "plast.bdf plast.bdf.bak" : "plast.bdf");
    EXPECT_EQ(result.BackupMade, keepBackup);
    if (keepBackup) {
      EXPECT_EQ(result.BackupPath, dir / "data/plast.bdf.bak");
      EXPECT_EQ(ReadBytes(dir / "data/plast.bdf.bak"), "old bytes");
    }
    // The stamp records that the name was a link and equals one taken through that name, so a
    // later save that expects it finds the table unchanged.
    EXPECT_TRUE(result.Stamp.Link);
    EXPECT_EQ(result.Stamp, StampOfFile((dir / "plast.bdf").c_str()));
  }
}

TEST(FluidSave, DirectoryNamedLikeTheFileIsReportedAndKept) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  // The file inside makes it visible if the directory is removed or emptied on the way to the
  // error.
  WriteBytes(path + "/inside", "kept");
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed);
  // EISDIR is the system's own code for a directory where a file was wanted, and it has to reach
  // the caller as it is.
  EXPECT_EQ(result.Error.SystemError, EISDIR);
  EXPECT_EQ(ReadBytes(path + "/inside"), "kept");
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
  EXPECT_NE(result.Error.Message().find("Файл не изменён."), std::string::npos);
}

TEST(FluidSave, EveryFailedStepKeepsTheOldFile) {
  // The create step fails with EMFILE on purpose. EOPNOTSUPP, EISDIR and EINVAL would make the
  // save turn to a named temporary file, and EACCES or EPERM to a rewrite in place, so those would
  // not end in a plain failure.
  struct Case {
    const char *Name;
    FileStep Step;
    int Nth;
    int Error;
  } cases[] = {
      {"create", FileStep::CreateTemp, 1, EMFILE},
      {"write", FileStep::Write, 1, ENOSPC},
      {"sync", FileStep::Sync, 1, EIO},
      {"close", FileStep::Close, 1, EDQUOT},
      {"rename", FileStep::Rename, 1, EXDEV},
  };
  for (const Case &c : cases) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    WriteBytes(path, "old bytes");
    Sample sample(3);
    SaveResult result;
    {
      // The fault is confined to this block, so that the checks below read the directory without
      // it.
      Fault fault(c.Step, c.Nth, c.Error);
      result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
    }
    EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed) << c.Name;
    // The code of the failing step must come out unchanged, not one from the clean-up that follows
    // it.
    EXPECT_EQ(result.Error.SystemError, c.Error) << c.Name;
    EXPECT_EQ(ReadBytes(path), "old bytes") << c.Name;
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf") << c.Name;
  }
}

TEST(FluidSave, FullFileSystemKeepsTheOldFile) {
  // Here the error comes from a file system that is really full and not from a fault put in: about
  // 15 KiB of new bytes meet 8 KiB of room, part of it taken by the old file.
  TinyFileSystem fs("size=8k");
  // A machine that cannot provide such a file system skips the test and gives the reason, so the
  // result is not mistaken for a failed save.
  if (!fs.Ok())
    GTEST_SKIP() << fs.Reason();
  const std::string path = fs.Path() + "/plast.bdf";
  WriteBytes(path, WorkedExampleLine);
  Sample sample(MaxFluidRecords); // about 15 KiB: it cannot fit beside the old one
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed);
  EXPECT_EQ(result.Error.SystemError, ENOSPC);
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
  EXPECT_EQ(ListDirectory(fs.Path()), "plast.bdf");
}

TEST(FluidSave, ReadOnlyDirectoryKeepsTheOldFile) {
  TinyFileSystem fs("size=64k");
  if (!fs.Ok())
    GTEST_SKIP() << fs.Reason();
  const std::string path = fs.Path() + "/plast.bdf";
  // The old file has to be written before the file system turns read-only.
  WriteBytes(path, "old bytes");
  ASSERT_TRUE(fs.MakeReadOnly());
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed);
  // EROFS holds for the file as well as for the directory. A rewrite in place could not help, and
  // the save reports the failure at once.
  EXPECT_EQ(result.Error.SystemError, EROFS);
  EXPECT_EQ(ReadBytes(path), "old bytes");
}

// A directory that takes no new file: the file is rewritten through its own
// inode where the user may write it, its old bytes kept aside meanwhile (and
// kept for good where a backup is owed), and refused where the file itself
// is protected.
TEST(FluidSave, ReadOnlyDirectoryByPermissionKeepsTheOldFile) {
  // Root passes by the permission bits, so mode 0555 on the directory would stop nothing unless
  // another user saves.
  AsUnprivilegedUser([] {
    struct Case {
      const char *Name;
      mode_t FileMode;
      bool KeepBackup;
      FluidErrorKind Kind;
    } cases[] = {
        {"a writable file is rewritten in place", 0644, false, FluidErrorKind::None},
        {"a backup is owed: the copy stands in", 0644, true, FluidErrorKind::None},
        {"a write-protected file", 0444, false, FluidErrorKind::WriteProtected},
    };
    for (const Case &c : cases) {
      ScopedStateHome state;
      TempDir dir;
      const std::string path = dir / "plast.bdf";
      WriteBytes(path, "old bytes");
      ASSERT_EQ(::chmod(path.c_str(), c.FileMode), 0);
      struct stat before;
      ASSERT_EQ(::stat(path.c_str(), &before), 0);
      // Without its write bit the directory takes no new name, neither for a temporary file nor
      // for a backup, while the file inside can still be opened by its own mode.
      ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
      Sample sample(2);
      SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), c.KeepBackup);
      struct stat after;
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      // A replace by rename would give the name a new inode. The same inode means that the file
      // was rewritten through itself or, in the protected case, not touched.
      EXPECT_EQ(after.st_ino, before.st_ino) << c.Name;
      EXPECT_EQ(after.st_mode, before.st_mode) << c.Name;
      EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf") << c.Name;
      EXPECT_EQ(result.Error.Kind, c.Kind) << c.Name << ": " << result.Error.Message();
      EXPECT_EQ(result.BackupMade, c.KeepBackup) << c.Name;
      if (c.Kind == FluidErrorKind::None) {
        EXPECT_EQ(ReadBytes(path), WorkedExampleLine + "\r\n" + WorkedExampleLine) << c.Name;
        // The rewrite keeps the inode but changes the size and the times, so the stamp returned
        // has to be taken after the last write.
        EXPECT_EQ(result.Stamp, StampOfFile(path.c_str())) << c.Name;
      } else {
        EXPECT_EQ(ReadBytes(path), "old bytes") << c.Name;
      }
      // Nothing is left of an unfinished rewrite; a backup owed stays, named so.
      EXPECT_TRUE(RecoveryCopiesOf(path).empty()) << c.Name;
      // The backup cannot lie beside the table here, so it is found among the copies of the state
      // directory. It ends in .bak and is not listed by RecoveryCopiesOf, which therefore still
      // tells of unfinished rewrites only.
      if (c.KeepBackup) {
        EXPECT_EQ(DirectoryOf(result.BackupPath), state.Copies()) << c.Name;
        EXPECT_TRUE(result.BackupPath.ends_with(".bak")) << result.BackupPath;
        EXPECT_EQ(ReadBytes(result.BackupPath), "old bytes") << c.Name;
      } else {
        // The directory of copies need not exist: the refused save may never have made it. Both
        // its absence and its being empty are accepted.
        EXPECT_FALSE(Exists(state.Copies()) && !ListDirectory(state.Copies()).empty())
            << c.Name << ": " << ListDirectory(state.Copies());
      }
    }
  });
}

TEST(FluidSave, RewriteInPlaceWhenTheDirectoryRefusesShortensTheFile) {
  ScopedStateHome state;
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  // The old table has three records and the new one a single record, so a rewrite that forgot to
  // cut the file would leave old records after the new one.
  WriteBytes(path, GoodFile(3));
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  Sample sample(1);
  SaveResult result;
  {
    // EACCES when the temporary file is created is how a directory refuses new files, and it sends
    // the save to the rewrite in place. The second half does the same with EPERM.
    Fault fault(FileStep::CreateTemp, 1, EACCES);
    result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  }
  ASSERT_FALSE(result.Error) << result.Error.Message();
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(result.Stamp, StampOfFile(path.c_str()));
  // The empty listing also shows that the copy is gone under whatever name it had.
  EXPECT_EQ(ListDirectory(state.Copies()), "") << "the copy goes once the rewrite is whole";

  // With a backup owed the copy of the old bytes is kept, and named.
  {
    Fault fault(FileStep::CreateTemp, 1, EPERM);
    // Both temporary tables live until the end of the full expression, so the references stay
    // valid during the whole save.
    result = SaveFluidFile(GoodTable(2).Table, GoodTable(2).Texts, path.c_str(), true);
  }
  ASSERT_FALSE(result.Error) << result.Error.Message();
  EXPECT_TRUE(result.BackupMade);
  // The backup holds what the first half of the test wrote, because that was the table when the
  // second save began.
  EXPECT_EQ(ReadBytes(result.BackupPath), WorkedExampleLine);
  EXPECT_EQ(ReadBytes(path), GoodFile(2));
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

TEST(FluidSave, WriteProtectedFileIsRefusedEvenForRoot) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  // For root an open for writing would succeed in spite of 0444. The refusal must therefore come
  // from looking at the mode bits, not from a failed open.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const FileStamp before = StampOfFile(path.c_str());
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteProtected);
  EXPECT_EQ(result.Error.Message(), "Файл " + path + " защищён от записи. Файл не изменён.");
  EXPECT_EQ(ReadBytes(path), "old bytes");
  // The bytes alone would not show a file replaced by an equal one; the stamp does.
  EXPECT_EQ(StampOfFile(path.c_str()), before) << "the same file, untouched";
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

TEST(FluidSave, FileThatOnlyItsOwnerMayWriteIsRefusedToOthers) {
  // The file below belongs to whoever runs the test, so a second user is needed, and only root can
  // become one.
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs a file of another user: runs as root";
  TempDir dir;
  // The directory is open to everybody, so a rename over the file would succeed. What has to stop
  // the save is the mode of the file, 0644 and owned by root.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  AsUnprivilegedUser([&] {
    Sample sample(1);
    SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
    EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteProtected) << result.Error.Message();
  });
  // Read again as root after the other user's attempt; the listing that follows shows that the
  // attempt left no temporary file in a directory where it could have made one.
  EXPECT_EQ(ReadBytes(path), "old bytes");
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

// The probe that the window's title asks is the judgement of the save itself:
// for every kind of table, it tells write-protected exactly when the save
// refuses the table so.
struct ProtectionCase {
  const char *Name;
  std::function<void(const std::string &dir)> Make; // makes dir/plast.bdf
  bool Protected;
};

void ExpectProtectionAgreesWithTheSave(const ProtectionCase &c) {
  // Some cases are rewritten in place, which puts a copy into the state directory; a scratch one
  // keeps the user's own out of it.
  ScopedStateHome state;
  TempDir dir;
  c.Make(dir.Path());
  const std::string path = dir / "plast.bdf";
  // The probe has to come before the save, which may replace the file and so change what there is
  // to judge.
  EXPECT_EQ(WriteProtectedTable(path), c.Protected) << c.Name;
  Sample sample(1);
  const SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  // Other refusals count as not protected. A directory, a FIFO or a refused link may fail the
  // save, but with another kind of error, and the probe must then say false.
  EXPECT_EQ(result.Error.Kind == FluidErrorKind::WriteProtected, c.Protected)
      << c.Name << ": " << result.Error.Message();
  ::chmod(dir.Path().c_str(), 0755); // so that the scratch can go
}

void MakeFile(const std::string &path, mode_t mode) {
  WriteBytes(path, GoodFile(1));
  // The mode is set after the writing: the umask could cut it at creation, and a file without a
  // write bit could not be filled by a plain user.
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// plast.bdf a link to other/NAME, a file of the given mode.
std::function<void(const std::string &)> LinkTo(const char *name, mode_t mode) {
  // The function returned runs later, once for each scratch directory. It keeps the pointer to the
  // name, which is fine for the string literals passed in.
  return [name, mode](const std::string &dir) {
    std::filesystem::create_directory(dir + "/other");
    MakeFile(dir + "/other/" + name, mode);
    ASSERT_EQ(::symlink((std::string("other/") + name).c_str(), (dir + "/plast.bdf").c_str()), 0);
  };
}

const ProtectionCase ProtectionCases[] = {
    {"a writable file", [](const std::string &dir) { MakeFile(dir + "/plast.bdf", 0644); }, false},
    {"a file its owner may only write", [](const std::string &dir) { MakeFile(dir + "/plast.bdf", 0200); },
     false},
    {"no write bit", [](const std::string &dir) { MakeFile(dir + "/plast.bdf", 0444); }, true},
    {"no bit at all", [](const std::string &dir) { MakeFile(dir + "/plast.bdf", 0); }, true},
    {"the group's and others' write bits only",
     [](const std::string &dir) { MakeFile(dir + "/plast.bdf", 0466); }, !RunsAsRoot()},
    {"no file", [](const std::string &) {}, false},
    {"a directory in its place",
     [](const std::string &dir) { std::filesystem::create_directory(dir + "/plast.bdf"); }, false},
    {"a FIFO in its place",
     [](const std::string &dir) { ASSERT_EQ(::mkfifo((dir + "/plast.bdf").c_str(), 0444), 0); },
     false},
    {"a link to a write-protected plast.bdf", LinkTo("plast.bdf", 0444), true},
    {"a link to a writable plast.bdf", LinkTo("plast.bdf", 0644), false},
    {"a refused link to a write-protected file", LinkTo("notes.txt", 0444), false},
    {"a dangling link", [](const std::string &dir) {
       ASSERT_EQ(::symlink("other/plast.bdf", (dir + "/plast.bdf").c_str()), 0);
     }, false},
    {"a writable file in a directory that takes no new file",
     [](const std::string &dir) {
       MakeFile(dir + "/plast.bdf", 0644);
       // The directory is closed last, since no file could be made in it afterwards.
       ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
     },
     false},
    {"a write-protected file in a directory that takes no new file",
     [](const std::string &dir) {
       MakeFile(dir + "/plast.bdf", 0444);
       // Here both the file and its directory refuse. The file's own protection has to win over
       // the way around a closed directory, so the save answers write-protected and does not try a
       // rewrite.
       ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
     },
     true},
};

TEST(FluidSave, WriteProtectionIsJudgedAsTheSaveJudgesIt) {
  for (const ProtectionCase &c : ProtectionCases)
    ExpectProtectionAgreesWithTheSave(c);
  // The bits that root passes by stop a user.
  AsUnprivilegedUser([] {
    // Each case is taken by value, because the expectation may be changed below and the table is
    // constant.
    for (ProtectionCase c : ProtectionCases) {
      // When root started the program the table holds false for this case. The user here makes the
      // file itself and owns it, and the owner's part of 0466 has no write bit, so true is right.
      if (std::string(c.Name) == "the group's and others' write bits only")
        c.Protected = true;
      ExpectProtectionAgreesWithTheSave(c);
    }
  });
}

TEST(FluidSave, AnotherUsersFileIsWriteProtectedForTheSaveAndTheProbeAlike) {
  if (!RunsAsRoot())
    GTEST_SKIP() << "needs a file of another user: runs as root";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const std::string path = dir / "plast.bdf";
  // Made by root before the change of user, so in the block below the file is another user's, and
  // 0644 lets that user read only.
  MakeFile(path, 0644);
  EXPECT_FALSE(WriteProtectedTable(path)) << "its owner may write it";
  AsUnprivilegedUser([&] {
    // The probe and the save are asked under the same user, one straight after the other, so a
    // difference between them could only come from their own judgement.
    EXPECT_TRUE(WriteProtectedTable(path));
    Sample sample(1);
    EXPECT_EQ(SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false).Error.Kind,
              FluidErrorKind::WriteProtected);
  });
  EXPECT_EQ(ReadBytes(path), GoodFile(1));
}

// A save by root keeps both the owner and the group, each as it was.
TEST(FluidSave, KeepsTheOwnerAndGroupOfTheFileItReplaces) {
  if (!RunsAsRoot())
    GTEST_SKIP() << "only root may give a file to another user";
  // Owner and group differ in all cases but the first, so a save that kept just one of them, or
  // gave the file the owner's number for both, would show.
  struct Case {
    const char *Name;
    unsigned Uid, Gid;
  } cases[] = {
      {"another user and that user's group", UnprivilegedId, UnprivilegedId},
      {"another user and a group of its own", UnprivilegedId, 4321},
      {"root and another group", 0, 4321},
      {"a user of no group of that number", 4321, 0},
  };
  for (const Case &c : cases) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    WriteBytes(path, "old bytes");
    ASSERT_EQ(::chown(path.c_str(), c.Uid, c.Gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    // The second round saves over the result of the first. The owner has to survive two saves in a
    // row, and the backup checked below is the file that the first save wrote.
    for (bool keepBackup : {false, true}) {
      Sample sample(1);
      SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), keepBackup);
      ASSERT_FALSE(result.Error) << result.Error.Message();
      EXPECT_TRUE(result.Notices.empty()) << c.Name;
      // The backup is held to the same owner, group and mode as the table. In the round without
      // one there is no such file, and it is passed over.
      for (const std::string &file : {path, path + ".bak"}) {
        struct stat st;
        if (!keepBackup && file != path)
          continue;
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_uid, c.Uid) << c.Name << ": " << file;
        EXPECT_EQ(st.st_gid, c.Gid) << c.Name << ": " << file;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << c.Name << ": " << file;
      }
    }
  }
}

// The bits are set on the new file itself, so that no umask strips one.
TEST(FluidSave, KeepsTheModeWhateverTheUmask) {
  struct Case {
    // With 0664 under umask 022, creation alone would give 0644, and with 0666 under 077 it would
    // give 0600. The pair 0600 and 0 looks the other way: an open umask must not widen the mode.
    mode_t Mode, Umask;
  } cases[] = {{0664, 022}, {0666, 077}, {0660, 027}, {0600, 0}, {0640, 022}};
  for (const Case &c : cases) {
    // Both ways of saving are tried with the same code: an error of 0 lets the creation of the
    // temporary file pass, and EACCES forces the rewrite in place.
    for (bool inPlace : {false, true}) {
      ScopedStateHome state;
      TempDir dir;
      const std::string path = dir / "plast.bdf";
      WriteBytes(path, GoodFile(2));
      ASSERT_EQ(::chmod(path.c_str(), c.Mode), 0);
      // Set only after the old file has its mode, and put back before the first assertion, so that
      // a failure does not carry the umask into later tests.
      const mode_t old = ::umask(c.Umask);
      SaveResult result;
      {
        // Where the directory refuses new files, the file keeps its inode.
        Fault fault(FileStep::CreateTemp, 1, inPlace ? EACCES : 0);
        Sample sample(1);
        result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
      }
      ::umask(old);
      ASSERT_FALSE(result.Error) << result.Error.Message();
      struct stat st;
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.Mode) << std::oct << c.Mode << " under umask " << c.Umask;
      EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
    }
  }
}

TEST(FluidSave, NonRegularTargetsAreRefusedAndLeftAsTheyAre) {
  for (const SpecialFile &c : SpecialFiles) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    ASSERT_TRUE(MakeSpecialFile(c, path)) << c.Name;
    struct stat target;
    // stat follows a link, so for a link to a device it is the device itself that is compared
    // before and after.
    ASSERT_EQ(::stat(path.c_str(), &target), 0);
    Sample sample(1);
    // A link to a device is refused as a link: its target is no plast.bdf.
    const std::string told =
        c.Device != nullptr ? "Файл " + path + " — ссылка на " + c.Device +
                                  ", запись через неё запрещена. Файл не изменён."
                            : "Файл " + path + " не является обычным файлом";
    // Asking for a backup must not change the answer: the refusal has to come before anything is
    // put aside.
    for (bool keepBackup : {false, true}) {
      SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), keepBackup);
      EXPECT_EQ(result.Error.Kind, c.Device != nullptr ? FluidErrorKind::LinkRefused
                                                       : FluidErrorKind::NotRegularFile)
          << c.Name;
      EXPECT_EQ(result.Error.Message(), told) << c.Name;
    }
    struct stat after;
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, target.st_ino) << c.Name;
    EXPECT_EQ(after.st_mode, target.st_mode) << c.Name;
    // The device number is compared as well, since the type and mode bits could match for another
    // device.
    EXPECT_EQ(after.st_rdev, target.st_rdev) << c.Name;
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf") << c.Name << ": no backup either";
  }
}

// Another program changed the file between the load and the save.
TEST(FluidSave, ChangedFileIsNotReplacedWithoutAsking) {
  struct Case {
    const char *Name;
    bool ExistsAtLoad;
    std::function<void(const std::string &)> Change;
    bool Asks;
  } cases[] = {
      {"rewritten in place, same size", true,
       [](const std::string &path) {
         const FileStamp loaded = StampOfFile(path.c_str());
         // Until the clock has moved on enough for the time stamp to show it.
         while (StampOfFile(path.c_str()) == loaded)
           WriteBytes(path, GoodFile(1));
       },
       true},
      {"replaced by another file", true,
       [](const std::string &path) {
         WriteBytes(path + ".new", GoodFile(3));
         ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
       },
       true},
      {"created where there was none", false,
       [](const std::string &path) { WriteBytes(path, GoodFile(3)); }, true},
      {"made a link to another plast.bdf", true,
       [](const std::string &path) {
         std::filesystem::create_directory(path + ".d");
         WriteBytes(path + ".d/plast.bdf", GoodFile(3));
         ASSERT_EQ(::unlink(path.c_str()), 0);
         ASSERT_EQ(::symlink((path + ".d/plast.bdf").c_str(), path.c_str()), 0);
       },
       true},
      {"removed", true, [](const std::string &path) { ::unlink(path.c_str()); }, false},
      {"untouched", true, [](const std::string &) {}, false},
  };
  for (const Case &c : cases) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    if (c.ExistsAtLoad)
      WriteBytes(path, GoodFile(2));
    // The load fills the stamp that the save later compares with the file. A missing file loads
    // without an error and gives a stamp whose Exists is false, which is how a file created
    // meanwhile is noticed.
    FluidTable loaded = EmptyTable();
    FileStamp stamp;
    ASSERT_FALSE(LoadFluidFile(loaded, path.c_str(), &stamp)) << c.Name;
    EXPECT_EQ(stamp.Exists, c.ExistsAtLoad) << c.Name;
    c.Change(path);
    const bool existed = Exists(path);
    // What the other program left is remembered here, because a refused save must keep exactly
    // these bytes.
    const std::string theirs = existed ? ReadBytes(path) : "";
    Sample sample(1);
    SaveOptions options;
    // The options hold a pointer to the stamp, so the stamp has to outlive each save made with
    // them.
    options.Expected = &stamp;
    SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false, options);
    const bool nowLink = StampOfFile(path.c_str()).Link;
    // A removed file raises no question: there are no bytes of another program to lose, and the
    // save simply makes the file again.
    if (c.Asks) {
      EXPECT_EQ(result.Error.Kind, FluidErrorKind::ChangedOnDisk) << c.Name;
      // The question names where a name that became a link leads.
      EXPECT_EQ(result.Error.Message(),
                "Файл " + path + " изменён другой программой после того, как был прочитан или "
                "записан" + (nowLink ? ", и теперь это ссылка на " + path + ".d/plast.bdf" : ""))
          << c.Name;
      EXPECT_EQ(ReadBytes(path), theirs) << c.Name;
      EXPECT_EQ(ListDirectory(dir.Path()), nowLink ? "plast.bdf plast.bdf.d" : "plast.bdf")
          << c.Name;
      // The file as found, against which the answer is judged.
      EXPECT_EQ(result.Stamp, StampOfFile(path.c_str())) << c.Name;
      // The stamp is copied first. The next save assigns to result, and the options must not point
      // into the object being replaced. Saving with the stamp just found stands for the user's
      // answer to go on.
      const FileStamp found = result.Stamp;
      options.Expected = &found;
      result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false, options);
    }
    ASSERT_FALSE(result.Error) << c.Name << ": " << result.Error.Message();
    EXPECT_EQ(ReadBytes(path), WorkedExampleLine) << c.Name;
    // The stamp of this save stands for the file now.
    EXPECT_EQ(result.Stamp, StampOfFile(path.c_str())) << c.Name;
    // Pointing into result is possible here, since the last save returns a temporary and leaves
    // result alone. It must not ask: a save's own change is no change by another program.
    options.Expected = &result.Stamp;
    EXPECT_FALSE(SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false, options).Error)
        << c.Name;
  }
}

// Fsync of the new file, then the rename, then the fsync of the directory:
// only so does a crash leave either the old file or the whole new one.
TEST(FluidSave, SyncsTheFileBeforeTheRenameAndTheDirectoryAfter) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  Sample sample(2);
  std::vector<std::string> calls;
  {
    // The probe is asked for its calls before its block ends, and the checks work on the copy.
    SystemCallProbe probe;
    ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false).Error);
    calls = probe.Calls();
  }
  // Gives the place of the first such call, or the length of the list when there is none. The
  // counts are therefore checked first; without them a missing call would pass as a late one.
  const auto at = [&](const std::string &call) {
    return std::find(calls.begin(), calls.end(), call) - calls.begin();
  };
  const auto count = [&](const std::string &call) {
    return std::count(calls.begin(), calls.end(), call);
  };
  EXPECT_EQ(count("fsync file"), 1);
  EXPECT_EQ(count("rename"), 1);
  EXPECT_EQ(count("fsync directory"), 1);
  EXPECT_LT(at("fsync file"), at("rename"));
  EXPECT_LT(at("rename"), at("fsync directory"));
  // A link call appears when the new file is created without a name and gets one only after it is
  // complete. Where the file system has no unnamed files this step is missing, and the order of
  // the other three still holds.
  if (count("link") > 0) {
    EXPECT_LT(at("fsync file"), at("link")) << "named only when complete and synced";
    EXPECT_LT(at("link"), at("rename"));
  }
}

TEST(FluidSave, TemporaryFilesOfGoneWritersAreRemoved) {
  // A pid that has just ended and cannot be anyone's yet.
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0)
    ::_exit(0);
  // The wait also clears the ended child away. Until then its pid would still exist, and the save
  // would take the writer for a living one.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  // The parent process lives while the test runs, so its pid serves as that of a writer still at
  // work.
  const std::string dead = std::to_string(gone), alive = std::to_string(::getppid());

  TempDir dir;
  // A temporary name is that of the table or its backup, then .tmp-, the writer's pid, a dash and
  // six characters. Both kinds are left behind by a save that was killed.
  const std::string stale[] = {"plast.bdf.tmp-" + dead + "-a1B2c3",
                               "plast.bdf.bak.tmp-" + dead + "-Zz9yY8"};
  // Each name misses one condition: a living writer, five characters instead of six, a letter
  // before the pid, another table's name, and no last part at all. A file of that kind may belong
  // to somebody else and has to stay.
  const std::string kept[] = {"plast.bdf.tmp-" + alive + "-a1B2c3", // its writer lives
                              "plast.bdf.tmp-" + dead + "-a1B2c",   // not our form
                              "plast.bdf.tmp-x" + dead + "-a1B2c3",
                              "other.bdf.tmp-" + dead + "-a1B2c3", "plast.bdf.tmp-" + dead};
  for (const std::string &name : stale)
    WriteBytes(dir / name, "left by a killed save");
  for (const std::string &name : kept)
    WriteBytes(dir / name, "someone else's");
  Sample sample(1);
  // The directory holds no table yet, so the clean-up must also run in a save that creates the
  // file.
  ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false).Error);
  for (const std::string &name : stale)
    EXPECT_FALSE(Exists(dir / name)) << name;
  for (const std::string &name : kept)
    EXPECT_EQ(ReadBytes(dir / name), "someone else's") << name;
}

// A writer that lives but is another user's cannot be asked (kill gives
// EPERM): its file may be a save in progress and stays. As root kill always
// works, so the saver here is a user without privileges, and the writer
// pid 1, which is root's.
TEST(FluidSave, TemporaryFilesOfOtherUsersLiveWritersStay) {
  if (!RunsAsRoot())
    GTEST_SKIP() << "needs a process of another user: pid 1 is root's";
  AsUnprivilegedUser([] {
    // Signal 0 sends nothing and only asks whether the process could be signalled. The error must
    // be EPERM, which means that it exists; with ESRCH the writer would be gone and the test would
    // prove nothing.
    ASSERT_EQ(::kill(1, 0), -1);
    ASSERT_EQ(errno, EPERM) << "pid 1 must be alive and another user's";
    TempDir dir;
    const std::string alive = "plast.bdf.tmp-1-a1B2c3";
    WriteBytes(dir / alive, "a save in progress");
    Sample sample(1);
    ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false).Error);
    EXPECT_EQ(ReadBytes(dir / alive), "a save in progress");
    EXPECT_EQ(ReadBytes(dir / "plast.bdf"), WorkedExampleLine);
  });
}

// Where the backup cannot be a second name of the old file, it is a copy of
// at most what the reader could ever take; a larger file is refused.
TEST(FluidSave, BackupThatMustBeCopiedIsBounded) {
  // The two sizes stand on both sides of the border: the limit itself is still copied, and one
  // byte more is refused.
  for (std::size_t size : {FluidReadLimit, FluidReadLimit + 1}) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    const std::string old(size, 'x');
    WriteBytes(path, old);
    Sample sample(1);
    SaveResult result;
    std::size_t read = 0;
    {
      Fault fault(FileStep::Link, 1, EXDEV); // the backup is linked before the new file
      SystemCallProbe probe;
      result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), true);
      read = probe.BytesRead();
    }
    // One byte past the limit is enough to tell a file that is too large, so the save has no need
    // to read further, however long the file is.
    EXPECT_LE(read, FluidReadLimit + 1) << size;
    if (size <= FluidReadLimit) {
      ASSERT_FALSE(result.Error) << result.Error.Message();
      EXPECT_TRUE(result.BackupMade);
      EXPECT_EQ(ReadBytes(path + ".bak"), old);
      EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
    } else {
      EXPECT_EQ(result.Error.Kind, FluidErrorKind::BackupTooLarge);
      EXPECT_EQ(result.Error.Message(),
                "Файл " + path +
                    " прочитан не до конца и слишком велик для резервной копии. Файл не изменён.");
      // The refusal comes before the table is replaced, and the listing shows that no partial
      // backup remains.
      EXPECT_EQ(ReadBytes(path), old);
      EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
    }
  }
}

TEST(FluidSave, BackupKeepsTheOldFileAndReplacesAnOlderBackup) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  // The three contents all differ, so the checks can tell which of them ended up under which name.
  WriteBytes(path + ".bak", "older backup");
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), true);
  ASSERT_FALSE(result.Error) << result.Error.Message();
  EXPECT_TRUE(result.BackupMade);
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
  EXPECT_EQ(ReadBytes(path + ".bak"), "old bytes");
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf plast.bdf.bak");
}

TEST(FluidSave, BackupOfNoFileIsNoBackup) {
  TempDir dir;
  Sample sample(1);
  // A backup is asked for although there is nothing to keep. The save succeeds, reports none, and
  // leaves no empty .bak that might be taken for an old table.
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), true);
  ASSERT_FALSE(result.Error);
  EXPECT_FALSE(result.BackupMade);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

TEST(FluidSave, FailedSaveWithBackupLeavesBothFiles) {
  // A save with a backup puts two files aside, the old table and the older backup, and renames
  // twice, first the backup and then the new file. When the second rename fails, the new backup
  // has already taken the place of the older one, so the save has to bring the older one back.
  struct Case {
    const char *Name;
    FileStep Step;
    int Nth;
  } cases[] = {
      {"copying the old file", FileStep::Backup, 1},
      {"copying the older backup", FileStep::Backup, 2},
      {"renaming the backup", FileStep::Rename, 1},
      {"renaming the new file", FileStep::Rename, 2},
  };
  for (const Case &c : cases) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    WriteBytes(path, "old bytes");
    WriteBytes(path + ".bak", "older backup");
    Sample sample(1);
    SaveResult result;
    {
      Fault fault(c.Step, c.Nth, EIO);
      result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), true);
    }
    EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed) << c.Name;
    // BackupMade must be false even where the backup was in place for a moment, because it was
    // taken back.
    EXPECT_FALSE(result.BackupMade) << c.Name;
    EXPECT_EQ(ReadBytes(path), "old bytes") << c.Name;
    EXPECT_EQ(ReadBytes(path + ".bak"), "older backup") << c.Name;
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf plast.bdf.bak") << c.Name;
  }
}

// Where the file system takes no unnamed file, the new one is created under
// a temporary name and renamed over: the save still succeeds, whole.
TEST(FluidSave, WithoutUnnamedFilesANamedTemporaryFileIsUsed) {
  // The first three codes are what an open for an unnamed file gives where the system or the file
  // system does not know them. EMFILE means that the process has too many files open; a named file
  // would fare no better, so the save fails.
  struct Case {
    int Error;
    bool Saves;
  } cases[] = {{EOPNOTSUPP, true}, {EISDIR, true}, {EINVAL, true}, {EMFILE, false}};
  for (const Case &c : cases) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    WriteBytes(path, "old bytes");
    // An unusual mode shows that the named file gets the old file's mode too, and not that of its
    // creation.
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    Sample sample(2);
    SaveResult result;
    std::vector<std::string> calls;
    {
      // Only the first creation fails. The second attempt, under a temporary name, goes through.
      Fault fault(FileStep::CreateTemp, 1, c.Error);
      SystemCallProbe probe;
      result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
      calls = probe.Calls();
    }
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf") << c.Error;
    if (!c.Saves) {
      EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed) << c.Error;
      EXPECT_EQ(ReadBytes(path), "old bytes") << c.Error;
      continue;
    }
    ASSERT_FALSE(result.Error) << c.Error << ": " << result.Error.Message();
    EXPECT_EQ(ReadBytes(path), WorkedExampleLine + "\r\n" + WorkedExampleLine) << c.Error;
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u) << c.Error;
    // An unnamed file has to be linked to a name before it can be renamed over the table; a named
    // one is renamed directly.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "link"), 0)
        << "a named file needs no second name";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "rename"), 1);
    EXPECT_EQ(result.Stamp, StampOfFile(path.c_str()));
  }
}

// A failing fsync of the new file, as the disk reports it, fails the save.
TEST(FluidSave, FailingSyncOfTheNewFileFailsTheSave) {
  // With a backup asked for, the failing sync must also stop the save before a .bak appears, as
  // the listing at the end shows.
  for (bool keepBackup : {false, true}) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    WriteBytes(path, "old bytes");
    Sample sample(2);
    SaveResult result;
    {
      SystemCallProbe probe;
      // The error is returned by the system call itself and not by the fault hook, so this also
      // checks that the result of fsync is looked at.
      probe.FailFileSyncs(EIO);
      result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), keepBackup);
    }
    EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed) << keepBackup;
    EXPECT_EQ(result.Error.SystemError, EIO) << keepBackup;
    EXPECT_FALSE(result.BackupMade);
    EXPECT_EQ(ReadBytes(path), "old bytes");
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
  }
}

// Where the backup cannot be a second name of the old file (another file
// system, or protected hard links), it is a bounded copy, and the save goes on.
TEST(FluidSave, BackupThatCannotBeLinkedIsCopied) {
  // Each code means that no second name can be made: another file system, a link not permitted, or
  // too many links already. None of them is a reason to give up the save.
  for (int error : {EXDEV, EPERM, EMLINK}) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    WriteBytes(path, "old bytes");
    // A copy is a new file and does not bring the old mode along by itself as a second name would,
    // so the mode is checked on the backup below.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    Sample sample(1);
    SaveResult result;
    {
      SystemCallProbe probe;
      probe.FailLinks(error);
      result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), true);
    }
    ASSERT_FALSE(result.Error) << error << ": " << result.Error.Message();
    EXPECT_TRUE(result.BackupMade);
    EXPECT_EQ(ReadBytes(path + ".bak"), "old bytes") << error;
    EXPECT_EQ(ReadBytes(path), WorkedExampleLine) << error;
    struct stat st;
    ASSERT_EQ(::stat((path + ".bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u) << "a copy, not a second name";
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf plast.bdf.bak");
  }
}

// The rewrite in place: the old bytes to the recovery directory and to disk
// first, then the table written, cut and flushed, in that order.
TEST(FluidSave, RewriteInPlaceSyncsTheCopyFirstAndTheFileLast) {
  ScopedStateHome state;
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, GoodFile(3));
  Sample sample(1);
  std::vector<std::string> events;
  SaveResult result;
  {
    Fault fault(FileStep::CreateTemp, 1, EACCES);
    SystemCallProbe probe;
    result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
    // The events come in the order in which they happened, each a kind, a space and the path of
    // the file.
    events = probe.FileEvents();
  }
  ASSERT_FALSE(result.Error) << result.Error.Message();
  // Each event is shortened to its kind and its place in the whole list, for example "write 4".
  // Kept in two lists, the steps of the table and of the copy can still be compared in time.
  std::vector<std::string> ofTable, ofCopy;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string &event = events[i];
    if (event.ends_with(" " + path))
      ofTable.push_back(event.substr(0, event.find(' ')) + " " + std::to_string(i));
    else if (event.find(" " + state.Copies() + "/") != std::string::npos)
      ofCopy.push_back(event.substr(0, event.find(' ')) + " " + std::to_string(i));
  }
  // Exactly one write and one sync are expected of the copy; the full list is printed when there
  // are more or fewer.
  ASSERT_EQ(ofCopy.size(), 2u) << ::testing::PrintToString(events);
  EXPECT_TRUE(ofCopy[0].starts_with("write ") && ofCopy[1].starts_with("sync "));
  ASSERT_EQ(ofTable.size(), 2u) << ::testing::PrintToString(events);
  EXPECT_TRUE(ofTable[0].starts_with("write ") && ofTable[1].starts_with("sync "))
      << ::testing::PrintToString(events);
  const auto at = [](const std::string &event) { return std::stoi(event.substr(event.find(' ') + 1)); };
  // If the table were touched while the copy was still only in memory, a power failure could leave
  // neither of them whole.
  EXPECT_LT(at(ofCopy[1]), at(ofTable[0])) << "the copy is on disk before the table changes";
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
}

// Every step of the rewrite in place failing: the message says what is on
// disk, and once anything was written the copy holds the old bytes.
TEST(FluidSave, FailedRewriteInPlaceTellsWhatIsOnDisk) {
  const std::string old = GoodFile(3);
  // The number of records decides which step is reached. Forty go past one page, so there is a
  // second write to fail. One record is shorter than the old three, so the file has to be cut.
  struct Case {
    const char *Name;
    FileStep Step;
    int Nth;
    int Error;
    int Records; // of the new table
    FluidErrorKind Kind;
    std::string Reason;
  } cases[] = {
      {"making the copy", FileStep::RecoveryCopy, 1, ENOSPC, 1, FluidErrorKind::RecoveryCopyFailed,
       "на диске нет места"},
      {"the first write", FileStep::Write, 1, EIO, 40, FluidErrorKind::WriteFailed,
       "ошибка ввода-вывода"},
      {"the second write", FileStep::Write, 2, ENOSPC, 40, FluidErrorKind::RewriteIncomplete,
       "на диске нет места"},
      {"cutting it short", FileStep::Truncate, 1, EIO, 1, FluidErrorKind::RewriteIncomplete,
       "ошибка ввода-вывода"},
      {"the flush", FileStep::Sync, 1, EIO, 2, FluidErrorKind::RewriteIncomplete,
       "ошибка ввода-вывода"},
      {"closing it", FileStep::Close, 1, EDQUOT, 2, FluidErrorKind::RewriteIncomplete,
       "превышена дисковая квота"},
  };
  for (const Case &c : cases) {
    ScopedStateHome state;
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    WriteBytes(path, old);
    const Sample fresh(c.Records); // the worked example: no byte like the old ones
    const std::string freshBytes = FormatFluidFile(fresh.Table, fresh.Texts);
    SaveResult result;
    {
      // The hook below captures nothing and reaches the case through statics. They are assigned
      // anew in each round, because a static is initialised only once.
      static FileStep step;
      static int nth, error;
      step = c.Step, nth = c.Nth, error = c.Error;
      static int calls;
      // The count starts again for each case; otherwise calls left over from the case before would
      // shift the nth one.
      calls = 0;
      // The directory refuses new files, and then the step fails.
      SetFileFaultHookForTesting([](FileStep s) {
        if (s == FileStep::CreateTemp)
          return EACCES;
        // Calls are counted for the chosen step only, since the right side is not evaluated for
        // others. With nth 2, the first write makes calls 1 and passes, and the second makes it 2
        // and fails.
        return s == step && ++calls == nth ? error : 0;
      });
      result = SaveFluidFile(fresh.Table, fresh.Texts, path.c_str(), false);
      // Taken out before the checks, so that the hook does not act on later file work.
      SetFileFaultHookForTesting(nullptr);
    }
    EXPECT_EQ(result.Error.Kind, c.Kind) << c.Name << ": " << result.Error.Message();
    EXPECT_EQ(result.Error.SystemError, c.Error) << c.Name;
    const std::string now = ReadBytes(path);
    const std::vector<std::string> copies = RecoveryCopiesOf(path);
    // The kind of the error marks the line between the two outcomes: after the first byte has gone
    // in, the table is no longer the old one and the copy is the only whole version. Before that,
    // the table is as it was and the copy, if one was made, is gone again.
    if (c.Kind == FluidErrorKind::RewriteIncomplete) {
      EXPECT_NE(now, old) << c.Name;
      ASSERT_EQ(copies.size(), 1u) << c.Name;
      EXPECT_EQ(ReadBytes(copies[0]), old) << c.Name;
      EXPECT_EQ(result.Error.Message(), "Не удалось записать файл " + path + ": " + c.Reason +
                                            ". Файл записан не полностью; прежняя таблица "
                                            "сохранена в " + copies[0])
          << c.Name;
    } else {
      EXPECT_EQ(now, old) << c.Name;
      EXPECT_TRUE(copies.empty()) << c.Name;
      EXPECT_TRUE(result.Error.Message().ends_with(c.Reason + ". Файл не изменён."))
          << c.Name << ": " << result.Error.Message();
    }
    if (c.Step == FileStep::Write && c.Nth == 2) {
      // The first write carries one page of 4096 bytes. Those bytes are the new table's, and the
      // message must therefore not say that the file is unchanged.
      EXPECT_EQ(now.substr(0, 4096), freshBytes.substr(0, 4096)) << "the first page went in";
    }
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf") << c.Name;
  }
}

// A full disk part-way through the rewrite in place, as the file system
// reports it.
TEST(FluidSave, FullDiskDuringTheRewriteInPlaceIsTold) {
  TinyFileSystem fs("size=16k");
  if (!fs.Ok())
    GTEST_SKIP() << fs.Reason();
  ScopedStateHome state;
  const std::string path = fs.Path() + "/plast.bdf";
  // The old table fits in one page and the new one, a record longer, does not. The page already
  // taken can be written again on a full disk, but the second one finds no room, so the rewrite
  // stops part-way.
  const std::string old = GoodFile(26); // just within one page
  ASSERT_LT(old.size(), 4096u);
  WriteBytes(path, old);
  { // the rest of the file system, taken
    const int filler = ::open((fs.Path() + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(filler, 0);
    const std::string page(4096, 'x');
    // Whole pages are written until the system refuses one, which leaves no free page for the
    // table to grow into.
    while (::write(filler, page.data(), page.size()) > 0) {
    }
    ::close(filler);
  }
  const GoodTable fresh(27);
  SaveResult result;
  {
    Fault fault(FileStep::CreateTemp, 1, EACCES);
    result = SaveFluidFile(fresh.Table, fresh.Texts, path.c_str(), false);
  }
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::RewriteIncomplete) << result.Error.Message();
  // The error is the system's own, met at a write after the first page was already in place.
  EXPECT_EQ(result.Error.SystemError, ENOSPC);
  const std::vector<std::string> copies = RecoveryCopiesOf(path);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadBytes(copies[0]), old);
  // What remains is exactly the first page of the new table, while the old one is whole in the
  // copy.
  EXPECT_EQ(ReadBytes(path), fresh.Bytes().substr(0, 4096));
}

} // namespace

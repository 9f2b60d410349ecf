// Saving: the atomic replace, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "FluidReader.h"
#include "FluidWriter.h"
#include "Records.h"
#include "SystemCallProbe.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

TEST(FluidSave, ReplacesTheFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  Sample sample(2);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  ASSERT_FALSE(result.Error) << result.Error.Message();
  EXPECT_FALSE(result.BackupMade);
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine + "\r\n" + WorkedExampleLine);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(FluidSave, NewFileFollowsTheUmask) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  mode_t old = ::umask(022);
  Sample sample(0);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  ::umask(old);
  ASSERT_FALSE(result.Error);
  EXPECT_EQ(ReadBytes(path), "");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(FluidSave, ReplacesTheFileALinkPointsTo) {
  TempDir dir;
  std::filesystem::create_directory(dir / "data");
  WriteBytes(dir / "data/real.bdf", "old bytes");
  ASSERT_EQ(::symlink("data/real.bdf", (dir / "plast.bdf").c_str()), 0);
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false);
  ASSERT_FALSE(result.Error) << result.Error.Message();
  struct stat st;
  ASSERT_EQ(::lstat((dir / "plast.bdf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadBytes(dir / "data/real.bdf"), WorkedExampleLine);
  EXPECT_EQ(ListDirectory(dir / "data"), "real.bdf");
}

TEST(FluidSave, DirectoryNamedLikeTheFileIsReportedAndKept) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  WriteBytes(path + "/inside", "kept");
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed);
  EXPECT_EQ(result.Error.SystemError, EISDIR);
  EXPECT_EQ(ReadBytes(path + "/inside"), "kept");
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
  EXPECT_NE(result.Error.Message().find("Файл не изменён."), std::string::npos);
}

// Fails the nth call of one step with an errno.
struct Fault {
  static inline FileStep Step;
  static inline int Nth = 1;
  static inline int Calls = 0;
  static inline int Error = EIO;
  static int Hook(FileStep step) {
    if (step != Step)
      return 0;
    return ++Calls == Nth ? Error : 0;
  }
  Fault(FileStep step, int nth, int error) {
    Step = step;
    Nth = nth;
    Calls = 0;
    Error = error;
    SetFileFaultHookForTesting(&Hook);
  }
  ~Fault() { SetFileFaultHookForTesting(nullptr); }
};

TEST(FluidSave, EveryFailedStepKeepsTheOldFile) {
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
      Fault fault(c.Step, c.Nth, c.Error);
      result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
    }
    EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed) << c.Name;
    EXPECT_EQ(result.Error.SystemError, c.Error) << c.Name;
    EXPECT_EQ(ReadBytes(path), "old bytes") << c.Name;
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf") << c.Name;
  }
}

TEST(FluidSave, FullFileSystemKeepsTheOldFile) {
  TinyFileSystem fs("size=8k");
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
  WriteBytes(path, "old bytes");
  ASSERT_TRUE(fs.MakeReadOnly());
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed);
  EXPECT_EQ(result.Error.SystemError, EROFS);
  EXPECT_EQ(ReadBytes(path), "old bytes");
}

// A directory that takes no new file: the file is rewritten through its own
// inode where the user may write it, and refused where a backup is owed or
// the file itself is protected.
TEST(FluidSave, ReadOnlyDirectoryByPermissionKeepsTheOldFile) {
  AsUnprivilegedUser([] {
    struct Case {
      const char *Name;
      mode_t FileMode;
      bool KeepBackup;
      FluidErrorKind Kind;
    } cases[] = {
        {"a writable file is rewritten in place", 0644, false, FluidErrorKind::None},
        {"a backup is owed", 0644, true, FluidErrorKind::BackupImpossible},
        {"a write-protected file", 0444, false, FluidErrorKind::WriteProtected},
    };
    for (const Case &c : cases) {
      TempDir dir;
      const std::string path = dir / "plast.bdf";
      WriteBytes(path, "old bytes");
      ASSERT_EQ(::chmod(path.c_str(), c.FileMode), 0);
      struct stat before;
      ASSERT_EQ(::stat(path.c_str(), &before), 0);
      ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
      Sample sample(2);
      SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), c.KeepBackup);
      struct stat after;
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << c.Name;
      EXPECT_EQ(after.st_mode, before.st_mode) << c.Name;
      EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf") << c.Name;
      EXPECT_EQ(result.Error.Kind, c.Kind) << c.Name << ": " << result.Error.Message();
      if (c.Kind == FluidErrorKind::None) {
        EXPECT_EQ(ReadBytes(path), WorkedExampleLine + "\r\n" + WorkedExampleLine) << c.Name;
        EXPECT_EQ(result.Stamp, StampOfFile(path.c_str())) << c.Name;
      } else {
        EXPECT_EQ(ReadBytes(path), "old bytes") << c.Name;
      }
    }
  });
}

TEST(FluidSave, RewriteInPlaceWhenTheDirectoryRefusesShortensTheFile) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, GoodFile(3));
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  Sample sample(1);
  SaveResult result;
  {
    Fault fault(FileStep::CreateTemp, 1, EACCES);
    result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  }
  ASSERT_FALSE(result.Error) << result.Error.Message();
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(result.Stamp, StampOfFile(path.c_str()));

  // With a backup owed the unread lines would be lost: refused.
  {
    Fault fault(FileStep::CreateTemp, 1, EPERM);
    result = SaveFluidFile(GoodTable(2).Table, GoodTable(2).Texts, path.c_str(), true);
  }
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::BackupImpossible);
  EXPECT_EQ(result.Error.Message(),
            "Файл " + path +
                " прочитан не до конца, а резервную копию в его каталоге создать нельзя: "
                "нет прав доступа. Файл не изменён.");
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

TEST(FluidSave, WriteProtectedFileIsRefusedEvenForRoot) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const FileStamp before = StampOfFile(path.c_str());
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteProtected);
  EXPECT_EQ(result.Error.Message(), "Файл " + path + " защищён от записи. Файл не изменён.");
  EXPECT_EQ(ReadBytes(path), "old bytes");
  EXPECT_EQ(StampOfFile(path.c_str()), before) << "the same file, untouched";
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

TEST(FluidSave, FileThatOnlyItsOwnerMayWriteIsRefusedToOthers) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs a file of another user: runs as root";
  TempDir dir;
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  AsUnprivilegedUser([&] {
    Sample sample(1);
    SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
    EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteProtected) << result.Error.Message();
  });
  EXPECT_EQ(ReadBytes(path), "old bytes");
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

TEST(FluidSave, KeepsTheOwnerAndGroupOfTheFileItReplaces) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root may give a file to another user";
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  ASSERT_EQ(::chown(path.c_str(), UnprivilegedId, UnprivilegedId), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  for (bool keepBackup : {false, true}) {
    Sample sample(1);
    SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), keepBackup);
    ASSERT_FALSE(result.Error) << result.Error.Message();
    for (const std::string &file : {path, path + ".bak"}) {
      struct stat st;
      if (!keepBackup && file != path)
        continue;
      ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
      EXPECT_EQ(st.st_uid, UnprivilegedId) << file;
      EXPECT_EQ(st.st_gid, UnprivilegedId) << file;
      EXPECT_EQ(st.st_mode & 07777, 0640u) << file;
    }
  }
}

TEST(FluidSave, NonRegularTargetsAreRefusedAndLeftAsTheyAre) {
  for (const SpecialFile &c : SpecialFiles) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    ASSERT_TRUE(MakeSpecialFile(c, path)) << c.Name;
    struct stat target;
    ASSERT_EQ(::stat(path.c_str(), &target), 0);
    Sample sample(1);
    for (bool keepBackup : {false, true}) {
      SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), keepBackup);
      EXPECT_EQ(result.Error.Kind, FluidErrorKind::NotRegularFile) << c.Name;
      EXPECT_EQ(result.Error.Message(), "Файл " + path + " не является обычным файлом") << c.Name;
    }
    struct stat after;
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, target.st_ino) << c.Name;
    EXPECT_EQ(after.st_mode, target.st_mode) << c.Name;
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
      {"removed", true, [](const std::string &path) { ::unlink(path.c_str()); }, false},
      {"untouched", true, [](const std::string &) {}, false},
  };
  for (const Case &c : cases) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    if (c.ExistsAtLoad)
      WriteBytes(path, GoodFile(2));
    FluidTable loaded = EmptyTable();
    FileStamp stamp;
    ASSERT_FALSE(LoadFluidFile(loaded, path.c_str(), &stamp)) << c.Name;
    EXPECT_EQ(stamp.Exists, c.ExistsAtLoad) << c.Name;
    c.Change(path);
    const bool existed = Exists(path);
    const std::string theirs = existed ? ReadBytes(path) : "";
    Sample sample(1);
    SaveOptions options;
    options.Expected = &stamp;
    SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false, options);
    if (c.Asks) {
      EXPECT_EQ(result.Error.Kind, FluidErrorKind::ChangedOnDisk) << c.Name;
      EXPECT_EQ(ReadBytes(path), theirs) << c.Name;
      EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf") << c.Name;
      result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
    }
    ASSERT_FALSE(result.Error) << c.Name << ": " << result.Error.Message();
    EXPECT_EQ(ReadBytes(path), WorkedExampleLine) << c.Name;
    // The stamp of this save stands for the file now.
    EXPECT_EQ(result.Stamp, StampOfFile(path.c_str())) << c.Name;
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
    SystemCallProbe probe;
    ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false).Error);
    calls = probe.Calls();
  }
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
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone), alive = std::to_string(::getppid());

  TempDir dir;
  const std::string stale[] = {"plast.bdf.tmp-" + dead + "-a1B2c3",
                               "plast.bdf.bak.tmp-" + dead + "-Zz9yY8"};
  const std::string kept[] = {"plast.bdf.tmp-" + alive + "-a1B2c3", // its writer lives
                              "plast.bdf.tmp-" + dead + "-a1B2c",   // not our form
                              "plast.bdf.tmp-x" + dead + "-a1B2c3",
                              "other.bdf.tmp-" + dead + "-a1B2c3", "plast.bdf.tmp-" + dead};
  for (const std::string &name : stale)
    WriteBytes(dir / name, "left by a killed save");
  for (const std::string &name : kept)
    WriteBytes(dir / name, "someone else's");
  Sample sample(1);
  ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false).Error);
  for (const std::string &name : stale)
    EXPECT_FALSE(Exists(dir / name)) << name;
  for (const std::string &name : kept)
    EXPECT_EQ(ReadBytes(dir / name), "someone else's") << name;
}

// Where the backup cannot be a second name of the old file, it is a copy of
// at most what the reader could ever take; a larger file is refused.
TEST(FluidSave, BackupThatMustBeCopiedIsBounded) {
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
      EXPECT_EQ(ReadBytes(path), old);
      EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
    }
  }
}

TEST(FluidSave, BackupKeepsTheOldFileAndReplacesAnOlderBackup) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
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
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), true);
  ASSERT_FALSE(result.Error);
  EXPECT_FALSE(result.BackupMade);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

TEST(FluidSave, FailedSaveWithBackupLeavesBothFiles) {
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
    EXPECT_FALSE(result.BackupMade) << c.Name;
    EXPECT_EQ(ReadBytes(path), "old bytes") << c.Name;
    EXPECT_EQ(ReadBytes(path + ".bak"), "older backup") << c.Name;
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf plast.bdf.bak") << c.Name;
  }
}

} // namespace

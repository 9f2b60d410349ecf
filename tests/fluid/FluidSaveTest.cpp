// Saving: the fit test, the atomic replace, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "FluidFile.h"
#include "Records.h"
#include "TestFiles.h"

namespace {

std::string Repeat(const std::string &piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

// A table of n good records with its texts beside it: Texts[i] belongs to record i, and index 0
// within it is column 1. The texts are strings outside the table, so a test can make one longer
// than its field.
struct Sample {
  FluidTable Table = EmptyTable();
  std::vector<RecordTexts> Texts;
  explicit Sample(int n) {
    for (int i = 0; i < n; ++i) {
      PutGoodRecord(Table, i);
      Texts.push_back(WorkedExampleTexts());
    }
  }
};

TEST(FluidFit, FindsTheFirstValueThatBreaksTheLayout) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *Name;
    int Column;
    double Real;        // used for a real column
    // Lengths count bytes in Windows-1251: 26 letters "Я" are 52 bytes in the source text and 26
    // after Cp1251.
    std::string Text;   // used for a text column
    FitProblem Expected;
  } cases[] = {
      {"GN that prints as 1000.00", 6, 999.996, "", FitProblem::RealTooWide},
      {"GN just below that", 6, 999.994, "", FitProblem::None},
      {"Pg that prints as 100.000", 13, 99.9996, "", FitProblem::RealTooWide},
      {"Ym that prints as 100.000", 14, 99.9999, "", FitProblem::RealTooWide},
      {"Ya that prints as 100.000", 15, 99.99951, "", FitProblem::RealTooWide},
      {"MunCY that prints as 1000.000", 9, 999.9996, "", FitProblem::RealTooWide},
      {"Mun50 of -150", 10, -150, "", FitProblem::RealTooWide},
      {"MunPY of -100", 11, -100, "", FitProblem::RealTooWide},
      {"MunPY of -99.999", 11, -99.999, "", FitProblem::None},
      {"PPY of -1000", 8, -1000, "", FitProblem::RealTooWide},
      {"PPY of -999.9", 8, -999.9, "", FitProblem::None},
      {"Tpl of 300", 4, 300, "", FitProblem::None},
      {"a NaN", 5, nan, "", FitProblem::RealTooWide},
      {"an infinity", 12, std::numeric_limits<double>::infinity(), "", FitProblem::RealTooWide},
      {"Enterprise of 25 bytes", 1, 0, std::string(25, 'a'), FitProblem::None},
      {"Enterprise of 26 bytes", 1, 0, std::string(26, 'a'), FitProblem::TextTooLong},
      {"OilField of 26 bytes", 2, 0, Cp1251(Repeat("Я", 26)), FitProblem::TextTooLong},
      {"Formation of 15 bytes", 3, 0, std::string(15, 'b'), FitProblem::None},
      {"Formation of 16 bytes", 3, 0, std::string(16, 'b'), FitProblem::TextTooLong},
      {"a line feed in a text", 2, 0, "a\nb", FitProblem::TextBreaksLine},
      {"a zero byte in a text", 3, 0, std::string("a\0b", 3), FitProblem::TextBreaksLine},
  };
  for (const Case &c : cases) {
    // The bad value goes into the middle one of three records, so an error that always named the
    // first or the last record would be noticed.
    Sample sample(3);
    if (FieldOfColumn(c.Column).IsText())
      sample.Texts[1][static_cast<std::size_t>(c.Column - 1)] = c.Text;
    else
      RealValue(sample.Table, c.Column, 1) = c.Real;
    FluidError error = FindUnfitValue(sample.Table, sample.Texts);
    EXPECT_EQ(error.Problem, c.Expected) << c.Name;
    if (c.Expected != FitProblem::None) {
      EXPECT_EQ(error.Kind, FluidErrorKind::ValueDoesNotFit) << c.Name;
      EXPECT_EQ(error.Record, 1) << c.Name;
      EXPECT_EQ(error.Column, c.Column) << c.Name;
    } else {
      EXPECT_FALSE(error) << c.Name;
    }
  }
}

// Record 1 has two faults, a text of 20 bytes in column 3 and a wide Ya in column 15, and record 2
// has one. The lowest record wins and then the lowest column, although texts and numbers are
// stored apart.
TEST(FluidFit, ReportsRecordsInOrderAndColumnsInOrder) {
  Sample sample(3);
  sample.Table.Ya[1] = 999.0;
  sample.Texts[1][2] = std::string(20, 'x');
  sample.Table.GN[2] = 5000;
  FluidError error = FindUnfitValue(sample.Table, sample.Texts);
  EXPECT_EQ(error.Record, 1);
  EXPECT_EQ(error.Column, 3);
  // Records past RecordCount are never looked at.
  sample.Table.RecordCount = 1;
  EXPECT_FALSE(FindUnfitValue(sample.Table, sample.Texts));
}

// The fit test covers all records before the file is touched, so a bad second record does not
// leave a file with just the first one in it.
TEST(FluidSave, RefusesAValueThatDoesNotFitAndWritesNothing) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  Sample sample(2);
  sample.Table.GN[1] = 999.996;
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::ValueDoesNotFit);
  EXPECT_EQ(result.Error.Record, 1);
  EXPECT_EQ(result.Error.Column, 6);
  EXPECT_EQ(ReadBytes(path), "old bytes");
  // The listing names everything in the directory, so a temporary file left behind would show up
  // here.
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

TEST(FluidSave, ReplacesTheFileAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  // A mode that differs from the usual 0644, to show that the replacement takes over the mode of
  // the old file.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  Sample sample(2);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  ASSERT_FALSE(result.Error) << result.Error.Message();
  EXPECT_FALSE(result.BackupMade);
  // CR LF stands between records and not after the last one.
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine + "\r\n" + WorkedExampleLine);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(FluidSave, NewFileFollowsTheUmask) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  // The umask belongs to the whole process. It is put back before the first ASSERT, which could
  // otherwise return early and leave it set for later tests.
  mode_t old = ::umask(022);
  Sample sample(0);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  ::umask(old);
  ASSERT_FALSE(result.Error);
  // No records make an empty file without a line end, which the reader takes as an empty table.
  EXPECT_EQ(ReadBytes(path), "");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The usual 0666 for a new file less the umask 022.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(FluidSave, ReplacesTheFileALinkPointsTo) {
  TempDir dir;
  std::filesystem::create_directory(dir / "data");
  WriteBytes(dir / "data/real.bdf", "old bytes");
  // The target is relative, so it has to be resolved from the directory of the link and not from
  // the working directory.
  ASSERT_EQ(::symlink("data/real.bdf", (dir / "plast.bdf").c_str()), 0);
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false);
  ASSERT_FALSE(result.Error) << result.Error.Message();
  struct stat st;
  // A rename onto the link's own name would turn it into a regular file and leave data/real.bdf
  // with the old bytes. lstat shows that the link is still there.
  ASSERT_EQ(::lstat((dir / "plast.bdf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadBytes(dir / "data/real.bdf"), WorkedExampleLine);
  EXPECT_EQ(ListDirectory(dir / "data"), "real.bdf");
}

TEST(FluidSave, DirectoryNamedLikeTheFileIsReportedAndKept) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  // An entry inside shows that the directory was neither emptied nor removed to make room.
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
  // The hook is a plain function pointer without a context argument, so its settings have to be
  // static. For that reason there can be just one Fault at a time.
  static inline FileStep Step;
  static inline int Nth = 1;
  static inline int Calls = 0;
  static inline int Error = EIO;
  // Returns 0 to let the step go ahead, or the errno it is to fail with. Calls of other steps are
  // not counted, and calls after the nth succeed, so whatever the save does to clean up is not
  // failed as well.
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
  // Takes the hook out again, so the tests scope the object closely around the save.
  ~Fault() { SetFileFaultHookForTesting(nullptr); }
};

// Each case fails one step of a save without a backup, in which the first rename is the one that
// puts the new file in place. Every failure up to and including that rename must leave the old
// bytes and no temporary file.
TEST(FluidSave, EveryFailedStepKeepsTheOldFile) {
  struct Case {
    const char *Name;
    FileStep Step;
    int Nth;
    int Error;
  } cases[] = {
      {"create", FileStep::CreateTemp, 1, EACCES},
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
    // The errno reported is that of the step that failed, not of anything done afterwards to clean
    // up.
    EXPECT_EQ(result.Error.SystemError, c.Error) << c.Name;
    EXPECT_EQ(ReadBytes(path), "old bytes") << c.Name;
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf") << c.Name;
  }
}

TEST(FluidSave, FullFileSystemKeepsTheOldFile) {
  // The old file is small, but 100 records take 100 * 156 - 2 = 15,598 bytes, more than the 8 KiB
  // of the whole file system. This is a real ENOSPC, without the fault hook.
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

// A read-only file system refuses root as well, so this holds whichever user runs the tests.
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

TEST(FluidSave, ReadOnlyDirectoryByPermissionKeepsTheOldFile) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root writes whatever the permission bits; the tmpfs case covers it";
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  // Only the directory loses its write permission. The file itself stays writable, yet replacing
  // it needs a new name in the directory, and that is what fails.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::WriteFailed);
  EXPECT_EQ(result.Error.SystemError, EACCES);
  EXPECT_EQ(ReadBytes(path), "old bytes");
}

// The backup holds the bytes from just before this save. There is a single backup, so the older
// one is gone after a save that succeeds.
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

// A first save has nothing to back up. That is not an error, and BackupMade tells the caller that
// no backup exists.
TEST(FluidSave, BackupOfNoFileIsNoBackup) {
  TempDir dir;
  Sample sample(1);
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), true);
  ASSERT_FALSE(result.Error);
  EXPECT_FALSE(result.BackupMade);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

// With a backup, the Backup and Rename steps each happen twice, and Nth picks one of the two. The
// hardest case is the last: by then the backup has been renamed over the older one, which must
// come back from the copy made in the second Backup step.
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
    // The backup is reported as made only when the whole save succeeds, even if its own rename
    // went through.
    EXPECT_FALSE(result.BackupMade) << c.Name;
    EXPECT_EQ(ReadBytes(path), "old bytes") << c.Name;
    EXPECT_EQ(ReadBytes(path + ".bak"), "older backup") << c.Name;
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf plast.bdf.bak") << c.Name;
  }
}

} // namespace

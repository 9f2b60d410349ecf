// Saves killed at random moments leave either the old file or the new one,
// whole, and nothing else once the next save has run.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <random>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "FluidWriter.h"
#include "Records.h"
#include "RecoveryCopy.h"
#include "TestFiles.h"

namespace {

constexpr int Kills = 300;

void Pause(std::chrono::microseconds span) {
  timespec ts{0, static_cast<long>(span.count()) * 1000};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// Starts a child that saves first and second in turn, the nth save with a
// backup where backupEvery (0 for never) divides n, and kills it after the pause, once its
// first save is done. Fails the test when the child stops by itself.
void KillSavesAfter(std::chrono::microseconds pause, const std::string &path,
                    const GoodTable &first, const GoodTable &second, long backupEvery,
                    bool inPlace) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    if (inPlace) // the directory refuses every new file
      SetFileFaultHookForTesting(
          [](FileStep step) { return step == FileStep::CreateTemp ? EACCES : 0; });
    for (long n = 0;; ++n) {
      const GoodTable &table = n % 2 ? second : first;
      if (SaveFluidFile(table.Table, table.Texts, path.c_str(), backupEvery > 0 && n % backupEvery == 0).Error)
        ::_exit(1);
      if (n == 0 && ::write(ready[1], "x", 1) != 1)
        ::_exit(1);
    }
  }
  ::close(ready[1]);
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child could not save";
  ::close(ready[0]);
  Pause(pause);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped saving by itself, status " << status;
}

TEST(FluidCrash, KilledSavesLeaveOneWholeTableAndNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  const GoodTable first(3), second(MaxFluidRecords);
  const std::string tables[] = {first.Bytes(), second.Bytes()};
  WriteBytes(path, tables[0]);
  WriteBytes(path + ".bak", tables[0]);

  std::mt19937 random(20240611); // a fixed seed: the same moments every run
  std::uniform_int_distribution<int> moment(0, 4000);
  int leftBehind = 0;
  for (int round = 0; round < Kills; ++round) {
    KillSavesAfter(std::chrono::microseconds(moment(random)), path, first, second, 3, false);
    if (HasFatalFailure())
      return;
    for (const std::string &file : {path, path + ".bak"}) {
      const std::string bytes = ReadBytes(file);
      ASSERT_TRUE(bytes == tables[0] || bytes == tables[1])
          << "after kill " << round << ", " << file << " holds " << bytes.size() << " bytes";
    }
    if (ListDirectory(dir.Path()) != "plast.bdf plast.bdf.bak")
      ++leftBehind;
  }
  ASSERT_FALSE(SaveFluidFile(first.Table, first.Texts, path.c_str(), false).Error);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf plast.bdf.bak")
      << leftBehind << " kills left a temporary file";
  EXPECT_EQ(ReadBytes(path), tables[0]);
}

// Where the directory takes no new file the rewrite in place cannot be
// atomic: a kill part-way may leave a mixed table, but never without a whole
// copy of the table it replaced, which the next start tells of.
TEST(FluidCrash, KilledRewritesInPlaceLeaveTheOldTableInACopy) {
  constexpr int InPlaceKills = 100;
  ScopedStateHome state;
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  const GoodTable first(3), second(MaxFluidRecords);
  const std::string tables[] = {first.Bytes(), second.Bytes()};
  WriteBytes(path, tables[0]);

  std::mt19937 random(20240612);
  std::uniform_int_distribution<int> moment(0, 3000);
  int mixed = 0;
  for (int round = 0; round < InPlaceKills; ++round) {
    KillSavesAfter(std::chrono::microseconds(moment(random)), path, first, second, 0, true);
    if (HasFatalFailure())
      return;

    const std::string bytes = ReadBytes(path);
    const std::vector<std::string> copies = RecoveryCopiesOf(path);
    for (const std::string &copy : copies) {
      const std::string kept = ReadBytes(copy);
      // A copy cut short by the kill is no copy yet: the table was not touched.
      if (!(kept == tables[0] || kept == tables[1])) {
        ASSERT_TRUE(bytes == tables[0] || bytes == tables[1])
            << "after kill " << round << ", a torn copy beside a changed table";
      }
    }
    if (bytes != tables[0] && bytes != tables[1]) {
      ++mixed;
      ASSERT_FALSE(copies.empty()) << "after kill " << round << ", a mixed table and no copy";
      const std::string kept = ReadBytes(copies.back());
      ASSERT_TRUE(kept == tables[0] || kept == tables[1])
          << "after kill " << round << ", the copy holds " << kept.size() << " bytes";
      ASSERT_FALSE(RecoveryNotice(path).empty());
    }
    for (const std::string &copy : copies) // as the user would, once told
      ::unlink(copy.c_str());
    WriteBytes(path, tables[0]);
  }
  RecordProperty("mixed", mixed);
}

} // namespace

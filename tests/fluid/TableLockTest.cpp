// The lock that keeps two saves of one table apart: held from the comparison
// of the stamp to the directory's flush, never while a question is open,
// with a limit on the wait.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileFaults.h"
#include "FluidReader.h"
#include "FluidWriter.h"
#include "Records.h"
#include "TableLock.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Another program's hold of a file's lock: the whole file, as saves take it.
class Holder {
public:
  explicit Holder(const std::string &file, int flags = O_RDWR | O_CREAT) : file_(file) {
    fd_ = ::open(file.c_str(), flags | O_CLOEXEC, 0644);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ok_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &whole) == 0;
  }
  ~Holder() { Release(); }
  Holder(const Holder &) = delete;
  Holder &operator=(const Holder &) = delete;
  bool Ok() const { return ok_; }
  void Release() {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
  }

private:
  std::string file_;
  int fd_ = -1;
  bool ok_ = false;
};

// Tells whether someone holds a lock of the whole file.
bool Locked(const std::string &file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

SaveResult SaveSample(const std::string &path, int records, milliseconds wait, bool keepBackup = false,
                      const FileStamp *expected = nullptr) {
  Sample sample(records);
  SaveOptions options;
  options.LockWait = wait;
  options.Expected = expected;
  return SaveFluidFile(sample.Table, sample.Texts, path.c_str(), keepBackup, options);
}

TEST(TableLock, WaitsFiveSecondsAtMost) {
  EXPECT_EQ(LockWaitLimit, std::chrono::seconds(5));
  EXPECT_EQ(SaveOptions{}.LockWait, LockWaitLimit);
  EXPECT_EQ(LockFileOf("/d/e/plast.bdf"), "/d/e/.plast.bdf.lock");
  EXPECT_EQ(LockFileOf("plast.bdf"), "./.plast.bdf.lock");
}

TEST(TableLock, SaveWaitsForAHeldLockAndThenFailsCleanly) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  Holder other(LockFileOf(path));
  ASSERT_TRUE(other.Ok());
  const Clock::time_point start = Clock::now();
  const SaveResult result = SaveSample(path, 1, milliseconds(300));
  EXPECT_GE(Clock::now() - start, milliseconds(300)) << "it gave up before the limit";
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::LockFailed);
  EXPECT_EQ(result.Error.SystemError, ETIMEDOUT);
  EXPECT_EQ(result.Error.Message(),
            "Не удалось заблокировать файл " + dir / ".plast.bdf.lock" + " для записи таблицы " +
                path + ": другая программа держит блокировку дольше 5 секунд. Файл не изменён.");
  EXPECT_EQ(ReadBytes(path), "old bytes");
  EXPECT_EQ(ListDirectory(dir.Path()), ".plast.bdf.lock plast.bdf") << "the holder's file stays";
  EXPECT_TRUE(Locked(LockFileOf(path)));

  // Let go: the save goes through, and takes its lock file with it.
  other.Release();
  const SaveResult again = SaveSample(path, 1, milliseconds(300));
  ASSERT_FALSE(again.Error) << again.Error.Message();
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

TEST(TableLock, SaveGoesOnOnceTheLockIsLetGo) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  Holder other(LockFileOf(path));
  ASSERT_TRUE(other.Ok());
  std::thread release([&] {
    std::this_thread::sleep_for(milliseconds(200));
    other.Release();
  });
  const Clock::time_point start = Clock::now();
  const SaveResult result = SaveSample(path, 2, LockWaitLimit);
  const Clock::duration waited = Clock::now() - start;
  release.join();
  ASSERT_FALSE(result.Error) << result.Error.Message();
  EXPECT_GE(waited, milliseconds(200)) << "it did not wait for the lock";
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine + "\r\n" + WorkedExampleLine);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
}

// What the lock is while a save writes: taken, on a file with the table's
// mode and group, so that every member of the team may take it too.
struct Seen {
  static inline std::string Lock;
  static inline int Times = 0, Held = 0;
  static inline mode_t Mode = 0;
  static inline gid_t Group = 0;
  static void Look() {
    ++Times;
    struct stat st;
    if (::lstat(Lock.c_str(), &st) == 0 && Locked(Lock)) {
      ++Held;
      Mode = st.st_mode & 07777;
      Group = st.st_gid;
    }
  }
};

TEST(TableLock, HeldWhileTheNewFileIsWrittenAndRenamed) {
  for (FileStep step : {FileStep::Write, FileStep::Sync, FileStep::Backup, FileStep::Rename}) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    WriteBytes(path, "old bytes");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    if (RunsAsRoot()) {
      ASSERT_EQ(::chown(path.c_str(), 0, 4321), 0);
    }
    Seen::Lock = LockFileOf(path);
    Seen::Times = Seen::Held = 0;
    SaveResult result;
    {
      Fault look(step, 1, 0, &Seen::Look);
      result = SaveSample(path, 1, milliseconds(300), true);
    }
    ASSERT_FALSE(result.Error) << result.Error.Message();
    ASSERT_EQ(Seen::Times, 1) << static_cast<int>(step);
    EXPECT_EQ(Seen::Held, 1) << static_cast<int>(step);
    EXPECT_EQ(Seen::Mode, 0640u);
    if (RunsAsRoot()) {
      EXPECT_EQ(Seen::Group, 4321u);
    }
    EXPECT_FALSE(Locked(path)) << "the table itself is not locked where the lock file can be";
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf plast.bdf.bak");
  }
}

// Another program that takes no lock writes the table while the save writes
// its new file: the stamp, compared again just before the rename, tells.
TEST(TableLock, ChangeJustBeforeTheRenameIsAskedAbout) {
  static std::string target;
  for (bool keepBackup : {false, true}) {
    TempDir dir;
    target = dir / "plast.bdf";
    WriteBytes(target, "old bytes");
    WriteBytes(target + ".bak", "older backup");
    FileStamp loaded = StampOfFile(target.c_str());
    SaveResult result;
    {
      Fault theirs(FileStep::Sync, 1, 0, [] { WriteBytes(target, "their bytes, longer"); });
      result = SaveSample(target, 1, milliseconds(300), keepBackup, &loaded);
    }
    EXPECT_EQ(result.Error.Kind, FluidErrorKind::ChangedOnDisk) << keepBackup;
    EXPECT_EQ(result.Stamp, StampOfFile(target.c_str())) << "the file as found, to ask about";
    EXPECT_EQ(ReadBytes(target), "their bytes, longer");
    EXPECT_EQ(ReadBytes(target + ".bak"), "older backup") << "the older backup is back";
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf plast.bdf.bak");
    EXPECT_FALSE(Locked(LockFileOf(target))) << "no lock while the question is open";
  }
}

// The question comes with the lock let go, so that the other program may
// finish; the answer takes it again.
TEST(TableLock, NotHeldWhileTheQuestionIsOpen) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, GoodFile(2));
  FileStamp loaded;
  FluidTable table = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(table, path.c_str(), &loaded));
  WriteBytes(path, GoodFile(3)); // another program's save, longer
  const SaveResult asked = SaveSample(path, 1, milliseconds(300), false, &loaded);
  ASSERT_EQ(asked.Error.Kind, FluidErrorKind::ChangedOnDisk);
  {
    Holder other(LockFileOf(path), O_RDWR | O_CREAT | O_EXCL);
    EXPECT_TRUE(other.Ok()) << "the save's lock and its file are gone";
  }
  ::unlink(LockFileOf(path).c_str());
  const SaveResult answered = SaveSample(path, 1, milliseconds(300), false, &asked.Stamp);
  ASSERT_FALSE(answered.Error) << answered.Error.Message();
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
}

// A lock file that a killed save left is taken and removed; one that is a
// link is not followed.
TEST(TableLock, LeftLockFileIsUsedAndLinkedOneRefused) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  WriteBytes(LockFileOf(path), "");
  ASSERT_FALSE(SaveSample(path, 1, milliseconds(300)).Error);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");

  WriteBytes(dir / "elsewhere", "someone's file");
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), LockFileOf(path).c_str()), 0);
  const SaveResult refused = SaveSample(path, 2, milliseconds(300));
  EXPECT_EQ(refused.Error.Kind, FluidErrorKind::LockFailed);
  EXPECT_EQ(refused.Error.SystemError, ELOOP);
  EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
  EXPECT_EQ(ReadBytes(dir / "elsewhere"), "someone's file");
}

// Where the directory takes no new file the lock is on the table itself.
TEST(TableLock, OnTheTableWhereTheDirectoryTakesNoNewFile) {
  AsUnprivilegedUser([] {
    ScopedStateHome state;
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    WriteBytes(path, "old bytes");
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    {
      Holder other(path, O_RDWR);
      ASSERT_TRUE(other.Ok());
      const SaveResult result = SaveSample(path, 1, milliseconds(200));
      EXPECT_EQ(result.Error.Kind, FluidErrorKind::LockFailed);
      EXPECT_EQ(result.Error.Aside, path);
      EXPECT_EQ(result.Error.SystemError, ETIMEDOUT);
      EXPECT_EQ(ReadBytes(path), "old bytes");
    }
    const SaveResult result = SaveSample(path, 1, milliseconds(200));
    ASSERT_FALSE(result.Error) << result.Error.Message();
    EXPECT_EQ(ReadBytes(path), WorkedExampleLine);
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  });
}

// Starts the saving program on path with n records, its input and output
// on the given pipes.
pid_t StartRacer(const std::string &path, int n, int input, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, 0);
  posix_spawn_file_actions_adddup2(&actions, output, 1);
  const std::string records = std::to_string(n);
  char *argv[] = {const_cast<char *>(SAVE_RACER), const_cast<char *>(path.c_str()),
                  const_cast<char *>(records.c_str()), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, SAVE_RACER, &actions, nullptr, argv, environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Two programs that loaded the same table save at once, many times: one
// writes, the other is told, and no save is ever lost without a question.
TEST(TableLock, TwoSavesAtOnceLoseNothing) {
  constexpr int Rounds = 300;
  // In memory where the tests may mount a file system, so that the disk's
  // flushes do not make the rounds slow; the locks work the same.
  TinyFileSystem memory("size=1m");
  TempDir disk;
  const std::string directory = memory.Ok() ? memory.Path() : disk.Path();
  const std::string path = directory + "/plast.bdf";
  int lost = 0, bothTold = 0;
  for (int round = 0; round < Rounds; ++round) {
    WriteBytes(path, GoodFile(1));
    int go[2], ready[2];
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    const pid_t racers[2] = {StartRacer(path, 2, go[0], ready[1]),
                             StartRacer(path, 3, go[0], ready[1])};
    ::close(go[0]);
    ::close(ready[1]);
    ASSERT_GT(racers[0], 0);
    ASSERT_GT(racers[1], 0);
    char bytes[2];
    ASSERT_EQ(::read(ready[0], bytes, 1), 1);
    ASSERT_EQ(::read(ready[0], bytes + 1, 1), 1) << "both have loaded the table";
    ASSERT_EQ(::write(go[1], "xx", 2), 2); // one write releases both
    ::close(go[1]);
    ::close(ready[0]);
    int codes[2];
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      ASSERT_EQ(::waitpid(racers[i], &status, 0), racers[i]);
      ASSERT_TRUE(WIFEXITED(status));
      codes[i] = WEXITSTATUS(status);
      ASSERT_TRUE(codes[i] == 0 || codes[i] == 10) << "round " << round << ": a save failed";
    }
    if (codes[0] == 0 && codes[1] == 0)
      ++lost; // both wrote: the first one's work is gone unasked
    else if (codes[0] != 0 && codes[1] != 0)
      ++bothTold;
    else
      ASSERT_EQ(ReadBytes(path), GoodFile(codes[0] == 0 ? 2 : 3)) << "round " << round;
  }
  EXPECT_EQ(lost, 0) << "of " << Rounds;
  EXPECT_EQ(bothTold, 0) << "of " << Rounds;
  EXPECT_EQ(ListDirectory(directory), "plast.bdf");
}

} // namespace

#include "TableLock.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "TableLink.h"

namespace {

using Clock = std::chrono::steady_clock;

void Pause(std::chrono::milliseconds span) {
  timespec ts{static_cast<time_t>(span.count() / 1000),
              static_cast<long>(span.count() % 1000) * 1000000L};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// Waits for a write lock of the whole file until the deadline. Polled, so
// that the wait has a limit without a signal or a thread; returns errno,
// ETIMEDOUT, or 0.
int LockWholeFile(int fd, Clock::time_point deadline) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  std::chrono::milliseconds pause{1};
  while (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    if (errno != EAGAIN && errno != EACCES && errno != EINTR)
      return errno;
    const Clock::time_point now = Clock::now();
    if (now >= deadline)
      return ETIMEDOUT;
    Pause(std::min(pause, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
    pause = std::min(pause * 2, std::chrono::milliseconds{16});
  }
  return 0;
}

bool SameFile(const struct stat &a, const struct stat &b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

mode_t DefaultMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

} // namespace

std::string LockFileOf(const std::string &target) {
  return DirectoryOf(target) + "/" + LockFileName;
}

TableLock::~TableLock() { Release(); }

void TableLock::Release() {
  if (fd_ < 0)
    return;
  if (!onTable_)
    ::unlink(locked_.c_str()); // still ours: only a holder removes it
  ::close(fd_);
  fd_ = -1;
  onTable_ = false;
  locked_.clear();
}

int TableLock::Take(const std::string &target, const struct stat *table,
                    std::chrono::milliseconds wait) {
  Release();
  const Clock::time_point deadline = Clock::now() + wait;
  const std::string lockPath = LockFileOf(target);
  const mode_t mode = table != nullptr ? (table->st_mode & 0666) : DefaultMode();
  for (;;) {
    int fd = ::open(lockPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd < 0 && errno == EEXIST)
        continue; // another save made it meanwhile
      if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        break; // the directory takes no new file
      if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        return 0; // no directory: nothing to lock, and the save fails there too
      if (fd >= 0) {
        // Whoever may write the table may open its lock, whatever the umask.
        ::fchmod(fd, mode);
        if (table != nullptr && ::fchown(fd, static_cast<uid_t>(-1), table->st_gid) != 0) {
          // a group the saver is not in: the lock still works for the saver
        }
      }
    }
    locked_ = lockPath;
    if (fd < 0)
      return errno;
    if (const int error = LockWholeFile(fd, deadline)) {
      ::close(fd);
      return error;
    }
    // The holder before removed the file as it let go: lock the one there now.
    struct stat held, named;
    if (::fstat(fd, &held) == 0 && ::lstat(lockPath.c_str(), &named) == 0 &&
        SameFile(held, named)) {
      fd_ = fd;
      locked_ = lockPath;
      return 0;
    }
    ::close(fd);
  }
  // The table itself, where the directory refuses the lock file.
  locked_ = target;
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    locked_.clear();
    return 0; // the save finds out why on its own
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    locked_.clear();
    return 0;
  }
  if (const int error = LockWholeFile(fd, deadline)) {
    ::close(fd);
    return error;
  }
  fd_ = fd;
  onTable_ = true;
  locked_ = target;
  return 0;
}

// The advisory lock that keeps two saves of one table apart: a whole-file
// open file description lock, which network file systems carry.
#pragma once

#include <chrono>
#include <string>

#include <sys/types.h>

struct stat;

// Names the lock file beside a table.
inline constexpr const char *LockFileName = ".plast.bdf.lock";

// Limits how long a save waits for another one's lock.
inline constexpr std::chrono::milliseconds LockWaitLimit{5000};

// Returns the lock file of the table at target: ".plast.bdf.lock" in its
// directory.
std::string LockFileOf(const std::string &target);

// Holds the lock of one table while it lives; released, and its lock file
// removed, at the end.
class TableLock {
public:
  TableLock() = default;
  ~TableLock();
  TableLock(const TableLock &) = delete;
  TableLock &operator=(const TableLock &) = delete;

  // Takes the lock of the table at target, waiting at most wait: on the lock
  // file beside it, created with the mode and group of table (null when
  // there is none yet), or, where the directory takes no new file, on the
  // table itself. Returns errno, ETIMEDOUT when the wait ran
  // out, or 0; 0 without a lock too when there is nothing to lock (neither
  // the lock file nor the table can be opened for writing, so that the save
  // fails on its own).
  int Take(const std::string &target, const struct stat *table, std::chrono::milliseconds wait);

  // Releases the lock; the lock file goes first, so that a waiter finds it
  // gone and starts again.
  void Release();

  // Tells what was locked, or what Take last tried to lock: the lock file,
  // the table, or nothing.
  const std::string &LockedFile() const { return locked_; }

private:
  int fd_ = -1;
  bool onTable_ = false;
  std::string locked_;
};

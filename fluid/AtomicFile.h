// Replacing a file so that a failure or a crash at any moment leaves the old
// file whole, and the stamps that tell whether a file changed meanwhile.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FluidError.h"
#include "TableLock.h"

struct stat;

// Tells one state of the file on disk: which file it is, whether its content
// may have changed, and whether its name was a symbolic link.
struct FileStamp {
  bool Exists = false;
  unsigned long long Device = 0, Inode = 0;
  long long Size = 0, ModifiedSeconds = 0, ModifiedNanoseconds = 0;
  bool Link = false; // the name itself is a symbolic link

  bool operator==(const FileStamp &) const = default;
};

// Returns the stamp of the file at path, links followed; absent when there is
// no file there to replace.
FileStamp StampOfFile(const char *path);

// Returns the stamp of a file from its status.
FileStamp StampOf(const struct stat &st);

// Reads up to limit bytes of fd into a new buffer; returns errno, or 0.
int ReadUpTo(int fd, std::size_t limit, std::unique_ptr<char[]> &buffer, std::size_t &size);

struct SaveResult {
  FluidError Error;
  bool BackupMade = false;   // the old file was kept, at BackupPath
  std::string BackupPath;    // target + ".bak", or the recovery copy that stands in
  FileStamp Stamp;           // the file as written; as found, when Error is ChangedOnDisk
  std::vector<FluidError> Notices; // what a successful save could not keep (GroupChanged, AclLost)
};

struct SaveOptions {
  // The file as it was read or last written: a file that differs is not
  // replaced, and the error is ChangedOnDisk. Null replaces it whatever it is.
  const FileStamp *Expected = nullptr;
  // How long to wait for another save's lock.
  std::chrono::milliseconds LockWait = LockWaitLimit;
};

// Judges whether a save may write over the existing regular file target,
// whose status is st: None when it may; WriteProtected when the file has no
// write bit at all (which stops root too) or the user lacks the right;
// WriteFailed for any other failure of the probe. error is its errno.
FluidErrorKind WriteAccessOf(const std::string &target, const struct stat &st, int &error);

// Tells whether a save of the table at path would refuse it as
// write-protected: the file that the save writes, links followed as
// LocateTable allows, is a regular file that WriteAccessOf refuses so.
bool WriteProtectedTable(const std::string &path);

// Replaces the file at path with content.
//
// Follows a symbolic link only as LocateTable allows, and works in the
// directory of the file it leads to. Holds the table's lock from the
// comparison with options.Expected to the directory's flush, and compares
// again just before the rename. Writes nothing when the target is not a
// regular file, or when the user may not write it. Writes a new file beside
// the target (unnamed until complete, where the file system allows) and
// renames it over, so a failure at any moment leaves the old file whole;
// keeps its owner, group, permissions, access control list and extended
// attributes as far as the user may. Where the directory refuses new files
// but the file may be written, rewrites it in place, its old bytes first
// copied to the recovery directory. With keepBackup, the old file is first
// kept as target + ".bak" (in place: the recovery copy is kept instead); one
// that must be copied for that may be at most backupLimit bytes. Removes the
// temporary files that killed saves left.
SaveResult ReplaceFile(const std::string &path, std::string_view content, bool keepBackup,
                       std::size_t backupLimit, const SaveOptions &options);

// The system calls of a save, for injecting failures in tests.
enum class FileStep {
  CreateTemp, Write, Sync, Close, Rename, Backup, Link, Lock, RecoveryCopy, Truncate, Acl
};

// Returns the errno to fail the step with, or 0 to let it run.
using FileFaultHook = int (*)(FileStep step);

// Installs a hook consulted at each step of a save; null removes it.
void SetFileFaultHookForTesting(FileFaultHook hook);

// Returns what the installed hook gives the step: an errno, or 0.
int InjectedFileFault(FileStep step);

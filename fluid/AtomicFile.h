// Replacing a file so that a failure or a crash at any moment leaves the old
// file whole, and the stamps that tell whether a file changed meanwhile.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "FluidError.h"

struct stat;

// Tells one state of the file on disk: which file it is and whether its
// content may have changed.
struct FileStamp {
  bool Exists = false;
  unsigned long long Device = 0, Inode = 0;
  long long Size = 0, ModifiedSeconds = 0, ModifiedNanoseconds = 0;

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
  bool BackupMade = false; // the old file was kept as path + ".bak"
  FileStamp Stamp;         // the file as written, when Error is None
};

struct SaveOptions {
  // The file as it was read or last written: a file that differs is not
  // replaced, and the error is ChangedOnDisk. Null replaces it whatever it is.
  const FileStamp *Expected = nullptr;
};

// Replaces the file at path with content.
//
// Writes nothing when the target is not a regular file, or when the user may
// not write it. Writes a new file beside the target (unnamed until complete,
// where the file system allows) and renames it over, so a failure at any
// moment leaves the old file whole; keeps its owner and permissions. Where the
// directory refuses new files but the file may be written, rewrites it in
// place. With keepBackup, the old file is first kept as path + ".bak"; one
// that must be copied for that may be at most backupLimit bytes. Removes the
// temporary files that killed saves left.
SaveResult ReplaceFile(const std::string &path, std::string_view content, bool keepBackup,
                       std::size_t backupLimit, const SaveOptions &options);

// The system calls of a save, for injecting failures in tests.
enum class FileStep { CreateTemp, Write, Sync, Close, Rename, Backup, Link };

// Returns the errno to fail the step with, or 0 to let it run.
using FileFaultHook = int (*)(FileStep step);

// Installs a hook consulted before each step of a save; null removes it.
void SetFileFaultHookForTesting(FileFaultHook hook);

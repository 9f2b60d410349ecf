// A file's bytes as they were at one moment, to put the file back exactly as
// it was: a command taken back writes back what its save replaced.
#pragma once

#include <cstddef>
#include <string>

#include "AtomicFile.h"

struct FileSnapshot {
  bool Taken = false; // a regular file was there and was read whole
  std::string Bytes;
  FileStamp Stamp; // the file as it was read
};

// Reads the regular file at path whole, links followed, when it holds at most
// limit bytes; Taken is false when there is no such file or it is larger.
FileSnapshot TakeFileSnapshot(const char *path, std::size_t limit);

// Writes the snapshot's bytes back as the file at path, as ReplaceFile does and
// without a backup, when the file is still as expected says; otherwise the
// error is ChangedOnDisk and nothing is written.
SaveResult RestoreFileSnapshot(const char *path, const FileSnapshot &snapshot,
                               const FileStamp &expected);

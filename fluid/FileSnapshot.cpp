/*
 * Reads a file's bytes and stamp through one descriptor, so that both describe the same file, and
 * later puts the bytes back through ReplaceFile if the stamp at the path still matches.
 */
#include "FileSnapshot.h"

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileSnapshot TakeFileSnapshot(const char *path, std::size_t limit) {
  FileSnapshot snapshot;
  // Non-blocking, so that a FIFO put in the file's place cannot hang the open.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return snapshot;
  struct stat st;
  std::unique_ptr<char[]> buffer;
  std::size_t size = 0;
  // One byte past limit is asked for, so that a larger file shows itself: with limit 10, an
  // 11-byte file gives size 11 and is not taken.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadUpTo(fd, limit + 1, buffer, size) == 0 &&
      size <= limit) {
    snapshot.Taken = true;
    snapshot.Bytes.assign(buffer.get(), size);
    snapshot.Stamp = StampOf(st);
    struct stat name;
    snapshot.Stamp.Link = ::lstat(path, &name) == 0 && S_ISLNK(name.st_mode);
  }
  ::close(fd);
  return snapshot;
}

SaveResult RestoreFileSnapshot(const char *path, const FileSnapshot &snapshot,
                               const FileStamp &expected) {
  if (StampOfFile(path) != expected) {
    SaveResult changed;
    changed.Error.Kind = FluidErrorKind::ChangedOnDisk;
    changed.Error.Path = path;
    return changed;
  }
  SaveOptions options;
  options.Expected = &expected;
  return ReplaceFile(path, snapshot.Bytes, false, 0, options);
}

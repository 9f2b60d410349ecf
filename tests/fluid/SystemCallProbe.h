// Records the file system calls of the code under test, and fails some of
// them on demand: this test program's own definitions of them stand in for
// the C library's and pass each call on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class SystemCallProbe {
public:
  // Starts recording; one probe at a time.
  SystemCallProbe();
  // Stops recording and failing.
  ~SystemCallProbe();
  SystemCallProbe(const SystemCallProbe &) = delete;
  SystemCallProbe &operator=(const SystemCallProbe &) = delete;

  // Returns the calls so far, in order: "fsync file", "fsync directory",
  // "rename", "link"; reads are only counted.
  std::vector<std::string> Calls() const;
  // Returns the bytes that every read so far has returned.
  std::size_t BytesRead() const;
  // Returns, in order, "sync PATH" for each fsync and "write PATH" for each
  // write of a regular file, PATH as the kernel names the open file.
  std::vector<std::string> FileEvents() const;

  // Makes every link() fail with error, as across file systems (EXDEV) or
  // under protected hard links (EPERM).
  void FailLinks(int error);
  // Makes every fsync of a regular file fail with error, as a disk does.
  void FailFileSyncs(int error);
};

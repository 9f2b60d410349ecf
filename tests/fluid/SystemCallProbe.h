// Records the file system calls of the code under test: this test program's
// own definitions of them stand in for the C library's and pass each call on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class SystemCallProbe {
public:
  // Starts recording; one probe at a time.
  SystemCallProbe();
  // Stops recording.
  ~SystemCallProbe();
  SystemCallProbe(const SystemCallProbe &) = delete;
  SystemCallProbe &operator=(const SystemCallProbe &) = delete;

  // Returns the calls so far, in order: "fsync file", "fsync directory",
  // "rename", "link"; reads are only counted.
  std::vector<std::string> Calls() const;
  // Returns the bytes that every read so far has returned.
  std::size_t BytesRead() const;
};

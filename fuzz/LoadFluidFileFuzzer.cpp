// Feeds arbitrary bytes to the data file reader. Whatever the file holds, the
// table must stay within its bounds and hold only finite numbers, and a table
// that fits must come back from its own file unchanged.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "FluidFile.h"

namespace {

// One file in memory, reopened by its /proc path as the program opens
// plast.bdf: the whole reader runs, and nothing touches the disk.
class MemoryFile {
public:
  MemoryFile() : fd_(::memfd_create("plast.bdf", MFD_CLOEXEC)) {
    if (fd_ < 0)
      std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  const char *Path() const { return path_.c_str(); }
  void Fill(const uint8_t *data, size_t size) {
    if (::ftruncate(fd_, 0) != 0)
      std::abort();
    for (off_t at = 0; size > 0;) {
      ssize_t done = ::pwrite(fd_, data, size, at);
      if (done <= 0)
        std::abort();
      data += done;
      at += done;
      size -= static_cast<size_t>(done);
    }
  }

private:
  int fd_;
  std::string path_;
};

std::vector<RecordTexts> TextsOf(const FluidTable &table) {
  std::vector<RecordTexts> texts(static_cast<size_t>(table.RecordCount));
  for (int i = 0; i < table.RecordCount; ++i)
    for (int column = 1; column <= TextFieldCount; ++column)
      texts[static_cast<size_t>(i)][static_cast<size_t>(column - 1)] =
          TextValue(table, column, i);
  return texts;
}

void CheckTable(const FluidTable &table) {
  if (table.RecordCount < 0 || table.RecordCount > MaxFluidRecords)
    std::abort();
  for (int i = 0; i < table.RecordCount; ++i) {
    for (const FluidField &field : FluidFields) {
      if (field.IsText()) {
        if (std::memchr(TextValue(table, field.Column, i), 0,
                        static_cast<size_t>(field.Width) + 1) == nullptr)
          std::abort();
      } else if (!std::isfinite(RealValue(table, field.Column, i))) {
        std::abort();
      }
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static MemoryFile file;
  file.Fill(data, size);
  static FluidTable table;
  std::memset(&table, 0, sizeof table);
  LoadFluidFile(table, file.Path());
  CheckTable(table);

  std::vector<RecordTexts> texts = TextsOf(table);
  if (FindUnfitValue(table, texts))
    return 0;
  const std::string first = FormatFluidFile(table, texts);
  file.Fill(reinterpret_cast<const uint8_t *>(first.data()), first.size());
  static FluidTable again;
  std::memset(&again, 0, sizeof again);
  if (LoadFluidFile(again, file.Path()) || again.RecordCount != table.RecordCount)
    std::abort();
  std::vector<RecordTexts> textsAgain = TextsOf(again);
  if (textsAgain != texts)
    std::abort();
  // Reals may lose decimals once; after that the file is a fixed point.
  if (FindUnfitValue(again, textsAgain) || FormatFluidFile(again, textsAgain) != first)
    std::abort();
  return 0;
}

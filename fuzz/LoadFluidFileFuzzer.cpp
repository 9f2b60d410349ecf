// Feeds arbitrary bytes to the data file reader. Whatever the file holds, the
// table must stay within its bounds and hold only finite numbers, and a table
// that fits must come back from its own file unchanged.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "FluidFile.h"

namespace {

std::string ScratchFile() {
  static std::string path = [] {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/plastedit-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
      std::abort();
    return pattern + "/plast.bdf";
  }();
  return path;
}

void WriteFile(const std::string &path, const uint8_t *data, size_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0)
    std::abort();
  while (size > 0) {
    ssize_t done = ::write(fd, data, size);
    if (done <= 0)
      std::abort();
    data += done;
    size -= static_cast<size_t>(done);
  }
  ::close(fd);
}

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
  const std::string path = ScratchFile();
  WriteFile(path, data, size);
  static FluidTable table;
  std::memset(&table, 0, sizeof table);
  LoadFluidFile(table, path.c_str());
  CheckTable(table);

  std::vector<RecordTexts> texts = TextsOf(table);
  if (FindUnfitValue(table, texts))
    return 0;
  const std::string first = FormatFluidFile(table, texts);
  WriteFile(path, reinterpret_cast<const uint8_t *>(first.data()), first.size());
  static FluidTable again;
  std::memset(&again, 0, sizeof again);
  if (LoadFluidFile(again, path.c_str()) || again.RecordCount != table.RecordCount)
    std::abort();
  std::vector<RecordTexts> textsAgain = TextsOf(again);
  if (textsAgain != texts)
    std::abort();
  // Reals may lose decimals once; after that the file is a fixed point.
  if (FindUnfitValue(again, textsAgain) || FormatFluidFile(again, textsAgain) != first)
    std::abort();
  return 0;
}

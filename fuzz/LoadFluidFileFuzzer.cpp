// Feeds arbitrary bytes to the data file reader, in memory, as it reads a
// file's. Whatever the file holds, the
// table must stay within its bounds and hold only finite numbers, and a table
// that fits must come back from its own file unchanged.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FluidFile.h"

namespace {

// Reads bytes as the reader reads a file's, from a copy it may change.
FluidError Read(FluidTable &table, const char *data, size_t size) {
  static std::vector<char> bytes;
  bytes.assign(data, data + size);
  std::memset(&table, 0, sizeof table);
  return ReadFluidBytes(table, bytes.data(), bytes.size(), "plast.bdf");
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
  static FluidTable table;
  Read(table, reinterpret_cast<const char *>(data), size);
  CheckTable(table);

  std::vector<RecordTexts> texts = TextsOf(table);
  if (FindUnfitValue(table, texts))
    return 0;
  const std::string first = FormatFluidFile(table, texts);
  static FluidTable again;
  if (Read(again, first.data(), first.size()) || again.RecordCount != table.RecordCount)
    std::abort();
  std::vector<RecordTexts> textsAgain = TextsOf(again);
  if (textsAgain != texts)
    std::abort();
  // Reals may lose decimals once; after that the file is a fixed point.
  if (FindUnfitValue(again, textsAgain) || FormatFluidFile(again, textsAgain) != first)
    std::abort();
  return 0;
}

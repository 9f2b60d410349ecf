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
#include "Windows1251.h"

namespace {

// Reads bytes as the reader reads a file's, from a copy it may change; with
// findings, tells what the writer would not have written.
FluidError Read(FluidTable &table, const char *data, size_t size,
                ReaderFindings *findings = nullptr) {
  static std::vector<char> bytes;
  static std::vector<RecordPlace> places;
  bytes.assign(data, data + size);
  std::memset(&table, 0, sizeof table);
  return ReadFluidBytes(table, bytes.data(), bytes.size(), "plast.bdf", &places, findings);
}

// Each finding names a record read and a field of its kind, with what the
// table holds.
void CheckFindings(const FluidTable &table, const ReaderFindings &findings) {
  for (const MisreadNumber &number : findings.Numbers)
    if (number.Record < 0 || number.Record >= table.RecordCount ||
        number.Column < FirstRealColumn || number.Column > FluidFieldCount ||
        IsFileNumber(number.Text) ||
        !(RealValue(table, number.Column, number.Record) == number.Value))
      std::abort();
  for (const UndefinedText &text : findings.Texts)
    if (text.Record < 0 || text.Record >= table.RecordCount || text.Column < 1 ||
        text.Column > TextFieldCount || IsWindows1251(text.Text))
      std::abort();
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
  static ReaderFindings findings;
  Read(table, reinterpret_cast<const char *>(data), size, &findings);
  CheckTable(table);
  CheckFindings(table, findings);

  std::vector<RecordTexts> texts = TextsOf(table);
  if (FindUnfitValue(table, texts))
    return 0;
  const std::string first = FormatFluidFile(table, texts);
  static FluidTable again;
  if (Read(again, first.data(), first.size(), &findings) ||
      again.RecordCount != table.RecordCount)
    std::abort();
  // What the writer writes, the reader takes as written.
  if (!findings.Numbers.empty() || !findings.Texts.empty())
    std::abort();
  std::vector<RecordTexts> textsAgain = TextsOf(again);
  if (textsAgain != texts)
    std::abort();
  // Reals may lose decimals once; after that the file is a fixed point.
  if (FindUnfitValue(again, textsAgain) || FormatFluidFile(again, textsAgain) != first)
    std::abort();
  return 0;
}

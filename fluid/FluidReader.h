// Reading the data file into the table, line by line as the fields lie.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "FluidError.h"
#include "FluidTable.h"

// The most bytes the reader takes from a file: more than 100 lines of 254
// characters even when every character is a CR LF pair, so that reading
// further could not change a load.
inline constexpr std::size_t FluidReadLimit = 2 * (MaxFluidRecords * 254 + 1) + 1;

// Reads the file at path into the table, replacing its records.
//
// A missing file gives an empty table and no error. When reading stops early
// (a short line, a line beyond the capacity, a file that cannot be read), the
// records before stay, RecordCount counts them, and the error says where.
// Anything but a regular file is refused unread. Reads at most
// FluidReadLimit bytes. With stamp, also tells the state of the file read.
FluidError LoadFluidFile(FluidTable &table, const char *path, FileStamp *stamp = nullptr);

// Where a load found a record: its line of the file, and the character of
// that line where the record begins (0 but for the later parts of a line
// longer than a record).
struct RecordPlace {
  int Line = 0;
  int Offset = 0;
};

// Returns where a field of a record begins in its line, counted from 1: the
// column of a problem's PATH:LINE:COLUMN.
int LinePosition(const RecordPlace &place, int column);

// A real field whose text is not what the writer writes (a blank one too),
// and the value it was read as all the same.
struct MisreadNumber {
  int Record = 0;    // 0-based
  int Column = 0;    // 4 to 15
  RecordPlace Place; // where the record was found
  std::string Text;  // the field's bytes, Windows-1251, up to the line's end
  double Value = 0;
};

// A text field that holds a byte Windows-1251 leaves undefined.
struct UndefinedText {
  int Record = 0;    // 0-based
  int Column = 0;    // 1 to 3
  RecordPlace Place; // where the record was found
  std::string Text;  // the field's bytes
};

// What a load read without failing but that the writer would not have
// written, in the order of the file.
struct ReaderFindings {
  std::vector<MisreadNumber> Numbers;
  std::vector<UndefinedText> Texts;
  // The bytes, taken whole, are well-formed UTF-8 with a byte above 0x7F,
  // or begin with UTF-8's byte order mark.
  bool LooksLikeUtf8 = false;
};

// Reads like LoadFluidFile, and tells where each record read was found.
FluidError LoadFluidFile(FluidTable &table, const char *path,
                         std::vector<RecordPlace> &places);

// Reads like LoadFluidFile, and tells through each pointer that is not null
// the state of the file read, where each record was found, and what was read
// that the writer would not have written.
FluidError LoadFluidFile(FluidTable &table, const char *path, FileStamp *stamp,
                         std::vector<RecordPlace> *places, ReaderFindings *findings);

// Reads the bytes of a file as LoadFluidFile reads those of the file at path,
// which the errors name: at most FluidReadLimit of them, joining CR LF in
// place. With places, tells where each record was found; with findings, what
// was read that the writer would not have written.
FluidError ReadFluidBytes(FluidTable &table, char *bytes, std::size_t size, const char *path,
                          std::vector<RecordPlace> *places = nullptr,
                          ReaderFindings *findings = nullptr);


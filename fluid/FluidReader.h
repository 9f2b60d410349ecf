// Reading the data file into the table, line by line as the fields lie.
#pragma once

#include <cstddef>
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

// Reads like LoadFluidFile, and tells where each record read was found.
FluidError LoadFluidFile(FluidTable &table, const char *path,
                         std::vector<RecordPlace> &places);

// Reads the bytes of a file as LoadFluidFile reads those of the file at path,
// which the errors name: at most FluidReadLimit of them, joining CR LF in
// place. With places, tells where each record was found.
FluidError ReadFluidBytes(FluidTable &table, char *bytes, std::size_t size, const char *path,
                          std::vector<RecordPlace> *places = nullptr);


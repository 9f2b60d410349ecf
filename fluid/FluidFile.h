// The data file "plast.bdf": one fixed-width Windows-1251 line per record.
// The header for callers: the file's name and path here; its numbers, its
// reader, its writer and the atomic replace in the headers it includes.
#pragma once

#include <cstddef>
#include <string>

#include "AtomicFile.h"
#include "FixedNumbers.h"
#include "FluidError.h"
#include "FluidReader.h"
#include "FluidTable.h"
#include "FluidWriter.h"

inline constexpr std::size_t DataFilePathSize = 260;
inline constexpr const char *DataFileName = "plast.bdf";

// The absolute name of the data file, set once at start-up.
extern char DataFilePath[DataFilePathSize];

// Fills buffer with the absolute name of "plast.bdf" in the working directory.
// On failure the buffer is left empty; a path is never cut.
FluidError WorkOutDataFilePath(char (&buffer)[DataFilePathSize]);

// Returns the directory whose table a command-line path names: an existing
// directory, or the directory of a path whose last part is "plast.bdf" in an
// existing directory; empty for anything else.
std::string TableDirectoryOf(const std::string &argument);

// Returns the refusal of a command-line path that names no table's place.
FluidError NoTableLocation(const std::string &argument);

// Writing the table as the data file: every value checked to keep the layout
// of its line, the lines formatted, and the file replaced with them.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "AtomicFile.h"
#include "FluidError.h"
#include "FluidTable.h"

// The three texts of one record, Windows-1251, in column order.
using RecordTexts = std::array<std::string, TextFieldCount>;

// Tells whether a Windows-1251 text can go into the field of column 1 to 3:
// a line end or a zero byte breaks the line, the undefined byte is no
// character, and more bytes than the width do not fit, tested in that order.
FitProblem TextFit(std::string_view text, int column);

// Tells whether a real's text, as the writer writes it, keeps within the
// field of column 4 to 15; an infinity or NaN never does.
FitProblem RealFit(double value, int column);

// Finds the first record and column, in file order, whose value would not keep
// the layout of a line or whose text the code page lacks. texts holds the texts of records 0 to RecordCount - 1.
// Kind is None when everything fits.
FluidError FindUnfitValue(const FluidTable &table,
                          std::span<const RecordTexts> texts);

// Returns the whole file content for the table; every value must fit.
std::string FormatFluidFile(const FluidTable &table,
                            std::span<const RecordTexts> texts);

// Replaces the file at path with the table's records and the given texts.
// Writes nothing when a value does not fit; otherwise replaces the file as
// ReplaceFile does, copying a backup of at most FluidReadLimit bytes.
SaveResult SaveFluidFile(const FluidTable &table,
                         std::span<const RecordTexts> texts, const char *path,
                         bool keepBackup, const SaveOptions &options = {});


// How plastbdf writes the problems of a table, one a line.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "FluidFile.h"
#include "FluidTable.h"

// Takes the texts of the table's records as Save writes them: trimmed, as
// the grid shows them. Reuses what texts holds.
void TakeTableTexts(const FluidTable &table, std::vector<RecordTexts> &texts);

// Returns an editor's warning on one line, without its "См. Справка" ending,
// and with the header of the column it concerns in brackets.
std::string FieldWarning(std::string_view warning, int column);

// Writes a reader's error as a line: PATH:LINE:1: for a line of the file,
// PATH: for the whole file.
void WriteLoadError(std::ostream &out, const std::string &path, const FluidError &error);

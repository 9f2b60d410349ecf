// What is wrong with a record, as the editor's Save finds it, and how a
// problem is written on one line.
#pragma once

#include <array>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FluidFile.h"
#include "FluidTable.h"

// The three texts of a record as they would go into the file.
struct FileTexts {
  RecordTexts Bytes;                          // Windows-1251, trimmed
  std::array<bool, TextFieldCount> Lacking{}; // holds a character the code page lacks
};

// One problem of a record: the column it concerns and the editor's warning.
struct RecordProblem {
  int Column = 0;
  std::string_view Warning;
};

// Judges records the way Save does; keeps a scratch table between calls.
class RecordJudge {
public:
  RecordJudge();
  ~RecordJudge();
  RecordJudge(const RecordJudge &) = delete;
  RecordJudge &operator=(const RecordJudge &) = delete;

  // Returns the first problem of a record in Save's order: the record
  // checks, then the first value, in column order, that cannot go into the
  // file.
  std::optional<RecordProblem> FirstProblem(const FluidTable &table, int record,
                                            const FileTexts &texts);

  // Returns every value of a record that cannot go into the file.
  std::vector<RecordProblem> UnfitValues(const FluidTable &table, int record,
                                         const FileTexts &texts);

private:
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

// Takes the texts of a record as the grid shows them and Save writes them:
// trimmed, and marked where the code page lacks a character.
void TakeTexts(const FluidTable &table, int record, FileTexts &texts);

// Returns an editor's warning on one line, without its "См. Справка" ending,
// and with the header of the column it concerns in brackets.
std::string FieldWarning(std::string_view warning, int column);

// Writes a reader's error as a line: PATH:LINE:1: for a line of the file,
// PATH: for the whole file.
void WriteLoadError(std::ostream &out, const std::string &path, const FluidError &error);

// Removes leading and trailing characters of code 32 or below, as the grid
// does with every cell.
std::string_view TrimCell(std::string_view text);

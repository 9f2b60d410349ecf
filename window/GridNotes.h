// The notes of the grid's records, worked out from the cells' texts as they
// are whenever they are asked for: every change of the grid, undone ones
// too, shows at once.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "Grids.h"
#include "RecordNotes.h"

// One record row as Save would take it.
struct GridRecord {
  NoteValues Values;      // as the file would hold them
  bool AllNumbers = true; // every real cell is empty or a number
  RecordNotes Notes;
};

// Works out records from the grid; keeps each row's last result while its
// texts stay the same.
class GridNotes {
public:
  // Returns the record of grid row 1 or more.
  const GridRecord &RecordOf(TStringGrid &grid, int row);
  // Returns the note that cell (col, row) carries, or nothing.
  std::optional<RecordNote> NoteAt(TStringGrid &grid, int col, int row);
  // Returns a note's text with the regional decimal mark.
  static String TextOf(const RecordNote &note, const GridRecord &record);

private:
  struct Entry {
    bool Known = false;
    char32_t Separator = 0;
    std::array<String, FluidFieldCount - TextFieldCount> Texts;
    GridRecord Record;
  };
  std::vector<Entry> rows_;
};

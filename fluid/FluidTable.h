// The in-memory reference table of reservoir fluid properties.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int MaxFluidRecords = 100;
inline constexpr double MissingValue = -1.0;

// The fifteen fields, in column order: X(name, column, file width, decimals).
// Texts have no decimals (-1); their buffers hold the width plus the zero.
#define FLUID_TEXT_FIELDS(X)                                                   \
  X(Enterprise, 1, 25, -1)                                                     \
  X(OilField, 2, 25, -1)                                                       \
  X(Formation, 3, 15, -1)

#define FLUID_REAL_FIELDS(X)                                                   \
  X(Tpl, 4, 6, 2)                                                              \
  X(Pnas, 5, 6, 2)                                                             \
  X(GN, 6, 6, 2)                                                               \
  X(PCY, 7, 6, 1)                                                              \
  X(PPY, 8, 6, 1)                                                              \
  X(MunCY, 9, 7, 3)                                                            \
  X(Mun50, 10, 7, 3)                                                           \
  X(MunPY, 11, 7, 3)                                                           \
  X(Pv, 12, 6, 1)                                                              \
  X(Pg, 13, 6, 3)                                                              \
  X(Ym, 14, 6, 3)                                                              \
  X(Ya, 15, 6, 3)

// Holds up to MaxFluidRecords records as parallel column arrays: record i is
// entry i of every array. Zero-filled, it is the empty table.
struct FluidTable {
#define FLUID_DECLARE_REAL(name, column, width, decimals)                      \
  double name[MaxFluidRecords];
  FLUID_REAL_FIELDS(FLUID_DECLARE_REAL)
#undef FLUID_DECLARE_REAL
#define FLUID_DECLARE_TEXT(name, column, width, decimals)                      \
  char name[MaxFluidRecords][(width) + 1];
  FLUID_TEXT_FIELDS(FLUID_DECLARE_TEXT)
#undef FLUID_DECLARE_TEXT
  std::int32_t RecordCount;
};

// Describes one field: where it stands in the grid and in a file line.
struct FluidField {
  int Column;            // 1 to 15: grid column and order in a file line
  int Width;             // characters in a file line
  int Decimals;          // digits after the point; -1 for a text
  int Start;             // first character in a file line
  double (FluidTable::*Values)[MaxFluidRecords]; // null for a text

  constexpr bool IsText() const { return Decimals < 0; }
};

inline constexpr int FluidFieldCount = 15;
inline constexpr int TextFieldCount = 3;
inline constexpr int FirstRealColumn = TextFieldCount + 1;
// Length of a file line that fits every field.
inline constexpr int FluidLineLength = 154;

namespace fluid_detail {
constexpr std::array<FluidField, FluidFieldCount> MakeFields() {
  std::array<FluidField, FluidFieldCount> fields{};
  std::size_t index = 0;
#define FLUID_TEXT_ENTRY(name, column, width, decimals)                        \
  fields[index++] = FluidField{column, width, decimals, 0, nullptr};
  FLUID_TEXT_FIELDS(FLUID_TEXT_ENTRY)
#undef FLUID_TEXT_ENTRY
#define FLUID_REAL_ENTRY(name, column, width, decimals)                        \
  fields[index++] =                                                            \
      FluidField{column, width, decimals, 0, &FluidTable::name};
  FLUID_REAL_FIELDS(FLUID_REAL_ENTRY)
#undef FLUID_REAL_ENTRY
  int start = 0;
  for (auto &field : fields) {
    field.Start = start;
    start += field.Width + 1; // one blank after every field
  }
  return fields;
}
} // namespace fluid_detail

// Lists the fields in column order.
inline constexpr std::array<FluidField, FluidFieldCount> FluidFields =
    fluid_detail::MakeFields();

static_assert(FluidFields.back().Start + FluidFields.back().Width ==
              FluidLineLength);

// Returns the field shown in grid column 1 to 15.
constexpr const FluidField &FieldOfColumn(int column) {
  return FluidFields[static_cast<std::size_t>(column - 1)];
}

// Returns the real of column 4 to 15 of a record.
inline double &RealValue(FluidTable &table, int column, int record) {
  return (table.*FieldOfColumn(column).Values)[record];
}
inline double RealValue(const FluidTable &table, int column, int record) {
  return (table.*FieldOfColumn(column).Values)[record];
}

// Returns the zero-terminated text buffer (width + 1 bytes) of column 1 to 3.
char *TextValue(FluidTable &table, int column, int record);
const char *TextValue(const FluidTable &table, int column, int record);

// The in-memory reference table of reservoir fluid properties.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int MaxFluidRecords = 100;
inline constexpr double MissingValue = -1.0;

// The fifteen fields, in column order:
// X(name, column, file width, decimals, header, meaning, unit).
// Texts have no decimals (-1); their buffers hold the width plus the zero.
// The header is the grid's, the meaning and the unit are the help's.
#define FLUID_TEXT_FIELDS(X)                                                   \
  X(Enterprise, 1, 25, -1, "Предприятие",                                      \
    "предприятие, которое разрабатывает месторождение", "")                    \
  X(OilField, 2, 25, -1, "Месторождение", "нефтяное месторождение", "")        \
  X(Formation, 3, 15, -1, "Пласт", "пласт (продуктивный горизонт)", "")

#define FLUID_REAL_FIELDS(X)                                                   \
  X(Tpl, 4, 6, 2, "Tpl, С", "температура пласта", "°C")                        \
  X(Pnas, 5, 6, 2, "Pnas, атм", "давление насыщения нефти газом", "атм")       \
  X(GN, 6, 6, 2, "GN, куб.м/куб.м", "газовый фактор", "м³/м³")                 \
  X(PCY, 7, 6, 1, "PCY, кг/куб.м", "плотность нефти в стандартных условиях",   \
    "кг/м³")                                                                   \
  X(PPY, 8, 6, 1, "PPY, кг/куб.м", "плотность нефти в пластовых условиях",     \
    "кг/м³")                                                                   \
  X(MunCY, 9, 7, 3, "MunCY, мПа*с", "вязкость нефти в стандартных условиях",   \
    "мПа·с")                                                                   \
  X(Mun50, 10, 7, 3, "Mun50, мПа*с", "вязкость нефти при 50 °C", "мПа·с")      \
  X(MunPY, 11, 7, 3, "MunPY, мПа*с", "вязкость нефти в пластовых условиях",    \
    "мПа·с")                                                                   \
  X(Pv, 12, 6, 1, "Pv, кг/куб.м",                                              \
    "плотность пластовой воды в стандартных условиях", "кг/м³")                \
  X(Pg, 13, 6, 3, "Pg, кг/куб.м", "плотность газа в стандартных условиях",     \
    "кг/м³")                                                                   \
  X(Ym, 14, 6, 3, "Ym, %", "объёмная доля метана в попутном газе", "%")        \
  X(Ya, 15, 6, 3, "Ya, %", "объёмная доля азота в попутном газе", "%")

// Holds up to MaxFluidRecords records as parallel column arrays: record i is
// entry i of every array. Zero-filled, it is the empty table.
struct FluidTable {
#define FLUID_DECLARE_REAL(name, column, width, decimals, ...)                 \
  double name[MaxFluidRecords];
  FLUID_REAL_FIELDS(FLUID_DECLARE_REAL)
#undef FLUID_DECLARE_REAL
#define FLUID_DECLARE_TEXT(name, column, width, decimals, ...)                 \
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
  const char *Name;      // the member's name, e.g. "Tpl"
  const char *Header;    // the grid's header text, UTF-8
  const char *Meaning;   // what the value is, in Russian, UTF-8
  const char *Unit;      // its unit, UTF-8; empty for a text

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
#define FLUID_TEXT_ENTRY(name, column, width, decimals, header, meaning, unit) \
  fields[index++] = FluidField{column,  width,  decimals, 0, nullptr,          \
                               #name,   header, meaning,  unit};
  FLUID_TEXT_FIELDS(FLUID_TEXT_ENTRY)
#undef FLUID_TEXT_ENTRY
#define FLUID_REAL_ENTRY(name, column, width, decimals, header, meaning, unit) \
  fields[index++] = FluidField{column, width,  decimals, 0,   &FluidTable::name, \
                               #name,  header, meaning,  unit};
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

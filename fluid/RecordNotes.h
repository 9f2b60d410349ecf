// Notes on a record: relations between its values that physics expects,
// beside the checks of each value alone. A note is advice: it never refuses
// a record, and nothing that saves, deletes, pastes or imports looks at it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "FluidTable.h"
#include "RecordChecks.h"

// The reals of one record by column (4 to 15), as the file holds them, and
// whether each counts: its presence and range steps of the checks pass.
struct NoteValues {
  std::array<double, FluidFieldCount + 1> Value;
  std::uint32_t Counting = 0; // bit c set: column c counts

  NoteValues() : Value{} {}
  // Leaves the values to be taken, each of them: the notes follow every key.
  struct ToTake {};
  explicit NoteValues(ToTake) {}

  // Tells whether a column counts.
  bool Counts(int column) const { return (Counting >> column & 1u) != 0; }
  // Takes the stored value of a column.
  void Set(int column, double stored);
  // Takes a column that holds no number: it never counts.
  void SetUnknown(int column);
  // Takes a stored value whose count is known.
  void Take(int column, double stored, bool counts);
};

// Returns the values of a record as the table holds them; a table read from
// its file holds them as stored.
NoteValues NoteValuesOf(const FluidTable &table, int record);

// Tells whether a stored value of column 4 to 15 counts for the notes: every
// presence and range step of the checks that tests the column alone passes.
// The order steps do not matter.
bool CountsForNotes(int column, double stored);

// Tells whether a value of column 4 to 15 is given at all, in range or not:
// the presence tests of those steps alone.
bool IsPresentValue(int column, double value);

enum class NoteKind { GasShares, VolumeFactor, StandingPressure, GasDensity, ViscosityWarmth };

// What a relation makes of a record's values.
struct NoteMeasure {
  bool Applies;              // false: the relation says nothing here
  double Value;              // what is judged
  double LowBase, HighBase;  // the row's bounds are factors of these
};

// A bound that a relation does not have.
inline constexpr double Unbounded = std::numeric_limits<double>::infinity();
inline constexpr Bound NoLowBound{-Unbounded, true};
inline constexpr Bound NoHighBound{Unbounded, true};

// One relation that a record's values are expected to keep, and its note.
struct NoteRow {
  NoteKind Kind;
  const char *Name;          // what the relation is, UTF-8
  int Column;                // the cell that carries the note
  std::array<int, 5> Fields; // the columns it needs; 0 ends the list
  // The relation applies only while this column lies above WhenAbove
  // (0: always).
  int WhenColumn;
  Bound WhenAbove;
  NoteMeasure (*Measure)(const NoteValues &values);
  // The value is expected within Low·LowBase .. High·HighBase; outside it,
  // the note is given.
  Bound Low, High;
  const char *ValueName, *LowBaseName, *HighBaseName; // "" for a base of 1
  int ValueDecimals, BoundDecimals, BaseDecimals;     // in the note's text
  // The note's text below and above the range, null where there is no bound.
  // {value}, {low}, {high}, {lowbase}, {highbase}, {when} stand for the
  // numbers of the relation, {Tpl}, {Pnas}, ... for the record's values.
  const char *LowText, *HighText;
  const char *Formula; // UTF-8; numbers with a point
  const char *Source;  // where the relation comes from; numbers with a point
};

NoteMeasure MeasureGasShares(const NoteValues &values);
NoteMeasure MeasureVolumeFactor(const NoteValues &values);
NoteMeasure MeasureStandingPressure(const NoteValues &values);
NoteMeasure MeasureGasDensity(const NoteValues &values);
NoteMeasure MeasureViscosityWarmth(const NoteValues &values);

// The constants of the relations.
inline constexpr double MethaneDensity = 0.6669;  // kg/m³ at 20 °C and 1 atm
inline constexpr double NitrogenDensity = 1.1646; // kg/m³
inline constexpr double EthaneDensity = 1.2501;   // kg/m³
inline constexpr double HexaneDensity = 3.583;    // kg/m³, as an ideal gas
inline constexpr double AirDensity = 1.205;       // kg/m³
inline constexpr double WaterDensity = 999.0;     // kg/m³, for the API gravity
inline constexpr double CubicMetresToScfPerStb = 5.6146;
inline constexpr double PsiPerAtm = 14.696;
inline constexpr double StandingLeast = 1.4; // below it the correlation gives no pressure

// Returns the columns a relation needs as bits, bit c for column c.
constexpr std::uint32_t NeededColumns(const std::array<int, 5> &fields) {
  std::uint32_t bits = 0;
  for (int column : fields)
    if (column != 0)
      bits |= 1u << column;
  return bits;
}

// Lists every relation in the order its notes are told.
inline constexpr NoteRow NoteRows[] = {
    {NoteKind::GasShares, "сумма долей метана и азота", 15, {14, 15}, 0, NoBound,
     MeasureGasShares, NoLowBound, {100, true}, "Ym + Ya", "", "", 3, 0, 0, nullptr,
     "Ym + Ya = {value} %: доли метана и азота одного газа в сумме больше {high} %",
     "Ym + Ya: доли метана и азота в одном и том же попутном газе",
     "доли газов одной смеси в сумме не больше 100 %"},
    {NoteKind::VolumeFactor, "объёмный коэффициент нефти", 8, {7, 6, 13, 8}, 0, NoBound,
     MeasureVolumeFactor, {1.0, true}, {3.0, true}, "b", "", "", 2, 1, 0,
     "b = {value}: пластовая нефть тяжелее разгазированной вместе с её газом "
     "(PCY + GN·Pg)/PPY; обычно {low}…{high}",
     "b = {value}: больше {high} — проверьте GN, Pg и PPY",
     "b = (PCY + GN·Pg) / PPY: кубический метр разгазированной нефти с её GN кубическими "
     "метрами газа, массой PCY + GN·Pg, занимает в пласте b кубических метров при плотности "
     "PPY",
     "баланс массы: газ, растворённый в пластовой нефти, уходит из неё при разгазировании"},
    {NoteKind::StandingPressure, "давление насыщения по корреляции Стэндинга", 5,
     {5, 6, 13, 7, 4}, 0, NoBound, MeasureStandingPressure, {0.25, true}, {4, true}, "Pnas",
     "Pb", "Pb", 0, 2, 0, "Pnas {Pnas} атм, по корреляции Стэндинга {lowbase} атм",
     "Pnas {Pnas} атм, по корреляции Стэндинга {highbase} атм",
     "Pb = 18.2·((Rs/γg)^0.83·10^(0.00091·T − 0.0125·API) − 1.4) psia, где "
     "Rs = 5.6146·GN scf/STB, γg = Pg/1.205 (воздух при 20 °C и 1 атм), "
     "API = 141.5/(PCY/999.0) − 131.5, T = 1.8·Tpl + 32 °F; Pb/14.696 — в атм",
     "корреляция M. B. Standing (1947) по нефтям Калифорнии. Полоса широкая нарочно: газ, "
     "богатый азотом, поднимает настоящее Pnas намного выше корреляции. Когда "
     "(Rs/γg)^0.83·10^(…) ≤ 1.4, корреляция не даёт положительного давления, и примечания "
     "нет"},
    {NoteKind::GasDensity, "плотность газа по его составу", 13, {13, 14, 15}, 0, NoBound,
     MeasureGasDensity, {0.97, true}, {1.03, true}, "Pg", "ρmin", "ρmax", 3, 2, 3,
     "Pg {Pg} кг/м³: газ из {Ym} % метана и {Ya} % азота не легче {lowbase} кг/м³",
     "Pg {Pg} кг/м³: газ из {Ym} % метана и {Ya} % азота не тяжелее {highbase} кг/м³",
     "r = 100 − Ym − Ya — доля других газов; при 20 °C и 1 атм "
     "ρmin = (0.6669·Ym + 1.1646·Ya + 1.2501·r)/100 (остаток не легче этана) и "
     "ρmax = (0.6669·Ym + 1.1646·Ya + 3.583·r)/100 (не тяжелее гексана)",
     "плотности идеальных газов при 20 °C и 1 атм: метан 0.6669, азот 1.1646, этан 1.2501, "
     "гексан 3.583 кг/м³ (гексан при 20 °C жидкий, его плотность — граница); только когда "
     "Ym + Ya ≤ 100"},
    {NoteKind::ViscosityWarmth, "вязкость и температура", 11, {4, 10, 11}, 4, {50, false},
     MeasureViscosityWarmth, NoLowBound, {1, false}, "MunPY", "", "Mun50", 3, 0, 0, nullptr,
     "MunPY {MunPY} мПа·с не меньше Mun50 {Mun50} мПа·с при Tpl {Tpl} °C: выше {when} °C "
     "нефть с растворённым газом течёт легче разгазированной при 50 °C",
     "при Tpl выше 50 °C нефть в пласте, с растворённым в ней газом, течёт легче, чем "
     "разгазированная нефть при 50 °C: MunPY < Mun50",
     "вязкость нефти падает и с температурой, и с растворённым газом"},
};

inline constexpr std::size_t NoteRowCount = std::size(NoteRows);

// Returns the row of a relation.
const NoteRow &NoteRowOf(NoteKind kind);

// Which side of its range a value lies beyond.
enum class NoteSide { Low, High };

// One note of a record: its relation, what the relation made of the record,
// and the side the value lies beyond.
struct RecordNote {
  const NoteRow *Row;
  NoteMeasure Measure;
  NoteSide Side;
};

// Returns what a relation makes of the values, when every field it needs
// counts and its condition holds.
std::optional<NoteMeasure> Measured(const NoteRow &row, const NoteValues &values);

// Returns the note of one relation, or nothing.
std::optional<RecordNote> NoteOf(const NoteRow &row, const NoteValues &values);

// Returns the note that the cell of a column carries, or nothing.
std::optional<RecordNote> NoteAt(const NoteValues &values, int column);

// The notes of one record, in the order of the rows; the entries from Count
// on are scratch.
struct RecordNotes {
  std::array<RecordNote, NoteRowCount> Notes;
  std::size_t Count = 0;
  const RecordNote *begin() const { return Notes.data(); }
  const RecordNote *end() const { return Notes.data() + Count; }
};

// Returns every note of a record.
RecordNotes FindNotes(const NoteValues &values);

// Returns a note's text, its numbers written with the decimal mark.
std::string NoteText(const RecordNote &note, const NoteValues &values, std::string_view mark);

// Returns a number rounded to the decimals, with the mark; trailing zeros go
// unless keepZeros.
std::string NoteNumber(double value, int decimals, bool keepZeros, std::string_view mark);

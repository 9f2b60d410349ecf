// The tests of presence, physical range and order that a record passes
// before it is written.
#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "FluidError.h"
#include "FluidTable.h"
#include "MessageBoxFlags.h"

inline constexpr std::string_view WarningCaption = "Повторите ввод";

// Refuses a record beyond the table's capacity.
inline constexpr std::string_view TooManyRecordsWarning =
    "В таблице может быть не больше 100 записей.";

// When a value counts as given, or when a test looks at it at all.
enum class Presence {
  Always,     // every value
  Ordinary,   // v + 1 >= 1e-6
  Viscosity,  // v + 1 > 1e-5
  Supplied,   // v >= 0
  Positive,   // v > 0
  NotMissing, // v != -1 exactly
};

// One end of an allowed range.
struct Bound {
  double Value;
  bool Included; // true: the bound itself is allowed
};

enum class CheckKind {
  Absent,       // fails when Column is not given by Test
  OutOfRange,   // fails when Column is given by Test and lies outside Low..High
  NoneSupplied, // fails when no column from Column to Other is given by Test
  NotBelow,     // fails when Column >= Other and both are given by Test
};

// One test of a record, in the order the tests run.
struct CheckStep {
  int Number;
  CheckKind Kind;
  int Column;     // the value tested, 4 to 15
  int Other;      // the other value of NotBelow, the last one of NoneSupplied
  Presence Test;
  Bound Low, High;
  const char *Message; // UTF-8
  int Focus;           // the grid column handed back on failure
};

// The nearest doubles to these decimals, as written.
inline constexpr double PresenceThreshold = 1e-6;
inline constexpr double ViscosityThreshold = 1e-5;
inline constexpr double LeastViscosity = 0.1;

inline constexpr Bound NoBound{0, false};

// Tells whether v lies within low..high, each bound included or not as it says.
constexpr bool Within(double v, Bound low, Bound high) {
  return (low.Included ? low.Value <= v : low.Value < v) &&
         (high.Included ? v <= high.Value : v < high.Value);
}

// Lists every test in the order it runs; the first that fails is reported.
inline constexpr CheckStep CheckSteps[] = {
    {1, CheckKind::Absent, 4, 0, Presence::Ordinary, NoBound, NoBound,
     "Введите температуру пласта.\n\nСм. Справка", 4},
    {2, CheckKind::OutOfRange, 4, 0, Presence::Always, {20, true}, {300, true},
     "Значение температуры в пласте введено неправильно.\n\nСм. Справка", 4},
    {3, CheckKind::Absent, 6, 0, Presence::Ordinary, NoBound, NoBound,
     "Введите газовый фактор.\n\nСм. Справка", 6},
    {4, CheckKind::OutOfRange, 6, 0, Presence::Always, {0, false}, {1000, false},
     "Значение газового фактора введено неправильно.\n\nСм. Справка", 6},
    {5, CheckKind::Absent, 5, 0, Presence::Ordinary, NoBound, NoBound,
     "Введите давление насыщения.\n\nСм. Справка", 5},
    {6, CheckKind::OutOfRange, 5, 0, Presence::Always, {1, true}, {500, false},
     "Значение давления насыщения введено неправильно.\n\nСм. Справка", 5},
    {7, CheckKind::Absent, 7, 0, Presence::Ordinary, NoBound, NoBound,
     "Введите плотность нефти в СУ.\n\nСм. Справка", 7},
    {8, CheckKind::OutOfRange, 7, 0, Presence::Always, {700, false}, {1050, false},
     "Значение плотности нефти в СУ введено неправильно.\n\nСм. Справка", 7},
    {9, CheckKind::OutOfRange, 8, 0, Presence::Positive, {500, false}, {1000, false},
     "Значение плотности нефти в ПУ введено неправильно.\n\nСм. Справка", 8},
    {10, CheckKind::NoneSupplied, 9, 11, Presence::Supplied, NoBound, NoBound,
     "Введите вязкость нефти в СУ.\n\nСм. Справка", 9},
    {11, CheckKind::OutOfRange, 9, 0, Presence::Viscosity, {LeastViscosity, false},
     {1000, false}, "Значение вязкости нефти в СУ введено неправильно.\n\nСм. Справка", 9},
    {12, CheckKind::OutOfRange, 10, 0, Presence::Viscosity, {LeastViscosity, false},
     {1000, false}, "Значение вязкости нефти при 50 °С введено неправильно.\n\nСм. Справка",
     10},
    {13, CheckKind::OutOfRange, 11, 0, Presence::Viscosity, {LeastViscosity, false},
     {1000, false}, "Значение вязкости нефти в ПУ введено неправильно.\n\nСм. Справка", 11},
    // The cursor goes to Mun50, one of the two values compared.
    {14, CheckKind::NotBelow, 10, 9, Presence::Viscosity, NoBound, NoBound,
     "Значение вязкости нефти введено неправильно.\n\nСм. Справка", 10},
    {15, CheckKind::NotBelow, 11, 9, Presence::Viscosity, NoBound, NoBound,
     "Значение вязкости нефти в СУ введено неправильно.\n\nСм. Справка", 9},
    {16, CheckKind::Absent, 12, 0, Presence::Ordinary, NoBound, NoBound,
     "Введите плотность воды в СУ.\n\nСм. Справка", 12},
    {17, CheckKind::OutOfRange, 12, 0, Presence::Always, {900, true}, {1400, true},
     "Значение плотности воды в СУ введено неправильно.\n\nСм. Справка", 12},
    {18, CheckKind::Absent, 13, 0, Presence::Ordinary, NoBound, NoBound,
     "Введите плотность газа в СУ.\n\nСм. Справка", 13},
    {19, CheckKind::OutOfRange, 13, 0, Presence::Always, {0.5, false}, {100, false},
     "Значение плотности газа в СУ введено неправильно.\n\nСм. Справка", 13},
    {20, CheckKind::Absent, 14, 0, Presence::Ordinary, NoBound, NoBound,
     "Введите объёмную долю метана.\n\nСм. Справка", 14},
    {21, CheckKind::OutOfRange, 14, 0, Presence::Always, {0, false}, {100, false},
     "Значение объёмной доли метана введено неправильно.\n\nСм. Справка", 14},
    {22, CheckKind::Absent, 15, 0, Presence::NotMissing, NoBound, NoBound,
     "Введите объёмную долю азота.\n\nСм. Справка", 15},
    {23, CheckKind::OutOfRange, 15, 0, Presence::Always, {0, false}, {100, false},
     "Значение объёмной доли азота введено неправильно.\n\nСм. Справка", 15},
};

// Shows a modal box and returns once it has closed. Texts are UTF-8.
using WarningBoxHook =
    std::function<void(std::string_view text, std::string_view caption, unsigned flags)>;

// Installs the box through which warnings reach the user; returns the old one.
WarningBoxHook SetWarningBoxHook(WarningBoxHook hook);

// Shows text with the caption "Повторите ввод", one OK button and the warning icon.
void ShowWarning(std::string_view text);

// Tells whether a value counts as given under a notion of presence.
constexpr bool IsGiven(Presence test, double v) {
  switch (test) {
  case Presence::Always:
    return true;
  case Presence::Ordinary:
    return v + 1.0 >= PresenceThreshold;
  case Presence::Viscosity:
    return v + 1.0 > ViscosityThreshold;
  case Presence::Supplied:
    return v >= 0.0;
  case Presence::Positive:
    return v > 0.0;
  case Presence::NotMissing:
    return v != MissingValue;
  }
  return false;
}

// Returns the message that rejects a value of column 4 to 15 as out of range.
std::string_view RangeMessage(int column);

// Returns the warning for a value that cannot go into the file: a text too
// long, one that would break its line or that Windows-1251 lacks, or a real
// whose text is too wide (its range message).
std::string_view UnfitMessage(FitProblem problem, int column);

// The twelve reals of one record, in column order 4 to 15.
using RecordReals = std::array<double, FluidFieldCount - TextFieldCount>;

// Returns the reals of a record as the table holds them.
RecordReals RealsOf(const FluidTable &table, int record);

// Returns the first test that a record's reals fail, or null when they pass.
// Shows nothing.
const CheckStep *FirstFailingStep(const RecordReals &reals);

// Returns the first test that record `record` fails, or null when it passes.
// Shows nothing.
const CheckStep *FirstFailingStep(const FluidTable &table, int record);

// Tests record `indexInColumnOut` of the table.
//
// Returns false when the record passes; the int is then unchanged. Returns true
// at the first failing test, after its warning has been shown and closed; the
// int then holds the grid column (4 to 15) to focus.
bool CheckRecord(const FluidTable &table, int &indexInColumnOut);

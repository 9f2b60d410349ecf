// The notes: relations between a record's values, their bounds from the note
// table, the fields each needs, and their texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "CaseNames.h"
#include "FixedNumbers.h"
#include "FluidReader.h"
#include "Records.h"
#include "RecordNotes.h"

namespace {

using Overrides = std::vector<std::pair<int, double>>;

// Record 1 of the sample table, which has no note.
constexpr double Record1[12] = {72.0, 98.5, 54.2, 868.0, 792.5, 18.4,
                                7.85, 2.36, 1012, 1.162, 78.35, 1.92};

// Overrides are applied after the sample record and in order, so the last entry for a column wins.
// The tests below rely on this when they append one more value to a list that may already hold
// that column.
NoteValues ValuesWith(const Overrides &overrides) {
  NoteValues values;
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    values.Set(column, Record1[column - FirstRealColumn]);
  for (const auto &[column, value] : overrides)
    values.Set(column, value);
  return values;
}

// Hands out a reference into the table, not a copy, so a row's address can serve as its identity.
const NoteRow &Row(NoteKind kind) { return NoteRowOf(kind); }

TEST(RecordNotes, WorkedExamples) {
  // The factor is (PCY + GN·Pg)/PPY: (868 + 54.2 · 1.162)/792.5 = 930.98/792.5 = 1.1747.
  EXPECT_NEAR(MeasureVolumeFactor(ValuesWith({})).Value, 1.1747, 0.00005) << "record 1";

  // Standing's example in field units, taken into the file's units.
  const NoteValues field = ValuesWith({{6, 350 / CubicMetresToScfPerStb},
                                       {13, 0.75 * AirDensity},
                                       {7, WaterDensity * 141.5 / (30 + 131.5)},
                                       {4, (200 - 32) / 1.8}});
  const double psia = MeasureStandingPressure(field).LowBase * PsiPerAtm;
  EXPECT_NEAR(psia, 1890, 1890 * 0.002);
  EXPECT_NEAR(MeasureStandingPressure(field).LowBase, 128.6, 128.6 * 0.002);
  // The same example with its inputs rounded as the file would store them; the result has to stay
  // within 0.2 percent.
  const NoteValues file = ValuesWith({{6, 62.34}, {13, 0.904}, {7, 875.3}, {4, 93.33}});
  const NoteMeasure standing = MeasureStandingPressure(file);
  EXPECT_TRUE(standing.Applies);
  EXPECT_NEAR(standing.LowBase, 128.6, 128.6 * 0.002);
  // The correlation yields a single pressure, which is the base of both bounds. Gas density below
  // has two different bases, one for the lightest and one for the heaviest gas of that
  // composition.
  EXPECT_EQ(standing.LowBase, standing.HighBase);
  EXPECT_EQ(standing.Value, 98.5) << "what is judged is Pnas";

  const NoteMeasure density = MeasureGasDensity(ValuesWith({{14, 78.35}, {15, 1.92}}));
  EXPECT_NEAR(density.LowBase, 0.792, 0.0005);
  EXPECT_NEAR(density.HighBase, 1.252, 0.0005);
}

// Guards against bounds so tight that ordinary data would be noted. Record 10, index 9, has a Pnas
// 3.19 times the correlated pressure, which still draws no note.
TEST(RecordNotes, TheSampleTableHasNoNoteAndRecord10IsClosest) {
  FluidTable table = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(table, PLASTEDIT_EXAMPLE_TABLE));
  ASSERT_EQ(table.RecordCount, 10);
  for (int record = 0; record < table.RecordCount; ++record)
    EXPECT_EQ(FindNotes(NoteValuesOf(table, record)).Count, 0u) << "record " << record + 1;
  const std::optional<NoteMeasure> closest =
      Measured(Row(NoteKind::StandingPressure), NoteValuesOf(table, 9));
  ASSERT_TRUE(closest);
  EXPECT_NEAR(closest->Value / closest->LowBase, 3.19, 0.01);
}

// The judge alone: a relation whose value and bases a case sets, with the
// bounds of a row of the table.
NoteMeasure ChosenMeasure;
// Ignores the values it is given and returns the global, so ChosenMeasure must be set before each
// call of NoteOf on a row that uses this function.
NoteMeasure Chosen(const NoteValues &) { return ChosenMeasure; }

// Marks every real column as counting, so no row is silenced for lack of a field. The value 60
// also meets the viscosity row's condition that Tpl be above 50.
NoteValues AllCounting() {
  NoteValues values;
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    values.Take(column, 60, true);
  return values;
}

// Each finite bound is multiplied by its base and tried at three neighbouring doubles: just
// inside, on the bound, and just beyond. On the bound a note appears only if the bound is not
// included. The bases 2 and 5 keep the sides apart: a high bound of 4 lies at 20, but would lie at
// 8 if the low base were taken.
TEST(RecordNotes, EachBoundOfTheTableIsJudgedOnBothSides) {
  const double lowBase = 2, highBase = 5; // apart, so that a base taken for the other shows
  for (const NoteRow &table : NoteRows) {
    NoteRow row = table;
    row.Measure = Chosen;
    const NoteValues values = AllCounting();
    struct Side {
      Bound Limit;
      double Base;
      NoteSide Beyond;
      // The direction that leads away from the allowed range, as nextafter wants it; its negative
      // leads back inside.
      double Outwards;
    };
    for (const Side &side : {Side{row.Low, lowBase, NoteSide::Low, -Unbounded},
                             Side{row.High, highBase, NoteSide::High, Unbounded}}) {
      // An infinite limit means the row has no bound on that side, so there is nothing to step
      // across.
      if (std::isinf(side.Limit.Value))
        continue;
      const double at = side.Limit.Value * side.Base;
      const double beyond = std::nextafter(at, side.Outwards);
      const double inside = std::nextafter(at, -side.Outwards);
      for (const auto &[value, noted] : {std::pair{inside, false},
                                         std::pair{at, !side.Limit.Included},
                                         std::pair{beyond, true}}) {
        ChosenMeasure = {true, value, lowBase, highBase};
        const std::optional<RecordNote> note = NoteOf(row, values);
        EXPECT_EQ(note.has_value(), noted) << row.Name << " at " << value;
        if (note) {
          EXPECT_EQ(note->Side, side.Beyond) << row.Name;
          EXPECT_EQ(note->Measure.Value, value) << row.Name;
        }
      }
    }
    // Minus infinity lies beyond any finite low bound, so only the false flag can keep the note
    // away.
    ChosenMeasure = {false, -Unbounded, lowBase, highBase};
    EXPECT_FALSE(NoteOf(row, values)) << row.Name << ": a relation that does not apply";
  }
}

// A bound met by real records: one knob moved over the values the file can
// hold, from a record just inside the bound to one just beyond it.
struct KnobCase {
  const char *Name;
  NoteKind Kind;
  NoteSide Side; // the side the knob's far end lies beyond; When for the condition
  bool Condition;
  Overrides Base;
  int Knob;
  // The two need not ascend. For b above 3 the knob is PPY, where a smaller divisor makes b
  // larger, so the stretch runs from 700 down to 600.
  double Inside, Beyond; // knob values well inside and well beyond
};

// The ends only need to lie on either side of the crossing; the test finds the exact place. With
// Ym at 60, Ya crosses at 40, between 30 and 50. With MunPY as the knob the crossing is at Mun50,
// 7.85, and for the condition it is at a Tpl of 50.
const KnobCase kKnobCases[] = {
    {"gas shares above 100", NoteKind::GasShares, NoteSide::High, false, {{14, 60}}, 15, 30, 50},
    {"b below 1", NoteKind::VolumeFactor, NoteSide::Low, false, {}, 8, 900, 999.9},
    {"b above 3", NoteKind::VolumeFactor, NoteSide::High, false, {{13, 2}, {6, 586}}, 8, 700, 600},
    {"Pnas below a quarter of Standing's", NoteKind::StandingPressure, NoteSide::Low, false,
     {{6, 482}}, 5, 200, 100},
    {"Pnas above four times Standing's", NoteKind::StandingPressure, NoteSide::High, false,
     {{4, 24}, {6, 15.8}, {7, 892}, {13, 1.286}}, 5, 80, 120},
    {"gas lighter than its composition", NoteKind::GasDensity, NoteSide::Low, false, {}, 13, 0.9,
     0.6},
    {"gas heavier than its composition", NoteKind::GasDensity, NoteSide::High, false, {}, 13, 1.2,
     1.4},
    {"reservoir viscosity not below the one at 50", NoteKind::ViscosityWarmth, NoteSide::High,
     false, {}, 11, 7, 9},
    {"viscosity note only above 50 degrees", NoteKind::ViscosityWarmth, NoteSide::High, true,
     {{11, 8}}, 4, 40, 60},
};

void PrintTo(const KnobCase &c, std::ostream *os) { *os << c.Name; }

class NoteBoundTest : public ::testing::TestWithParam<KnobCase> {};

// Tells from the table alone whether the values lie beyond the case's bound.
bool BeyondByTable(const KnobCase &c, const NoteValues &values) {
  const NoteRow &row = Row(c.Kind);
  // For a condition case, beyond means that the condition holds. The values are indexed by the
  // column number itself, without taking off 1.
  if (c.Condition)
    return Within(values.Value[static_cast<std::size_t>(row.WhenColumn)], row.WhenAbove,
                  NoHighBound);
  const NoteMeasure m = row.Measure(values);
  // Tests one side only, leaving the other open, with the bound scaled by the base of that side.
  // This repeats the judgement without calling NoteOf, so the test has a second opinion to compare
  // with.
  return c.Side == NoteSide::Low ? !Within(m.Value, {row.Low.Value * m.LowBase, row.Low.Included},
                                           NoHighBound)
                                 : !Within(m.Value, NoLowBound,
                                           {row.High.Value * m.HighBase, row.High.Included});
}

// Finds the two neighbouring stored values between which the note must appear. With Ym at 60, a Ya
// of 40.000 is the last without a note and 40.001 the first with one.
TEST_P(NoteBoundTest, OneStoredStepInsideHasNoNoteAndOneBeyondHasIt) {
  const KnobCase &c = GetParam();
  const NoteRow &row = Row(c.Kind);
  // The smallest change the file can hold in this column: 0.01 for a field with two decimals.
  const double step = 1 / PowersOfTen[FieldOfColumn(c.Knob).Decimals];
  // The knob is rounded as the file would store it and appended last, so it replaces both the
  // sample value and one in the case's base.
  auto at = [&](double knob) {
    Overrides overrides = c.Base;
    overrides.emplace_back(c.Knob, StoredReal(knob, c.Knob));
    return ValuesWith(overrides);
  };
  // The halving below needs one end on each side of the crossing, so the test stops here if a case
  // does not provide that.
  ASSERT_FALSE(NoteOf(row, at(c.Inside)));
  ASSERT_TRUE(NoteOf(row, at(c.Beyond)));
  // Halve the stretch of stored values until the two ends are one step apart.
  double inside = c.Inside, beyond = c.Beyond;
  // Neighbouring stored values differ by one step give or take a binary rounding error, so
  // comparing with the bare step could loop forever. Above 1.5 steps there is still a stored value
  // strictly between the ends, and every pass shortens the stretch.
  while (std::fabs(beyond - inside) > step * 1.5) {
    const double middle = StoredReal((inside + beyond) / 2, c.Knob);
    (BeyondByTable(c, at(middle)) ? beyond : inside) = middle;
  }
  EXPECT_FALSE(BeyondByTable(c, at(inside)));
  EXPECT_TRUE(BeyondByTable(c, at(beyond)));
  EXPECT_FALSE(NoteOf(row, at(inside))) << "inside, at " << c.Knob << " = " << inside;
  const std::optional<RecordNote> note = NoteOf(row, at(beyond));
  ASSERT_TRUE(note) << "beyond, at " << c.Knob << " = " << beyond;
  EXPECT_EQ(note->Side, c.Side);
  // Compares addresses, so the note must point at the table's own row and not at a copy of it.
  EXPECT_EQ(NoteAt(at(beyond), row.Column)->Row, &row) << "the note stands in its column";
}

INSTANTIATE_TEST_SUITE_P(Rows, NoteBoundTest, ::testing::ValuesIn(kKnobCases), NameOfCase());

// The numbers are chosen to come out exact in binary, so the value lands on the bound itself: (800
// + 50 · 1)/850 = 1 and (1000 + 800 · 1)/600 = 3. Those bounds are allowed values; equal
// viscosities are not, as MunPY has to be below Mun50.
TEST(RecordNotes, TheBoundsThatRealRecordsMeetExactly) {
  struct Case {
    const char *Name;
    NoteKind Kind;
    Overrides Values;
    bool Noted;
  } cases[] = {
      {"Ym + Ya = 100", NoteKind::GasShares, {{14, 98.5}, {15, 1.5}}, false},
      {"b = 1", NoteKind::VolumeFactor, {{7, 800}, {6, 50}, {13, 1}, {8, 850}}, false},
      {"b = 3", NoteKind::VolumeFactor, {{7, 1000}, {6, 800}, {13, 1}, {8, 600}}, false},
      {"MunPY = Mun50", NoteKind::ViscosityWarmth, {{10, 7.85}, {11, 7.85}}, true},
      {"Tpl = 50", NoteKind::ViscosityWarmth, {{4, 50}, {11, 8}}, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(NoteOf(Row(c.Kind), ValuesWith(c.Values)).has_value(), c.Noted) << c.Name;
}

// Records that carry each note, for the fields it needs.
struct NotedRecord {
  NoteKind Kind;
  Overrides Values;
};
// Each record lies clearly beyond its bound, so that losing the note later can be put down to the
// one field that was changed. Pnas 60, for example, stands against a correlated 511.
const NotedRecord kNoted[] = {
    {NoteKind::GasShares, {{14, 90}, {15, 20}}},
    {NoteKind::VolumeFactor, {{8, 990.4}}},
    {NoteKind::StandingPressure, {{6, 482}, {5, 60}}},
    {NoteKind::GasDensity, {{13, 0.7}}},
    {NoteKind::ViscosityWarmth, {{11, 8}}},
};

// The values of a column that do not count, taken from the check steps: the
// missing value, and the first value beyond each end of its range.
std::vector<double> NotCounting(int column) {
  std::vector<double> values{MissingValue};
  for (const CheckStep &step : CheckSteps) {
    if (step.Kind != CheckKind::OutOfRange || step.Column != column)
      continue;
    const double inf = std::numeric_limits<double>::infinity();
    // An included end still counts, so the first value that does not is the next double outwards;
    // an excluded end is itself that value. For Pnas, from 1 up to but not including 500, this
    // gives the double just below 1 and 500 itself.
    values.push_back(step.Low.Included ? std::nextafter(step.Low.Value, -inf) : step.Low.Value);
    values.push_back(step.High.Included ? std::nextafter(step.High.Value, inf) : step.High.Value);
  }
  return values;
}

// Takes a record that has the note and spoils its fields one at a time. A relation with a missing,
// out-of-range or unreadable operand must stay silent, since the check steps already deal with
// such a value.
TEST(RecordNotes, ANoteNeedsEveryFieldToCount) {
  for (const NotedRecord &noted : kNoted) {
    const NoteRow &row = Row(noted.Kind);
    ASSERT_TRUE(NoteOf(row, ValuesWith(noted.Values))) << row.Name;
    for (int column : row.Fields) {
      // A row with fewer fields fills the rest of its array with 0, which is no column number.
      if (column == 0)
        break;
      for (double value : NotCounting(column)) {
        Overrides overrides = noted.Values;
        overrides.emplace_back(column, value);
        EXPECT_FALSE(CountsForNotes(column, value)) << column << " = " << value;
        EXPECT_FALSE(NoteOf(row, ValuesWith(overrides)))
            << row.Name << ": column " << column << " = " << value;
      }
      // A field holding no number at all is set apart from one holding a bad number, and has to
      // silence the note in the same way.
      NoteValues unknown = ValuesWith(noted.Values);
      unknown.SetUnknown(column);
      EXPECT_FALSE(NoteOf(row, unknown)) << row.Name << ": column " << column << " holds no number";
    }
  }
}

// Present and counting are two questions: PPY 0 is absent, PPY 1000 is present but out of range,
// and PPY 750 is both present and counting. A value counts only if it passes its column's own
// range as well.
TEST(RecordNotes, WhatCountsFollowsEachColumnsOwnSteps) {
  struct Case {
    int Column;
    double Value;
    bool Present, Counts;
  } cases[] = {
      {8, 0, false, false},          {8, 750, true, true},          {8, 1000, true, false},
      {11, 1e-5 - 1, false, false},  {11, -0.5, true, false},       {11, 0.2, true, true},
      {15, MissingValue, false, false}, {15, -3, true, false},      {15, 0.5, true, true},
      {4, -2, false, false},         {4, -0.5, true, false},        {4, 20, true, true},
      {12, 2000, true, false},       {6, 999.99, true, true},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(IsPresentValue(c.Column, c.Value), c.Present) << c.Column << " = " << c.Value;
    EXPECT_EQ(CountsForNotes(c.Column, c.Value), c.Counts) << c.Column << " = " << c.Value;
  }
}

TEST(RecordNotes, TheOrderStepsAndTheOtherRelationsDoNotMatter) {
  // MunCY below both others fails steps 14 and 15; the note stands.
  EXPECT_TRUE(NoteOf(Row(NoteKind::ViscosityWarmth), ValuesWith({{9, 5}, {11, 8}})));
  // Where the correlation gives no positive pressure, it says nothing.
  const NoteValues thin = ValuesWith({{6, 0.5}, {5, 100}});
  EXPECT_FALSE(MeasureStandingPressure(thin).Applies);
  EXPECT_FALSE(NoteOf(Row(NoteKind::StandingPressure), thin));
  // Shares above 100 have their own note; the density against them none.
  const NoteValues shares = ValuesWith({{14, 90}, {15, 50}}); // beyond any density bounds
  // The shares add up to 140, which leaves no sensible composition to compute a density from, so
  // one cause must not produce two notes.
  const RecordNotes notes = FindNotes(shares);
  ASSERT_EQ(notes.Count, 1u);
  EXPECT_EQ(notes.Notes[0].Row->Kind, NoteKind::GasShares);
  EXPECT_FALSE(NoteAt(shares, 13));
  EXPECT_EQ(NoteAt(shares, 15)->Row->Kind, NoteKind::GasShares);
}

// The order is that of the rows, not of the columns: the notes stand in columns 15, 8 and 11. The
// shares add up to 110 here, so the density row is silent again.
TEST(RecordNotes, FindNotesTellsEveryNoteInTheTablesOrder) {
  const NoteValues values = ValuesWith({{14, 90}, {15, 20}, {8, 990.4}, {11, 8}});
  const RecordNotes notes = FindNotes(values);
  std::vector<NoteKind> kinds;
  for (const RecordNote &note : notes)
    kinds.push_back(note.Row->Kind);
  EXPECT_EQ(kinds, (std::vector<NoteKind>{NoteKind::GasShares, NoteKind::VolumeFactor,
                                          NoteKind::ViscosityWarmth}));
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column) {
    const bool carries = column == 15 || column == 8 || column == 11;
    EXPECT_EQ(NoteAt(values, column).has_value(), carries) << column;
  }
}

struct TextCase {
  const char *Name;
  NoteKind Kind;
  Overrides Values;
  // The decimal mark to write with. The cases mix comma and point to show that it reaches each
  // number of a text, bounds included.
  const char *Mark;
  const char *Text;
};

// The numbers are shown with as many decimals as the message needs. An ordinary b has up to two,
// but (868 + 467.2 · 2)/600 = 3.004 would read 3.00 and seem to equal the bound, so it gets a
// third.
const TextCase kTextCases[] = {
    {"b below", NoteKind::VolumeFactor, {{8, 990.4}}, ",",
     "b = 0,94: пластовая нефть тяжелее разгазированной вместе с её газом (PCY + GN·Pg)/PPY; "
     "обычно 1,0…3,0"},
    {"b above", NoteKind::VolumeFactor, {{13, 2}, {6, 586}, {8, 600}}, ",",
     "b = 3,4: больше 3,0 — проверьте GN, Pg и PPY"},
    {"b just above shows the digit that crosses", NoteKind::VolumeFactor,
     {{13, 2}, {6, 467.2}, {8, 600}}, ".", "b = 3.004: больше 3.0 — проверьте GN, Pg и PPY"},
    {"Pnas below Standing's", NoteKind::StandingPressure, {{6, 482}, {5, 60}}, ",",
     "Pnas 60 атм, по корреляции Стэндинга 511 атм"},
    {"Pnas above Standing's", NoteKind::StandingPressure,
     {{4, 24}, {6, 15.8}, {7, 892}, {13, 1.286}, {5, 120.5}}, ".",
     "Pnas 120.5 атм, по корреляции Стэндинга 24 атм"},
    {"gas shares", NoteKind::GasShares, {{14, 90.5}, {15, 20.25}}, ",",
     "Ym + Ya = 110,75 %: доли метана и азота одного газа в сумме больше 100 %"},
    {"gas too light", NoteKind::GasDensity, {{13, 0.7}}, ",",
     "Pg 0,7 кг/м³: газ из 78,35 % метана и 1,92 % азота не легче 0,792 кг/м³"},
    {"gas too heavy", NoteKind::GasDensity, {{13, 1.5}}, ".",
     "Pg 1.5 кг/м³: газ из 78.35 % метана и 1.92 % азота не тяжелее 1.252 кг/м³"},
    {"viscosity", NoteKind::ViscosityWarmth, {{11, 8}}, ",",
     "MunPY 8 мПа·с не меньше Mun50 7,85 мПа·с при Tpl 72 °C: выше 50 °C нефть с "
     "растворённым газом течёт легче разгазированной при 50 °C"},
};

void PrintTo(const TextCase &c, std::ostream *os) { *os << c.Name; }

class NoteTextTest : public ::testing::TestWithParam<TextCase> {};

// The note holds the measure, while inputs such as Tpl are read from the values, so both arguments
// must belong to the same record.
TEST_P(NoteTextTest, NamesTheRelationAndItsNumbers) {
  const TextCase &c = GetParam();
  const NoteValues values = ValuesWith(c.Values);
  const std::optional<RecordNote> note = NoteOf(Row(c.Kind), values);
  ASSERT_TRUE(note);
  EXPECT_EQ(NoteText(*note, values, c.Mark), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Rows, NoteTextTest, ::testing::ValuesIn(kTextCases), NameOfCase());

// Trailing zeros go only from the decimals, so 140 does not shrink to 14, and KeepZeros retains
// them: 1 becomes 1,0. A negative value that rounds to zero loses its sign. The mark is a string
// because a decimal mark such as the Arabic one takes more than one byte in UTF-8.
TEST(RecordNotes, NumbersOfTheTexts) {
  struct Case {
    double Value;
    int Decimals;
    bool KeepZeros;
    const char *Mark;
    const char *Text;
  } cases[] = {
      {0.94001, 2, false, ",", "0,94"}, {3.40, 2, false, ",", "3,4"}, {140, 3, false, ".", "140"},
      {1, 1, true, ",", "1,0"},         {100, 0, true, ".", "100"},   {511.4, 0, true, ".", "511"},
      {-0.0001, 2, false, ".", "0"},    {-0.0001, 1, true, ".", "0.0"}, {0.79152, 3, true, "٫", "0٫792"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(NoteNumber(c.Value, c.Decimals, c.KeepZeros, c.Mark), c.Text) << c.Value;
}

} // namespace

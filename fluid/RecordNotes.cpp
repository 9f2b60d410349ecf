/*
 * Judges one record against the rows of NoteRows and writes the text of each note that results.
 * Values enter through NoteValuesOf or Take, which store every number beside a bit in Counting
 * that tells whether its own presence and range checks pass. FindNotes then goes through the rows
 * in order: the bits and the row's condition decide whether it applies, its Measure function
 * computes a value and the bases of its bounds, and a value beyond a bound becomes a note. NoteOf
 * and NoteAt take the same path for one row or one cell. NoteText fills the row's template
 * afterwards and needs the same values that gave the note.
 */
#include "RecordNotes.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "FixedNumbers.h"
#include "FluidHelp.h"

namespace {

// What the checks ask of one column alone: the presence tests of its own
// steps, and the range of its range step.
struct ColumnRule {
  std::array<Presence, 2> Tests{Presence::Always, Presence::Always};
  bool Ranged = false;
  Bound Low = NoBound, High = NoBound;
};

// Sorts the Absent and OutOfRange steps by column; other kinds compare something else and are
// skipped. Tests has room for two such steps per column: a third would index past it, which stops
// the build because ColumnRules is evaluated at compile time.
constexpr std::array<ColumnRule, FluidFieldCount + 1> MakeColumnRules() {
  std::array<ColumnRule, FluidFieldCount + 1> rules{};
  std::array<std::size_t, FluidFieldCount + 1> tests{};
  for (const CheckStep &step : CheckSteps) {
    if (step.Kind != CheckKind::Absent && step.Kind != CheckKind::OutOfRange)
      continue;
    const auto column = static_cast<std::size_t>(step.Column);
    ColumnRule &rule = rules[column];
    // A range step brings a presence test of its own, so it takes a slot in Tests as well as
    // setting the bounds.
    rule.Tests[tests[column]++] = step.Test;
    if (step.Kind == CheckKind::OutOfRange) {
      rule.Ranged = true;
      rule.Low = step.Low;
      rule.High = step.High;
    }
  }
  return rules;
}

constexpr std::array<ColumnRule, FluidFieldCount + 1> ColumnRules = MakeColumnRules();

constexpr bool Present(const ColumnRule &rule, double v) {
  return IsGiven(rule.Tests[0], v) && IsGiven(rule.Tests[1], v);
}

constexpr bool Counts(const ColumnRule &rule, double v) {
  return Present(rule, v) && (!rule.Ranged || Within(v, rule.Low, rule.High));
}

// Takes the reals of one record. Each column's rule is a constant, so the
// compiler turns this into the comparisons it describes.
template <int... Column>
void TakeRecord(NoteValues &values, const FluidTable &table, int record,
                std::integer_sequence<int, Column...>) {
  (values.Take(FirstRealColumn + Column,
               RealValue(table, FirstRealColumn + Column, record),
               Counts(ColumnRules[FirstRealColumn + Column],
                      RealValue(table, FirstRealColumn + Column, record))),
   ...);
}

double V(const NoteValues &values, int column) {
  return values.Value[static_cast<std::size_t>(column)];
}

// The value as the text shows it: rounded to the row's decimals, and to more
// where that would land on the bound it crosses.
std::string ValueText(const RecordNote &note, std::string_view mark) {
  // Example: a sum of shares of 100.0004 against the bound 100 would read 100.000 at three
  // decimals, which is not above 100, so the loop goes on to 100.0004. It stops at six decimals at
  // the latest.
  const NoteRow &row = *note.Row;
  const double value = note.Measure.Value;
  const bool high = note.Side == NoteSide::High;
  const double bound =
      high ? row.High.Value * note.Measure.HighBase : row.Low.Value * note.Measure.LowBase;
  int decimals = row.ValueDecimals;
  for (; decimals < 6; ++decimals) {
    const double shown = ParseFileReal(FormatReal(value, decimals));
    if (high ? shown > bound : shown < bound)
      break;
  }
  return NoteNumber(value, decimals, false, mark);
}

// Bounds are shown multiplied by their bases, as Beyond compares them, and keep their zeros, so a
// low bound of 1 with one decimal reads 1.0. The fixed names are tried before the field names, and
// an unknown name returns in its braces.
std::string Placeholder(std::string_view name, const RecordNote &note, const NoteValues &values,
                        std::string_view mark) {
  const NoteRow &row = *note.Row;
  const NoteMeasure &m = note.Measure;
  if (name == "value")
    return ValueText(note, mark);
  if (name == "low")
    return NoteNumber(row.Low.Value * m.LowBase, row.BoundDecimals, true, mark);
  if (name == "high")
    return NoteNumber(row.High.Value * m.HighBase, row.BoundDecimals, true, mark);
  if (name == "lowbase")
    return NoteNumber(m.LowBase, row.BaseDecimals, true, mark);
  if (name == "highbase")
    return NoteNumber(m.HighBase, row.BaseDecimals, true, mark);
  if (name == "when")
    return NoteNumber(row.WhenAbove.Value, row.BoundDecimals, true, mark);
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    if (name == FieldOfColumn(column).Name)
      return HelpNumber(V(values, column), mark);
  return "{" + std::string(name) + "}";
}

// Tells whether every field that a relation needs counts, and its condition
// holds.
[[gnu::always_inline]] inline bool Applies(const NoteRow &row, const NoteValues &values,
                                           std::uint32_t needed) {
  // A relation is skipped as soon as one needed column does not count, so Measure functions can
  // read their columns without testing them again.
  if ((values.Counting & needed) != needed)
    return false;
  // The row that has a condition also lists that column among its Fields, so the value tested here
  // counts. With WhenAbove {50, false}, a value of exactly 50 does not apply.
  return row.WhenColumn == 0 || Within(V(values, row.WhenColumn), row.WhenAbove, NoHighBound);
}

// Tells which side of its range a relation's measure lies beyond; false
// when it lies within.
[[gnu::always_inline]] inline bool Beyond(const NoteRow &row, const NoteMeasure &measure,
                                          NoteSide &side) {
  // Bounds are factors: 0.25 and 4 with both bases 55 expect 13.75 to 220. Included is carried
  // over unchanged, so it still decides the case of equality. Side is written only when the result
  // is true.
  if (!Within(measure.Value, {row.Low.Value * measure.LowBase, row.Low.Included}, NoHighBound)) {
    side = NoteSide::Low;
    return true;
  }
  if (!Within(measure.Value, NoLowBound, {row.High.Value * measure.HighBase, row.High.Included})) {
    side = NoteSide::High;
    return true;
  }
  return false;
}

// Adds the note of row I. Each row is a constant, so the compiler turns the
// table into the plain sequence of tests that it describes.
template <std::size_t I> void AddNote(RecordNotes &notes, const NoteValues &values) {
  constexpr const NoteRow &row = NoteRows[I];
  constexpr std::uint32_t needed = NeededColumns(row.Fields);
  if (!Applies(row, values, needed))
    return;
  // The entry is filled in place and kept only by raising Count; otherwise the next row overwrites
  // it. A row adds at most one note, so the index stays within NoteRowCount.
  RecordNote &note = notes.Notes[notes.Count];
  note.Measure = row.Measure(values);
  if (note.Measure.Applies && Beyond(row, note.Measure, note.Side)) {
    note.Row = &row;
    ++notes.Count;
  }
}

// The comma fold runs from left to right, which keeps the notes in row order.
template <std::size_t... I>
void AddNotes(RecordNotes &notes, const NoteValues &values, std::index_sequence<I...>) {
  (AddNote<I>(notes, values), ...);
}

} // namespace

void NoteValues::Set(int column, double stored) {
  Take(column, stored, CountsForNotes(column, stored));
}

void NoteValues::SetUnknown(int column) {
  Take(column, MissingValue, false);
}

void NoteValues::Take(int column, double stored, bool counts) {
  Value[static_cast<std::size_t>(column)] = stored;
  const std::uint32_t bit = 1u << column;
  // The bit is cleared as well as set, so a column taken again leaves no stale count behind.
  Counting = counts ? Counting | bit : Counting & ~bit;
}

NoteValues NoteValuesOf(const FluidTable &table, int record) {
  // ToTake leaves Value uninitialized, so the loop and TakeRecord together have to write every
  // entry.
  NoteValues values{NoteValues::ToTake{}};
  for (int column = 0; column < FirstRealColumn; ++column)
    values.Value[static_cast<std::size_t>(column)] = 0;
  TakeRecord(values, table, record,
             std::make_integer_sequence<int, FluidFieldCount - TextFieldCount>());
  return values;
}

bool IsPresentValue(int column, double value) {
  return Present(ColumnRules[static_cast<std::size_t>(column)], value);
}

bool CountsForNotes(int column, double stored) {
  return Counts(ColumnRules[static_cast<std::size_t>(column)], stored);
}

NoteMeasure MeasureGasShares(const NoteValues &v) {
  return {true, V(v, 14) + V(v, 15), 1, 1};
}

// Example: PCY 850, GN 50, Pg 1.2 and PPY 800 give (850 + 60) / 800 = 1.1375, inside 1 to 3. With
// PPY 950 the result is about 0.958 and the low note follows.
NoteMeasure MeasureVolumeFactor(const NoteValues &v) {
  const double pcy = V(v, 7), gn = V(v, 6), pg = V(v, 13), ppy = V(v, 8);
  return {true, (pcy + gn * pg) / ppy, 1, 1};
}

// Example: GN 50, Pg 1.2, PCY 850 and Tpl 20 give x of about 45.8 and a pressure of about 55 atm,
// so the row's factors accept 13.7 to 220 atm.
NoteMeasure MeasureStandingPressure(const NoteValues &v) {
  // Rs = 5.6146·GN and γg = Pg/1.205 as one quotient, and the constants of
  // each term together: the notes follow every key, and a division is slow.
  const double rsOverGammaGas = (CubicMetresToScfPerStb * AirDensity) * V(v, 6) / V(v, 13);
  const double api = 141.5 * WaterDensity / V(v, 7) - 131.5;
  const double fahrenheit = 1.8 * V(v, 4) + 32;
  // (Rs/γg)^0.83 · 10^(…) as one exponential.
  const double x = std::exp(0.83 * std::log(rsOverGammaGas) +
                            std::numbers::ln10 * (0.00091 * fahrenheit - 0.0125 * api));
  // Written as a negation so that a NaN leaves here too. The empty result has Applies false, and
  // past this line pb is positive.
  if (!(x > StandingLeast))
    return {};
  const double pb = (18.2 / PsiPerAtm) * (x - StandingLeast);
  return {true, V(v, 5), pb, pb};
}

NoteMeasure MeasureGasDensity(const NoteValues &v) {
  const double ym = V(v, 14), ya = V(v, 15);
  const NoteRow &shares = NoteRowOf(NoteKind::GasShares);
  // Shares that add up to more than the GasShares row allows would make the rest negative. Reading
  // that row's own bounds keeps the two relations in agreement.
  if (!Within(ym + ya, shares.Low, shares.High))
    return {};
  // Example: 60 % methane and 10 % nitrogen leave 30, which gives bases of about 0.892 and 1.592
  // kg/m³. With no rest both bases are equal and only the row's 3 % margins remain.
  const double rest = 100 - ym - ya;
  const double known = MethaneDensity * ym + NitrogenDensity * ya;
  return {true, V(v, 13), (known + EthaneDensity * rest) / 100, (known + HexaneDensity * rest) / 100};
}

// The low base must not be 0: the row has no low bound, and infinity times 0 is NaN.
NoteMeasure MeasureViscosityWarmth(const NoteValues &v) { return {true, V(v, 11), 1, V(v, 10)}; }

const NoteRow &NoteRowOf(NoteKind kind) {
  for (const NoteRow &row : NoteRows)
    if (row.Kind == kind)
      return row;
  return NoteRows[0];
}

// Does at run time what AddNote does for a constant row, but also returns measures that lie within
// the range.
std::optional<NoteMeasure> Measured(const NoteRow &row, const NoteValues &values) {
  if (!Applies(row, values, NeededColumns(row.Fields)))
    return std::nullopt;
  const NoteMeasure measure = row.Measure(values);
  if (!measure.Applies)
    return std::nullopt;
  return measure;
}

std::optional<RecordNote> NoteOf(const NoteRow &row, const NoteValues &values) {
  const std::optional<NoteMeasure> measure = Measured(row, values);
  // Only a starting value: Beyond sets the side whenever a note is returned. The note keeps a
  // pointer to the row, so the row must outlive it.
  NoteSide side = NoteSide::High;
  if (!measure || !Beyond(row, *measure, side))
    return std::nullopt;
  return RecordNote{&row, *measure, side};
}

std::optional<RecordNote> NoteAt(const NoteValues &values, int column) {
  // A row without a note does not end the search; a later row of the same column may still give
  // one.
  for (const NoteRow &row : NoteRows)
    if (row.Column == column)
      if (std::optional<RecordNote> note = NoteOf(row, values))
        return note;
  return std::nullopt;
}

RecordNotes FindNotes(const NoteValues &values) {
  RecordNotes notes;
  AddNotes(notes, values, std::make_index_sequence<NoteRowCount>());
  return notes;
}

std::string NoteText(const RecordNote &note, const NoteValues &values, std::string_view mark) {
  // The chosen text must not be null, since a string_view cannot be built from a null pointer;
  // rows with a null LowText therefore have NoLowBound.
  const std::string_view text =
      note.Side == NoteSide::Low ? note.Row->LowText : note.Row->HighText;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // Braces are single bytes that never occur inside a longer UTF-8 character, so copying byte by
    // byte is sound. An opening brace without a closing one is copied as it stands.
    const std::size_t close = text[i] == '{' ? text.find('}', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      out += text[i++];
      continue;
    }
    out += Placeholder(text.substr(i + 1, close - i - 1), note, values, mark);
    i = close + 1;
  }
  return out;
}

std::string NoteNumber(double value, int decimals, bool keepZeros, std::string_view mark) {
  std::string text = FormatReal(value, decimals);
  const std::size_t point = text.find('.');
  if (point != std::string::npos && !keepZeros) {
    std::size_t end = text.size();
    while (end > point + 1 && text[end - 1] == '0')
      --end;
    // 1.50 becomes 1.5, and 2.000 becomes 2 because the point goes with the last zero.
    text.resize(end == point + 1 ? point : end);
  }
  if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
    text.erase(0, 1); // no "-0" for a value that rounds to zero
  // The mark goes in last, since the steps above look for a point; it may be longer than one byte.
  const std::size_t at = text.find('.');
  if (at != std::string::npos)
    text.replace(at, 1, mark);
  return text;
}

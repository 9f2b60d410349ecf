// The one verdict on a table: every problem, in Save's order, on the values
// as the file will hold them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "FixedNumbers.h"
#include "FluidReader.h"
#include "Records.h"
#include "TableJudge.h"

namespace {

// Describes a problem, for comparing lists of them.
std::string Described(const TableProblem &p) {
  // Step is read for checks alone, because a fit problem carries a null Step. A failed check reads
  // like "record 0 column 7 step 8".
  return "record " + std::to_string(p.Record) + " column " + std::to_string(p.Column) +
         (p.Kind == ProblemKind::Check ? " step " + std::to_string(p.Step->Number)
                                       : " fit " + std::to_string(static_cast<int>(p.Fit)));
}

std::vector<std::string> Judged(const Sample &sample) {
  std::vector<std::string> described;
  for (const TableProblem &problem : JudgeTable(sample.Table, sample.Texts))
    described.push_back(Described(problem));
  return described;
}

// Builds the same ending as Described does for a fit, so the expected lists need not spell out the
// enum's numbers.
std::string Fit(FitProblem problem) { return " fit " + std::to_string(static_cast<int>(problem)); }

// Each case damages a fresh sample of three good records and compares the whole list, so a
// missing, extra or misplaced problem fails it. Records count from 0, columns and steps from 1.
TEST(TableJudge, EveryProblemInSavesOrder) {
  struct Case {
    const char *Name;
    void (*Break)(Sample &);
    std::vector<std::string> Expected;
  } cases[] = {
      {"a table that passes", [](Sample &) {}, {}},
      {"the checks of every record before any fit",
       [](Sample &s) {
         // Texts are indexed from 0, so text 2 is column 3. The check of record 2 must still come
         // ahead of the fits of records 0 and 1.
         s.Texts[0][2] = std::string(16, 'x');  // record 0: too long
         s.Table.Tpl[2] = MissingValue;         // record 2: a check
         s.Table.PPY[1] = -10000;               // record 1: too wide, never checked
       },
       {"record 2 column 4 step 1", "record 0 column 3" + Fit(FitProblem::TextTooLong),
        "record 1 column 8" + Fit(FitProblem::RealTooWide)}},
      {"the first failing check of a record only",
       [](Sample &s) {
         // Three values of one record are spoiled, yet one problem is expected: checking a record
         // ends at its first failing step.
         s.Table.GN[1] = MissingValue;
         s.Table.Pnas[1] = MissingValue;
         s.Table.Ya[1] = -3;
       },
       {"record 1 column 6 step 3"}},
      {"the fits of a record in column order, every one",
       [](Sample &s) {
         // The check on column 15 leads although it is the last column; the fits in columns 1, 2
         // and 11 follow in ascending order.
         s.Table.Ya[1] = 1e6;
         s.Texts[1][0] = "a\nb";
         s.Texts[1][1] = std::string("\x98");
         s.Table.MunPY[1] = -150;
       },
       {"record 1 column 15 step 23", "record 1 column 1" + Fit(FitProblem::TextBreaksLine),
        "record 1 column 2" + Fit(FitProblem::TextNotInCodePage),
        "record 1 column 11" + Fit(FitProblem::RealTooWide)}},
      {"a value out of range and too wide is said once",
       [](Sample &s) { s.Table.GN[0] = 1e10; },
       {"record 0 column 6 step 4"}},
      {"a check of another column does not hide a fit",
       [](Sample &s) {
         // The record's one check goes to column 4, so column 6 is reported by its fit instead. In
         // the case above, the same 1e10 in column 6 failed the check itself, and its fit was left
         // out.
         s.Table.Tpl[0] = 1e10;
         s.Table.GN[0] = 1e10;
       },
       {"record 0 column 4 step 2", "record 0 column 6" + Fit(FitProblem::RealTooWide)}},
      {"an absent value too wide is told both ways",
       [](Sample &s) { s.Table.Pg[2] = -1e10; },
       {"record 2 column 13 step 18", "record 2 column 13" + Fit(FitProblem::RealTooWide)}},
      {"the viscosity order names Mun50",
       [](Sample &s) {
         // Equal viscosities are enough to fail step 14, and the problem is placed on column 10.
         s.Table.MunCY[0] = 5;
         s.Table.Mun50[0] = 5;
       },
       {"record 0 column 10 step 14"}},
  };
  for (const Case &c : cases) {
    Sample sample(3);
    c.Break(sample);
    EXPECT_EQ(Judged(sample), c.Expected) << c.Name;
  }
}

TEST(TableJudge, ProblemsCarryTheirWarnings) {
  Sample sample(2);
  sample.Table.PCY[0] = 700;
  sample.Texts[1][2] = std::string(16, 'y');
  const std::vector<TableProblem> problems = JudgeTable(sample.Table, sample.Texts);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].Kind, ProblemKind::Check);
  // Step points into CheckSteps itself, so identity is compared; index 7 holds step number 8.
  EXPECT_EQ(problems[0].Step, &CheckSteps[7]);
  EXPECT_EQ(problems[0].Message, CheckSteps[7].Message);
  EXPECT_EQ(problems[0].Fit, FitProblem::None);
  EXPECT_EQ(problems[1].Kind, ProblemKind::Fit);
  EXPECT_EQ(problems[1].Step, nullptr);
  EXPECT_EQ(problems[1].Message, UnfitMessage(FitProblem::TextTooLong, 3));
  EXPECT_EQ(problems[1].Record, 1);

  // Records past RecordCount are never judged, and a text not given is empty.
  sample.Table.RecordCount = 1;
  // Record 1 still has its overlong text, but lies past the count of 1, so just the 700 in record
  // 0 is reported.
  EXPECT_EQ(Judged(sample), std::vector<std::string>{"record 0 column 7 step 8"});
  // 850 clears the check of record 0. Record 1 is counted again while its texts are cut off, which
  // must read as empty texts rather than as a problem.
  sample.Table.PCY[0] = 850;
  sample.Table.RecordCount = 2;
  sample.Texts.resize(1);
  EXPECT_TRUE(Judged(sample).empty());
}

// A value of d decimals inside a range by less than half its last digit is
// written on the bound: judged as written, it fails where the bound is
// excluded and passes where it is included. The values come from the check
// table's own bounds.
TEST(TableJudge, JudgesTheValuesAsTheFileWillHoldThem) {
  int cases = 0;
  for (const CheckStep &step : CheckSteps) {
    if (step.Kind != CheckKind::OutOfRange)
      continue;
    const int decimals = FieldOfColumn(step.Column).Decimals;
    // 0.4 of the last digit is lost in rounding, as it is under one half: with two decimals the
    // nudge is 0.004.
    const double nudge = 0.4 / PowersOfTen[decimals];
    // The second number of each pair points into the range. For a low bound of 10 and two
    // decimals, the value tried is 10.004 if the bound is excluded and 9.996 if it is included;
    // for a high bound the two swap.
    for (const auto &[bound, inward] : {std::pair{step.Low, 1.0}, std::pair{step.High, -1.0}}) {
      // Just inside an excluded bound, just outside an included one.
      const double value = bound.Value + (bound.Included ? -inward : inward) * nudge;
      Sample sample(1);
      // Blanking all three viscosities has to come before the tested value is set, or it would
      // wipe that value out.
      if (step.Column >= 9 && step.Column <= 11) // no order of viscosities to fail
        for (int viscosity = 9; viscosity <= 11; ++viscosity)
          RealValue(sample.Table, viscosity, 0) = MissingValue;
      RealValue(sample.Table, step.Column, 0) = value;
      // The rest of the round means nothing unless the value is stored exactly on the bound, hence
      // the assertion.
      ASSERT_EQ(StoredReal(value, step.Column), bound.Value) << value;
      // FirstFailingStep sees the value as typed and JudgeTable as stored, so the two must
      // disagree here, in opposite directions for included and excluded bounds.
      const CheckStep *raw = FirstFailingStep(sample.Table, 0);
      const std::vector<TableProblem> judged = JudgeTable(sample.Table, sample.Texts);
      if (bound.Included) {
        EXPECT_EQ(raw, &step) << "as typed, " << value << " fails step " << step.Number;
        EXPECT_TRUE(judged.empty()) << "as written, " << value << " is its bound";
      } else {
        EXPECT_EQ(raw, nullptr) << "as typed, " << value << " passes step " << step.Number;
        ASSERT_EQ(judged.size(), 1u) << value << " in step " << step.Number;
        EXPECT_EQ(judged[0].Step, &step) << value;
        EXPECT_EQ(judged[0].Column, step.Focus);
      }
      // The file holds what was judged.
      std::string bytes = FormatFluidFile(sample.Table, sample.Texts);
      // Writes the table and reads it back, to compare the real reader's value with the one
      // predicted by StoredRealsOf, whose array starts at FirstRealColumn.
      FluidTable back = EmptyTable();
      ASSERT_FALSE(ReadFluidBytes(back, bytes.data(), bytes.size(), "plast.bdf"));
      EXPECT_EQ(RealValue(back, step.Column, 0), StoredRealsOf(sample.Table, 0)[static_cast<std::size_t>(step.Column - FirstRealColumn)]);
      ++cases;
    }
  }
  // Guards against the loop passing because it skipped steps.
  EXPECT_EQ(cases, 24) << "both bounds of twelve ranges";
}

TEST(TableJudge, StoredRealsAreTheReadersOnWhatTheWriterWrites) {
  const double values[] = {MissingValue, 0.0, 700.04, 112.345, 1.2346, -0.004, 99.9996, 850.55};
  for (double value : values) {
    Sample sample(1);
    // The value goes into every real column, so it is rounded to the decimals of each.
    // StoredRealsOf must agree with StoredReal column by column, while RealsOf must return the
    // value unrounded.
    for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
      RealValue(sample.Table, column, 0) = value;
    const RecordReals stored = StoredRealsOf(sample.Table, 0);
    const RecordReals held = RealsOf(sample.Table, 0);
    for (int column = FirstRealColumn; column <= FluidFieldCount; ++column) {
      const auto i = static_cast<std::size_t>(column - FirstRealColumn);
      EXPECT_EQ(stored[i], StoredReal(value, column)) << value << " in column " << column;
      EXPECT_EQ(held[i], value);
    }
  }
}

} // namespace

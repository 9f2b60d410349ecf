/*
 * Runs a record through the check steps and compares what comes back with a table of expected
 * warnings. Each case starts from a good record, overwrites a few columns and names the first
 * message and column that should result. A hook stands in for the warning box, so the tests can
 * read its text, caption and flags. The same table is also put through FirstFailingStep, which
 * must agree with CheckRecord without showing a box.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CaseNames.h"
#include "Records.h"
#include "RecordChecks.h"

namespace {

// Holds its own copies of the strings, because the hook receives views that need not outlive the
// call.
struct ShownBox {
  std::string Text;
  std::string Caption;
  unsigned Flags;
};

// Records every warning instead of showing it.
class WarningRecorder {
public:
  // The hook keeps a pointer to this object, so the recorder must stay where it is while the hook
  // is set. The previous hook is kept and put back by the destructor, which means recorders have
  // to end in the reverse order of their creation.
  WarningRecorder() {
    old_ = SetWarningBoxHook([this](std::string_view text, std::string_view caption,
                                    unsigned flags) {
      Shown.push_back({std::string(text), std::string(caption), flags});
    });
  }
  ~WarningRecorder() { SetWarningBoxHook(std::move(old_)); }
  std::vector<ShownBox> Shown;

private:
  WarningBoxHook old_;
};

constexpr double M = MissingValue;

struct Case {
  const char *Name;
  // Columns that are not listed keep the good value. The pairs are applied in order, so a later
  // pair for the same column wins.
  std::vector<std::pair<int, double>> Values; // column, value over the good record
  const char *Message;                        // null: the record passes
  // The column the check should point to. It is 0 when the record passes, and the test then does
  // not read it.
  int Column;
};

// Shared by several cases, since Tpl is the first step: a record with every real missing stops
// here as well.
const char *const kTplAbsent = "Введите температуру пласта.\n\nСм. Справка";

// The cases fix the order of the steps as well as their limits. GN is asked for before Pnas,
// although its column comes later. Absence differs by column: Tpl counts as absent below 1e-6 - 1,
// so -2 is absent and -0.5 is out of range; Ym -3 is absent, but Ya -3 is out of range. Ends
// differ too: Tpl 300 passes while GN 1000 fails. When no viscosity reaches 0 the record lacks
// one, yet MunCY -0.5 beside Mun50 3 is present and fails its range.
const Case kCases[] = {
    {"good record", {}, nullptr, 0},
    {"all missing", {{4, M}, {5, M}, {6, M}, {7, M}, {8, M}, {9, M}, {10, M}, {11, M}, {12, M}, {13, M}, {14, M}, {15, M}}, kTplAbsent, 4},
    {"Tpl -2 is absent", {{4, -2}}, kTplAbsent, 4},
    {"Tpl just below the absence threshold", {{4, 1e-6 - 1 - 1e-9}}, kTplAbsent, 4},
    {"Tpl -0.5 is present and out of range", {{4, -0.5}}, "Значение температуры в пласте введено неправильно.\n\nСм. Справка", 4},
    {"Tpl 20", {{4, 20}}, nullptr, 0},
    {"Tpl 300", {{4, 300}}, nullptr, 0},
    {"Tpl 300.01", {{4, 300.01}}, "Значение температуры в пласте введено неправильно.\n\nСм. Справка", 4},
    {"GN before Pnas", {{5, M}, {6, M}}, "Введите газовый фактор.\n\nСм. Справка", 6},
    {"GN 0", {{6, 0}}, "Значение газового фактора введено неправильно.\n\nСм. Справка", 6},
    {"GN 1000", {{6, 1000}}, "Значение газового фактора введено неправильно.\n\nСм. Справка", 6},
    {"Pnas absent", {{5, M}}, "Введите давление насыщения.\n\nСм. Справка", 5},
    {"Pnas 1", {{5, 1}}, nullptr, 0},
    {"Pnas just below 1", {{5, 0.9999}}, "Значение давления насыщения введено неправильно.\n\nСм. Справка", 5},
    {"Pnas 500", {{5, 500}}, "Значение давления насыщения введено неправильно.\n\nСм. Справка", 5},
    {"PCY absent", {{7, M}}, "Введите плотность нефти в СУ.\n\nСм. Справка", 7},
    {"PCY 700", {{7, 700}}, "Значение плотности нефти в СУ введено неправильно.\n\nСм. Справка", 7},
    {"PCY 1050", {{7, 1050}}, "Значение плотности нефти в СУ введено неправильно.\n\nСм. Справка", 7},
    {"PCY before PPY when both are wrong", {{7, 1050}, {8, 1000}}, "Значение плотности нефти в СУ введено неправильно.\n\nСм. Справка", 7},
    {"PPY -5 is never an error", {{8, -5}}, nullptr, 0},
    {"PPY 0 is never an error", {{8, 0}}, nullptr, 0},
    {"PPY 500", {{8, 500}}, "Значение плотности нефти в ПУ введено неправильно.\n\nСм. Справка", 8},
    {"PPY 1000", {{8, 1000}}, "Значение плотности нефти в ПУ введено неправильно.\n\nСм. Справка", 8},
    {"PPY 750", {{8, 750}}, nullptr, 0},
    {"no viscosity", {{9, M}, {10, M}, {11, M}}, "Введите вязкость нефти в СУ.\n\nСм. Справка", 9},
    {"viscosities below zero are not supplied", {{9, -0.5}, {10, -0.2}, {11, M}}, "Введите вязкость нефти в СУ.\n\nСм. Справка", 9},
    {"a single viscosity of 0 fails its range", {{9, M}, {10, 0}, {11, M}}, "Значение вязкости нефти при 50 °С введено неправильно.\n\nСм. Справка", 10},
    {"MunCY -0.5 is present by the viscosity test", {{9, -0.5}, {10, 3}, {11, M}}, "Значение вязкости нефти в СУ введено неправильно.\n\nСм. Справка", 9},
    {"Mun50 -0.5 beside MunCY is present and out of range", {{9, 5}, {10, -0.5}, {11, M}}, "Значение вязкости нефти при 50 °С введено неправильно.\n\nСм. Справка", 10},
    {"MunPY alone is a viscosity given", {{9, M}, {10, M}, {11, 2}}, nullptr, 0},
    {"MunPY 0 alone is given and fails its range", {{9, M}, {10, M}, {11, 0}}, "Значение вязкости нефти в ПУ введено неправильно.\n\nСм. Справка", 11},
    {"MunCY 0.1", {{9, 0.1}, {10, M}, {11, M}}, "Значение вязкости нефти в СУ введено неправильно.\n\nСм. Справка", 9},
    {"MunCY 1000", {{9, 1000}}, "Значение вязкости нефти в СУ введено неправильно.\n\nСм. Справка", 9},
    {"MunPY out of range", {{11, 1000}}, "Значение вязкости нефти в ПУ введено неправильно.\n\nСм. Справка", 11},
    {"MunPY just under the viscosity threshold is absent", {{9, 5}, {10, M}, {11, 1e-5 - 1}}, nullptr, 0},
    {"Mun50 equal to MunCY", {{9, 5}, {10, 5}, {11, M}}, "Значение вязкости нефти введено неправильно.\n\nСм. Справка", 10},
    {"Mun50 above MunCY", {{9, 5}, {10, 6}, {11, M}}, "Значение вязкости нефти введено неправильно.\n\nСм. Справка", 10},
    {"Mun50 just below MunCY", {{9, 5}, {10, 4.999}, {11, M}}, nullptr, 0},
    {"MunPY above MunCY", {{9, 5}, {10, M}, {11, 6}}, "Значение вязкости нефти в СУ введено неправильно.\n\nСм. Справка", 9},
    {"MunPY equal to MunCY", {{9, 5}, {10, M}, {11, 5}}, "Значение вязкости нефти в СУ введено неправильно.\n\nСм. Справка", 9},
    {"Mun50 range before MunPY range", {{9, M}, {10, 2000}, {11, 2000}}, "Значение вязкости нефти при 50 °С введено неправильно.\n\nСм. Справка", 10},
    {"Mun50 order before MunPY order", {{9, 5}, {10, 6}, {11, 6}}, "Значение вязкости нефти введено неправильно.\n\nСм. Справка", 10},
    {"no order without MunCY", {{9, M}, {10, 10}, {11, 20}}, nullptr, 0},
    {"Pv absent", {{12, M}}, "Введите плотность воды в СУ.\n\nСм. Справка", 12},
    {"Pv 900", {{12, 900}}, nullptr, 0},
    {"Pv 1400", {{12, 1400}}, nullptr, 0},
    {"Pv just above 1400", {{12, 1400.0001}}, "Значение плотности воды в СУ введено неправильно.\n\nСм. Справка", 12},
    {"Pv 899", {{12, 899}}, "Значение плотности воды в СУ введено неправильно.\n\nСм. Справка", 12},
    {"Pg absent", {{13, M}}, "Введите плотность газа в СУ.\n\nСм. Справка", 13},
    {"Pg 0.5", {{13, 0.5}}, "Значение плотности газа в СУ введено неправильно.\n\nСм. Справка", 13},
    {"Pg 100", {{13, 100}}, "Значение плотности газа в СУ введено неправильно.\n\nСм. Справка", 13},
    {"Ym -3 is absent", {{14, -3}}, "Введите объёмную долю метана.\n\nСм. Справка", 14},
    {"Ym 100", {{14, 100}}, "Значение объёмной доли метана введено неправильно.\n\nСм. Справка", 14},
    {"Ym 0", {{14, 0}}, "Значение объёмной доли метана введено неправильно.\n\nСм. Справка", 14},
    {"Ya -1 is absent", {{15, -1}}, "Введите объёмную долю азота.\n\nСм. Справка", 15},
    {"Ya -3 is out of range", {{15, -3}}, "Значение объёмной доли азота введено неправильно.\n\nСм. Справка", 15},
    {"Ya 0", {{15, 0}}, "Значение объёмной доли азота введено неправильно.\n\nСм. Справка", 15},
    {"Ya between -1 and 0", {{15, -0.5}}, "Значение объёмной доли азота введено неправильно.\n\nСм. Справка", 15},
};

// googletest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes. It has to stay in the namespace of Case to be found.
void PrintTo(const Case &c, std::ostream *os) { *os << c.Name; }

class CheckRecordTest : public ::testing::TestWithParam<Case> {};

// Only record 1 is altered and record 0 stays good, so a check that looked at the wrong record
// would pass cases that must fail.
TEST_P(CheckRecordTest, FirstFailingStep) {
  const Case &c = GetParam();
  FluidTable table = EmptyTable();
  PutGoodRecord(table, 0);
  PutGoodRecord(table, 1);
  for (auto [column, value] : c.Values)
    RealValue(table, column, 1) = value;
  const FluidTable before = table;

  WarningRecorder boxes;
  // Carries a value both ways: it goes in as the index of the record and comes out as the column
  // to correct. On success it is left alone, so it still holds 1.
  int indexInColumnOut = 1;
  bool failed = CheckRecord(table, indexInColumnOut);

  // Compares the whole table byte for byte, so a change to the other record or to a text would be
  // noticed too.
  EXPECT_EQ(std::memcmp(&before, &table, sizeof table), 0) << "the table changed";
  // Called while the recorder is still in place. The later count of exactly one box therefore also
  // shows that this call opens none.
  const CheckStep *step = FirstFailingStep(table, 1);
  EXPECT_EQ(step == nullptr, c.Message == nullptr);
  // A mismatch of the two nulls has been reported just above; this guard only keeps the test from
  // reading through a null pointer.
  if (step != nullptr && c.Message != nullptr) {
    EXPECT_STREQ(step->Message, c.Message) << "the silent test agrees with the box";
    EXPECT_EQ(step->Focus, c.Column);
  }
  if (c.Message == nullptr) {
    EXPECT_FALSE(failed);
    EXPECT_EQ(indexInColumnOut, 1);
    EXPECT_TRUE(boxes.Shown.empty());
  } else {
    EXPECT_TRUE(failed);
    EXPECT_EQ(indexInColumnOut, c.Column);
    // Stops the test here if the count is wrong, because the lines below index the first box.
    ASSERT_EQ(boxes.Shown.size(), 1u);
    EXPECT_EQ(boxes.Shown[0].Text, c.Message);
    EXPECT_EQ(boxes.Shown[0].Caption, "Повторите ввод");
    EXPECT_EQ(boxes.Shown[0].Flags, 0x30u);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, CheckRecordTest, ::testing::ValuesIn(kCases), NameOfCase());

// The length limit in the text follows the column: 25 for Enterprise, 15 for Formation. A real too
// wide for its field gets the same words as one out of range, so the user sees one message for
// both, and no problem gives an empty string.
TEST(CheckRecord, UnfitValuesHaveTheirOwnWarnings) {
  EXPECT_EQ(UnfitMessage(FitProblem::TextTooLong, 1),
            "Название предприятия длиннее 25 знаков.\n\nСм. Справка");
  EXPECT_EQ(UnfitMessage(FitProblem::TextTooLong, 3),
            "Название пласта длиннее 15 знаков.\n\nСм. Справка");
  EXPECT_EQ(UnfitMessage(FitProblem::RealTooWide, 6), RangeMessage(6));
  EXPECT_EQ(RangeMessage(6), "Значение газового фактора введено неправильно.\n\nСм. Справка");
  EXPECT_EQ(UnfitMessage(FitProblem::None, 2), "");
}

// Enterprise is filled with zero bytes, and the record still passes: these steps judge the reals,
// and texts are left to the fit test.
TEST(CheckRecord, TextsAreNotLookedAt) {
  FluidTable table = EmptyTable();
  PutGoodRecord(table, 0);
  std::memset(table.Enterprise[0], 0, sizeof table.Enterprise[0]);
  WarningRecorder boxes;
  int index = 0;
  EXPECT_FALSE(CheckRecord(table, index));
}

// With no hook set the call must still return true and hand back column 4 for the missing Tpl,
// starting from record index 0. The result does not depend on anything being shown.
TEST(CheckRecord, WithoutAHookNothingIsShownAndTheColumnComesBack) {
  SetWarningBoxHook(nullptr);
  FluidTable table = EmptyTable();
  PutGoodRecord(table, 0);
  table.Tpl[0] = MissingValue;
  int index = 0;
  EXPECT_TRUE(CheckRecord(table, index));
  EXPECT_EQ(index, 4);
}

} // namespace

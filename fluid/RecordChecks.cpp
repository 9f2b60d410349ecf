/*
 * Runs the steps of CheckSteps over the twelve reals of a record and reports the first that fails.
 * The overload taking RecordReals does the testing; the table overload copies the reals out for
 * it, and CheckRecord adds the warning and the column to focus. Warnings go through one
 * replaceable hook shared by the whole program, and the range messages are looked up in the same
 * table of steps.
 */
#include "RecordChecks.h"

#include <iterator>
#include <utility>

namespace {

// A static inside the function is built on first use, so a hook can be installed even while other
// globals are being initialised.
WarningBoxHook &WarningBox() {
  static WarningBoxHook hook;
  return hook;
}

// Tests step I of the table. Each step is a constant, so the compiler turns
// the table into the plain sequence of comparisons that it describes.
template <std::size_t I> bool Fails(const RecordReals &reals) {
  constexpr const CheckStep &step = CheckSteps[I];
  const auto real = [&reals](int column) {
    return reals[static_cast<std::size_t>(column - FirstRealColumn)];
  };
  const double v = real(step.Column);
  if constexpr (step.Kind == CheckKind::Absent) {
    return !IsGiven(step.Test, v);
  } else if constexpr (step.Kind == CheckKind::OutOfRange) {
    // A value not given passes: in step 9, which tests for Positive, -1 is skipped while 450 fails
    // against the lower bound of 500.
    return IsGiven(step.Test, v) && !Within(v, step.Low, step.High);
  } else if constexpr (step.Kind == CheckKind::NoneSupplied) {
    // Other is the last column of a run here, not a second operand: step 10 passes as soon as one
    // of columns 9 to 11 is 0 or more.
    for (int column = step.Column; column <= step.Other; ++column)
      if (IsGiven(step.Test, real(column)))
        return false;
    return true;
  } else {
    const double other = real(step.Other);
    // Equal values fail too: 5 in both columns 10 and 9 fails step 14, but a missing value on
    // either side lets it pass.
    return v >= other && IsGiven(step.Test, v) && IsGiven(step.Test, other);
  }
}

template <std::size_t... I>
const CheckStep *FirstFailing(const RecordReals &reals, std::index_sequence<I...>) {
  // The fold over || stops at the first failing step in table order, storing its address on the
  // way; null remains when all pass. The pointer stays valid because CheckSteps is a global
  // constant.
  const CheckStep *failed = nullptr;
  (void)((Fails<I>(reals) && (failed = &CheckSteps[I], true)) || ...);
  return failed;
}

constexpr const char *TooLongTexts[TextFieldCount] = {
    "Название предприятия длиннее 25 знаков.\n\nСм. Справка",
    "Название месторождения длиннее 25 знаков.\n\nСм. Справка",
    "Название пласта длиннее 15 знаков.\n\nСм. Справка",
};

} // namespace

std::string_view RangeMessage(int column) {
  // Columns 4 to 15 have one OutOfRange step each; any other column yields an empty message.
  for (const CheckStep &step : CheckSteps)
    if (step.Kind == CheckKind::OutOfRange && step.Column == column)
      return step.Message;
  return {};
}

std::string_view UnfitMessage(FitProblem problem, int column) {
  switch (problem) {
  case FitProblem::None:
    return {};
  case FitProblem::TextTooLong:
    // Indexes without a bounds check, so this problem must come with a text column, 1 to 3.
    return TooLongTexts[column - 1];
  case FitProblem::TextBreaksLine:
    return "В названии есть знак, который нельзя записать в файл.\n\nСм. Справка";
  case FitProblem::TextNotInCodePage:
    return "В названии есть знак, которого нет в кодировке Windows-1251.\n\nСм. Справка";
  case FitProblem::RealTooWide:
    return RangeMessage(column);
  }
  return {};
}

WarningBoxHook SetWarningBoxHook(WarningBoxHook hook) {
  return std::exchange(WarningBox(), std::move(hook));
}

void ShowWarning(std::string_view text) {
  // Calling an empty std::function throws, so without a hook the warning is dropped and
  // CheckRecord still reports the failure.
  if (WarningBox())
    WarningBox()(text, WarningCaption, MB_OK | MB_ICONWARNING);
}

RecordReals RealsOf(const FluidTable &table, int record) {
  RecordReals reals;
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    reals[static_cast<std::size_t>(column - FirstRealColumn)] = RealValue(table, column, record);
  return reals;
}

const CheckStep *FirstFailingStep(const RecordReals &reals) {
  return FirstFailing(reals, std::make_index_sequence<std::size(CheckSteps)>());
}

const CheckStep *FirstFailingStep(const FluidTable &table, int record) {
  return FirstFailingStep(RealsOf(table, record));
}

bool CheckRecord(const FluidTable &table, int &indexInColumnOut) {
  // The int carries the record in and the focus column out, so after a failure the caller must set
  // the record again before another call.
  const CheckStep *failed = FirstFailingStep(table, indexInColumnOut);
  if (failed == nullptr)
    return false;
  ShowWarning(failed->Message);
  indexInColumnOut = failed->Focus;
  return true;
}

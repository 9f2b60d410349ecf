// The one verdict on a table before it goes into the file: every problem
// that Save finds, in the order Save finds them. The editor and plastbdf
// differ only in how they show it.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "FluidError.h"
#include "FluidTable.h"
#include "FluidWriter.h"
#include "RecordChecks.h"

// Tells which test found a problem.
enum class ProblemKind {
  Check, // a record check: presence, range or order
  Fit,   // the file's layout or code page refuses a value or a text
};

// One problem of a table.
struct TableProblem {
  int Record = 0;                    // 0-based
  int Column = 0;                    // 1 to 15, the cell to correct
  ProblemKind Kind = ProblemKind::Check;
  std::string_view Message;          // the warning, UTF-8, as its box shows it
  const CheckStep *Step = nullptr;   // the failing check, for a Check
  FitProblem Fit = FitProblem::None; // the refusal, for a Fit
};

// Returns the reals of a record as the file will hold them: each one as
// StoredReal gives it.
RecordReals StoredRealsOf(const FluidTable &table, int record);

// Judges records 0 to RecordCount - 1 of the table with their texts as they
// go into the file (Windows-1251, trimmed; texts[i] for record i, a missing
// one empty), on the values the file will hold. Returns, in this order: the
// first failing check of each record, in record order; then each value and
// text that the file's layout or its code page refuses, in record and column
// order, but for a real whose own check already said the same.
std::vector<TableProblem> JudgeTable(const FluidTable &table, std::span<const RecordTexts> texts);

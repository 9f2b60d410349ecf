/*
 * Turns each record's reals into the values the file will hold, then judges those in two passes:
 * record checks first, then the fit of each field. The second pass looks up the first one's result
 * for the record, so that one complaint is not listed twice.
 */
#include "TableJudge.h"

#include <algorithm>

#include "FixedNumbers.h"

RecordReals StoredRealsOf(const FluidTable &table, int record) {
  RecordReals reals = RealsOf(table, record);
  for (std::size_t i = 0; i < reals.size(); ++i)
    reals[i] = StoredReal(reals[i], FirstRealColumn + static_cast<int>(i));
  return reals;
}

std::vector<TableProblem> JudgeTable(const FluidTable &table, std::span<const RecordTexts> texts) {
  std::vector<TableProblem> problems;
  const int records = std::min(table.RecordCount, MaxFluidRecords);
  // A negative RecordCount gives an empty vector here; cast unclamped, it would become a huge
  // size.
  std::vector<RecordReals> stored(static_cast<std::size_t>(std::max(records, 0)));
  std::vector<const TableProblem *> checked(stored.size(), nullptr);
  for (int record = 0; record < records; ++record) {
    const RecordReals &reals = stored[static_cast<std::size_t>(record)] =
        StoredRealsOf(table, record);
    if (const CheckStep *step = FirstFailingStep(reals))
      problems.push_back({record, step->Focus, ProblemKind::Check, step->Message, step, {}});
  }
  // Pointers are taken only once the first pass has ended, as push_back may move the elements;
  // fits grows apart for the same reason.
  for (const TableProblem &problem : problems)
    checked[static_cast<std::size_t>(problem.Record)] = &problem;
  std::vector<TableProblem> fits;
  for (int record = 0; record < records; ++record) {
    const std::size_t r = static_cast<std::size_t>(record);
    for (const FluidField &field : FluidFields) {
      const std::size_t t = static_cast<std::size_t>(field.Column - 1);
      const FitProblem fit =
          field.IsText()
              ? TextFit(r < texts.size() ? std::string_view(texts[r][t]) : std::string_view(),
                        field.Column)
              : RealFit(stored[r][static_cast<std::size_t>(field.Column - FirstRealColumn)],
                        field.Column);
      if (fit == FitProblem::None)
        continue;
      const std::string_view message = UnfitMessage(fit, field.Column);
      // Column and message must both match: a record failing its check in column 5 still gets a
      // fit problem for column 7.
      if (const TableProblem *check = checked[r];
          check != nullptr && check->Column == field.Column && check->Message == message)
        continue; // its range check said it already
      fits.push_back({record, field.Column, ProblemKind::Fit, message, nullptr, fit});
    }
  }
  problems.insert(problems.end(), fits.begin(), fits.end());
  return problems;
}

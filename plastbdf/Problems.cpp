#include "Problems.h"

#include <ostream>

#include "PrintableText.h"
#include "RecordChecks.h"
#include "Windows1251.h"

struct RecordJudge::Scratch {
  FluidTable Table{}; // record 0 is the one judged
  std::vector<RecordTexts> Texts{1};
};

RecordJudge::RecordJudge() : scratch_(std::make_unique<Scratch>()) {
  scratch_->Table.RecordCount = 1;
}
RecordJudge::~RecordJudge() = default;

std::optional<RecordProblem> RecordJudge::FirstProblem(const FluidTable &table, int record,
                                                       const FileTexts &texts) {
  if (const CheckStep *step = FirstFailingStep(table, record))
    return RecordProblem{step->Focus, step->Message};
  std::vector<RecordProblem> unfit = UnfitValues(table, record, texts);
  if (unfit.empty())
    return std::nullopt;
  return unfit.front();
}

std::vector<RecordProblem> RecordJudge::UnfitValues(const FluidTable &table, int record,
                                                    const FileTexts &texts) {
  FluidTable &one = scratch_->Table;
  RecordTexts &oneTexts = scratch_->Texts.front();
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    RealValue(one, column, 0) = RealValue(table, column, record);
  oneTexts = texts.Bytes;
  bool lacking = false;
  for (bool l : texts.Lacking)
    lacking = lacking || l;
  std::vector<RecordProblem> problems;
  if (!lacking && !FindUnfitValue(one, scratch_->Texts))
    return problems; // the common case: one pass over the record
  // Each value alone, beside values that always fit.
  for (const FluidField &field : FluidFields) {
    const std::size_t text = static_cast<std::size_t>(field.Column - 1);
    FitProblem problem = FitProblem::None;
    if (field.IsText() && texts.Lacking[text]) {
      problem = FitProblem::TextNotInCodePage;
    } else {
      for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
        RealValue(one, column, 0) = column == field.Column ? RealValue(table, column, record) : 0.0;
      oneTexts = RecordTexts{};
      if (field.IsText())
        oneTexts[text] = texts.Bytes[text];
      problem = FindUnfitValue(one, scratch_->Texts).Problem;
    }
    if (problem != FitProblem::None)
      problems.push_back({field.Column, UnfitMessage(problem, field.Column)});
  }
  return problems;
}

std::string_view TrimCell(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
    text.remove_suffix(1);
  return text;
}

void TakeTexts(const FluidTable &table, int record, FileTexts &texts) {
  for (int column = 1; column <= TextFieldCount; ++column) {
    const std::size_t i = static_cast<std::size_t>(column - 1);
    texts.Bytes[i] = TrimCell(TextValue(table, column, record));
    texts.Lacking[i] = !IsWindows1251(texts.Bytes[i]);
  }
}

std::string FieldWarning(std::string_view warning, int column) {
  constexpr std::string_view help = "См. Справка";
  if (warning.ends_with(help))
    warning.remove_suffix(help.size());
  warning = TrimCell(warning);
  std::string line(warning);
  for (char &c : line)
    if (c == '\n' || c == '\r')
      c = ' ';
  return line + " [" + FieldOfColumn(column).Header + "]";
}

void WriteLoadError(std::ostream &out, const std::string &path, const FluidError &error) {
  if (error.Line > 0)
    out << PrintableText(path) << ':' << error.Line << ":1: " << error.Message() << '\n';
  else
    out << PrintableText(path) << ": " << error.Message() << '\n';
}

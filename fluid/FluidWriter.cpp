/*
 * Turns the table's reals and the separately passed texts into fixed-width lines and replaces the
 * data file with them. Saving tests every value first, then formats the whole content in memory,
 * then hands it to ReplaceFile, so a value that does not fit leaves the file untouched. The check
 * and the formatter walk records and fields in the same order and with the same decimals, so
 * whatever passes the check keeps the later columns in place.
 */
#include "FluidWriter.h"

#include <cerrno>
#include <cmath>
#include <string_view>

#include "FixedNumbers.h"
#include "FluidReader.h"
#include "Windows1251.h"

namespace {

// Text longer than width is appended whole and would shift every later field of the line, so
// callers must have checked the fit.
void AppendRightAligned(std::string &out, std::string_view text, int width) {
  if (static_cast<int>(text.size()) < width)
    out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out.append(text);
}

} // namespace

FitProblem TextFit(std::string_view text, int column) {
  if (text.find('\n') != std::string_view::npos ||
      text.find('\0') != std::string_view::npos)
    return FitProblem::TextBreaksLine;
  if (!IsWindows1251(text))
    return FitProblem::TextNotInCodePage;
  if (static_cast<int>(text.size()) > FieldOfColumn(column).Width)
    return FitProblem::TextTooLong;
  return FitProblem::None;
}

FitProblem RealFit(double value, int column) {
  const FluidField &field = FieldOfColumn(column);
  // Settled first, because NaN and infinity both fail the comparison below and would reach
  // WriteReal.
  if (!std::isfinite(value))
    return FitProblem::RealTooWide;
  // Well inside the field's room no rounding can add a digit: no need to
  // write the value to know.
  const int wholeDigits = field.Width - field.Decimals - 1 - (std::signbit(value) ? 1 : 0);
  // Column 4 has width 6 and 2 decimals, which leaves 3 whole digits: 998.5 passes here at once,
  // while 999.996 goes on to be written, rounds to 1000.00 and is refused at 7 characters. A minus
  // sign costs one digit.
  if (std::fabs(value) < PowersOfTen[wholeDigits] - 1)
    return FitProblem::None;
  char number[RealTextRoom];
  if (static_cast<int>(WriteReal(number, value, field.Decimals)) > field.Width)
    return FitProblem::RealTooWide;
  return FitProblem::None;
}

FluidError FindUnfitValue(const FluidTable &table,
                          std::span<const RecordTexts> texts) {
  for (int record = 0; record < table.RecordCount; ++record) {
    for (const FluidField &field : FluidFields) {
      // A record past the end of texts counts as fitting, so this function alone does not prove
      // that the texts are complete.
      FitProblem problem =
          field.IsText()
              ? (static_cast<std::size_t>(record) < texts.size()
                     ? TextFit(texts[static_cast<std::size_t>(record)]
                                    [static_cast<std::size_t>(field.Column - 1)],
                               field.Column)
                     : FitProblem::None)
              : RealFit(RealValue(table, field.Column, record), field.Column);
      if (problem != FitProblem::None) {
        FluidError error;
        error.Kind = FluidErrorKind::ValueDoesNotFit;
        error.Record = record;
        error.Column = field.Column;
        error.Problem = problem;
        return error;
      }
    }
  }
  return {};
}

std::string FormatFluidFile(const FluidTable &table,
                            std::span<const RecordTexts> texts) {
  std::string out;
  out.reserve(static_cast<std::size_t>(table.RecordCount) * (FluidLineLength + 2));
  for (int record = 0; record < table.RecordCount; ++record) {
    // CR LF stands between records and not after the last one; an empty table gives an empty
    // string.
    if (record > 0)
      out += "\r\n";
    for (const FluidField &field : FluidFields) {
      // This blank is the extra 1 that MakeFields adds to each Start; the two must agree.
      if (field.Column > 1)
        out += ' ';
      if (field.IsText()) {
        std::string_view text;
        if (static_cast<std::size_t>(record) < texts.size())
          text = texts[static_cast<std::size_t>(record)]
                      [static_cast<std::size_t>(field.Column - 1)];
        AppendRightAligned(out, text, field.Width);
      } else {
        char number[RealTextRoom];
        const std::size_t length =
            WriteReal(number, RealValue(table, field.Column, record), field.Decimals);
        AppendRightAligned(out, std::string_view(number, length), field.Width);
      }
    }
  }
  return out;
}

SaveResult SaveFluidFile(const FluidTable &table,
                         std::span<const RecordTexts> texts, const char *path,
                         bool keepBackup, const SaveOptions &options) {
  SaveResult result;
  // Without this test a short span would pass the check and be written as blank names.
  if (texts.size() < static_cast<std::size_t>(table.RecordCount)) {
    result.Error = SystemFailure(FluidErrorKind::WriteFailed, path, EINVAL);
    return result;
  }
  if (FluidError unfit = FindUnfitValue(table, texts)) {
    unfit.Path = path;
    result.Error = unfit;
    return result;
  }
  return ReplaceFile(path, FormatFluidFile(table, texts), keepBackup, FluidReadLimit, options);
}

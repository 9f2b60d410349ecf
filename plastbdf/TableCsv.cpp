// plastbdf export and import: a table to and from the CSV of spreadsheets.
#include <cerrno>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <ostream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "Commands.h"
#include "Csv.h"
#include "ExitStatus.h"
#include "FluidFile.h"
#include "Plural.h"
#include "PrintableText.h"
#include "Problems.h"
#include "RecordChecks.h"
#include "Windows1251.h"

namespace {

// More than any CSV of a full table, however its cells are padded.
constexpr std::size_t CsvSizeLimit = 16 << 20;

constexpr char Separators[] = {';', ',', '\t'};

// One problem of an input, where an editor can jump to it.
struct Problem {
  int Line;
  int Field;
  std::string Message;
};

void Report(std::ostream &err, const std::string &path, const std::vector<Problem> &problems) {
  for (const Problem &p : problems)
    err << PrintableText(path) << ':' << p.Line << ':' << p.Field << ": " << p.Message << '\n';
}

// Reads a whole file of at most CsvSizeLimit bytes; returns errno, or 0.
int ReadCsvFile(const std::string &path, std::string &bytes, bool &tooLarge) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  bytes.clear();
  tooLarge = false;
  char chunk[65536];
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      error = errno;
      break;
    }
    if (got == 0)
      break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    if (bytes.size() > CsvSizeLimit) {
      tooLarge = true;
      break;
    }
  }
  ::close(fd);
  return error;
}

FluidError ReadFailure(const std::string &path, int error) {
  FluidError failure;
  failure.Kind = FluidErrorKind::ReadFailed;
  failure.Path = path;
  failure.SystemError = error;
  return failure;
}

// Takes one CSV row into record `record`; lists what is wrong with it.
void TakeRow(const CsvRow &row, FluidTable &table, int record, FileTexts &texts, RecordJudge &judge,
             std::vector<Problem> &problems) {
  bool numbers = true;
  for (const FluidField &field : FluidFields) {
    const std::string_view cell = TrimCell(row.Fields[static_cast<std::size_t>(field.Column - 1)]);
    if (field.IsText()) {
      const std::string_view text = WithoutFormulaGuard(cell);
      const std::size_t i = static_cast<std::size_t>(field.Column - 1);
      texts.Lacking[i] = !Utf8ToWindows1251(text, texts.Bytes[i]);
      continue;
    }
    double &value = RealValue(table, field.Column, record);
    if (cell.empty()) {
      value = MissingValue;
    } else if (std::optional<double> number = ParseCsvNumber(cell)) {
      value = *number;
    } else {
      numbers = false;
      problems.push_back(
          {row.Line, field.Column,
           "«" + PrintableText(cell) + "» — не число [" + FieldOfColumn(field.Column).Header + "]"});
    }
  }
  std::optional<RecordProblem> failed;
  if (numbers) {
    if (const CheckStep *step = FirstFailingStep(table, record)) {
      failed = RecordProblem{step->Focus, step->Message};
      problems.push_back({row.Line, step->Focus, FieldWarning(step->Message, step->Focus)});
    }
  }
  for (const RecordProblem &unfit : judge.UnfitValues(table, record, texts)) {
    if (failed && failed->Column == unfit.Column && failed->Warning == unfit.Warning)
      continue; // a range check already said it
    if (!numbers && !FieldOfColumn(unfit.Column).IsText())
      continue; // the reals are not all known
    problems.push_back({row.Line, unfit.Column, FieldWarning(unfit.Warning, unfit.Column)});
  }
}

} // namespace

ExportFormat LocaleExportFormat() {
  ExportFormat format;
  locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0))
    return format;
  if (std::string_view(::nl_langinfo_l(RADIXCHAR, user)) == ",") {
    format.Separator = ';';
    format.DecimalMark = ',';
  }
  ::freelocale(user);
  return format;
}

int RunExport(const std::string &path, const ExportFormat &format, std::ostream &out,
              std::ostream &err) {
  const std::string file = TableFileOf(path);
  if (!HoldsTable(file)) {
    Complain(err, PrintableText(path) + ": нет таблицы " + DataFileName);
    return ExitUsage;
  }
  auto table = std::make_unique<FluidTable>();
  std::vector<RecordPlace> places;
  if (FluidError error = LoadFluidFile(*table, file.c_str(), places)) {
    WriteLoadError(err, file, error);
    return ExitFailure;
  }
  std::string csv(format.Bom ? Utf8Bom : "");
  std::vector<std::string> cells(FluidFieldCount);
  for (const FluidField &field : FluidFields)
    cells[static_cast<std::size_t>(field.Column - 1)] = field.Header;
  AppendCsvRow(csv, cells, format.Separator);
  std::vector<Problem> problems;
  FileTexts texts;
  for (int record = 0; record < table->RecordCount; ++record) {
    TakeTexts(*table, record, texts);
    for (const FluidField &field : FluidFields) {
      std::string &cell = cells[static_cast<std::size_t>(field.Column - 1)];
      if (!field.IsText()) {
        const double value = RealValue(*table, field.Column, record);
        cell = value == MissingValue ? "" : FormatCsvNumber(value, format.DecimalMark);
      } else if (Windows1251ToUtf8(texts.Bytes[static_cast<std::size_t>(field.Column - 1)],
                                   cell)) {
        cell = FormulaSafeCell(cell);
      } else {
        const RecordPlace &place = places[static_cast<std::size_t>(record)];
        problems.push_back({place.Line, place.Offset + field.Start + 1,
                            FieldWarning(UnfitMessage(FitProblem::TextNotInCodePage, field.Column),
                                         field.Column)});
      }
    }
    AppendCsvRow(csv, cells, format.Separator);
  }
  if (!problems.empty()) {
    Report(err, file, problems);
    return ExitFailure;
  }
  out << csv;
  out.flush();
  if (!out) {
    Complain(err, "не удалось вывести таблицу");
    return ExitFailure;
  }
  return ExitSuccess;
}

int RunImport(const std::string &csvPath, const std::string &path, bool allowEmpty,
              std::ostream &out, std::ostream &err) {
  // Only a table's place, as the editor takes it.
  if (TableDirectoryOf(path).empty()) {
    Complain(err, NoTableLocation(path).Message());
    return ExitUsage;
  }
  const std::string file = TableFileOf(path);
  const std::string csvShown = PrintableText(csvPath);
  std::string bytes;
  bool tooLarge = false;
  if (const int error = ReadCsvFile(csvPath, bytes, tooLarge)) {
    if (error == ENOENT) {
      Complain(err, csvShown + ": нет такого файла");
      return ExitUsage;
    }
    err << csvShown << ": " << ReadFailure(csvPath, error).Message() << '\n';
    return ExitFailure;
  }
  std::vector<Problem> problems;
  if (tooLarge) {
    problems.push_back({1, 1, std::string(TooManyRecordsWarning)});
    Report(err, csvPath, problems);
    return ExitFailure;
  }
  const std::optional<std::string> text = DecodeCsvText(bytes);
  if (!text) {
    err << csvShown << ": Файл не в UTF-8 и не в Windows-1251\n";
    return ExitFailure;
  }
  char separator = 0;
  for (char candidate : Separators)
    if (separator == 0 && FirstCsvRow(*text, candidate).size() == FluidFieldCount)
      separator = candidate;
  if (separator == 0) {
    problems.push_back({1, 1,
                        "В первой строке нет " + std::to_string(FluidFieldCount) +
                            " заголовков столбцов, разделённых «;», «,» или табуляцией"});
    Report(err, csvPath, problems);
    return ExitFailure;
  }
  const CsvRows rows = ParseCsv(*text, separator);
  const CsvRow &header = rows.Rows.front(); // the same first row that was found above
  for (const FluidField &field : FluidFields) {
    const std::string_view name =
        TrimCell(header.Fields[static_cast<std::size_t>(field.Column - 1)]);
    if (name != field.Header)
      problems.push_back({header.Line, field.Column,
                          "Заголовок «" + PrintableText(name) + "» вместо «" + field.Header + "»"});
  }

  auto table = std::make_unique<FluidTable>();
  std::vector<RecordTexts> texts;
  RecordJudge judge;
  FileTexts rowTexts;
  for (std::size_t r = 1; r < rows.Rows.size(); ++r) {
    const CsvRow &row = rows.Rows[r];
    if (table->RecordCount == MaxFluidRecords) {
      problems.push_back({row.Line, 1, std::string(TooManyRecordsWarning)});
      break;
    }
    if (row.Fields.size() == FluidFieldCount) {
      TakeRow(row, *table, table->RecordCount, rowTexts, judge, problems);
      texts.push_back(rowTexts.Bytes);
    } else {
      const auto count = static_cast<long long>(row.Fields.size());
      problems.push_back({row.Line, 1,
                          "В строке " + CountOf(count, "поле", "поля", "полей") + ", а нужно " +
                              std::to_string(FluidFieldCount)});
      texts.emplace_back();
    }
    ++table->RecordCount;
  }
  if (rows.BrokenLine != 0)
    problems.push_back(
        {rows.BrokenLine, 1, "Кавычки поля не закрыты или за ними стоит лишний знак"});
  if (!problems.empty()) {
    Report(err, csvPath, problems);
    return ExitFailure;
  }
  if (table->RecordCount == 0 && !allowEmpty) {
    err << csvShown
        << ": в файле CSV нет ни одной записи; чтобы очистить таблицу, укажите --allow-empty\n";
    return ExitFailure;
  }
  // The table as it is now: a save by anyone else from here on is noticed.
  const FileStamp before = StampOfFile(file.c_str());
  SaveOptions options;
  options.Expected = &before;
  const SaveResult saved = SaveFluidFile(*table, texts, file.c_str(), true, options);
  if (saved.Error.Kind == FluidErrorKind::ChangedOnDisk) {
    err << PrintableText(file) << ": таблица изменена другой программой во время записи\n";
    return ExitFailure;
  }
  if (saved.Error) {
    err << PrintableText(file) << ": " << saved.Error.Message() << '\n';
    return ExitFailure;
  }
  if (saved.BackupMade)
    out << "Прежняя таблица сохранена в " << PrintableText(saved.BackupPath) << '\n';
  for (const FluidError &notice : saved.Notices)
    Complain(err, notice.Message());
  return ExitSuccess;
}

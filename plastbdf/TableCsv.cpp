// plastbdf export and import: a table to and from the CSV of spreadsheets.
#include <algorithm>
#include <cerrno>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <ostream>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "CellText.h"
#include "Commands.h"
#include "Csv.h"
#include "ExitStatus.h"
#include "FluidFile.h"
#include "Plural.h"
#include "PrintableText.h"
#include "Problems.h"
#include "RecordChecks.h"
#include "TableJudge.h"
#include "Windows1251.h"

namespace {

// More than any CSV of a full table, however its cells are padded.
constexpr std::size_t CsvSizeLimit = 16 << 20;

// Tried in this order by RunImport, which keeps the first that splits the first row into the full
// number of fields.
constexpr char Separators[] = {';', ',', '\t'};

// One problem of an input, where an editor can jump to it.
struct Problem {
  int Line;
  // Import puts the column's number here, export the position within the line of the data file.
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
    // A signal interrupted the read before any byte came; nothing is lost by asking again.
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      // Saved at once, because the close below may change errno.
      error = errno;
      break;
    }
    if (got == 0)
      break;
    bytes.append(chunk, static_cast<std::size_t>(got));
    // Exactly 16777216 bytes still pass; one more stops the reading, with at most one chunk in
    // excess. The function returns 0 even so, so a caller has to look at tooLarge as well.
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

// How much of a record its row gave: the judge's answer about the rest is
// no answer.
enum class RowKnown {
  Whole,     // every cell read
  TextsOnly, // a cell is no number: the checks and the reals cannot be judged
  Nothing,   // the row has the wrong number of fields
};

// Tells whether every cell of a row is empty after trimming, as a row a
// spreadsheet emptied is written (";;;;").
bool IsEmptyRow(const CsvRow &row) {
  return std::all_of(row.Fields.begin(), row.Fields.end(),
                     [](const std::string &cell) { return TrimCell(cell).empty(); });
}

// Takes one CSV row of 15 fields into record `record`, each real as the file
// will hold it; lists the cells that are no number.
RowKnown TakeRow(const CsvRow &row, FluidTable &table, int record, RecordTexts &texts,
                 std::vector<Problem> &problems) {
  RowKnown known = RowKnown::Whole;
  for (const FluidField &field : FluidFields) {
    // Columns count from 1, fields and texts from 0. The index is not checked, so only rows of
    // FluidFieldCount fields may come here.
    const std::size_t i = static_cast<std::size_t>(field.Column - 1);
    const std::string_view cell = TrimCell(row.Fields[i]);
    if (field.IsText()) {
      // Only a guard is taken off: '=A becomes =A, while 'abc keeps its apostrophe. Texts go to
      // texts alone and not into the table.
      texts[i] = EncodeWindows1251(WithoutFormulaGuard(cell));
      continue;
    }
    double &value = RealValue(table, field.Column, record);
    if (cell.empty()) {
      // Mirrors RunExport, which writes a missing value as an empty cell.
      value = MissingValue;
    } else if (std::optional<double> number = ParseCsvNumber(cell)) {
      // Converted before the judging, so that JudgeTable sees the number that will be stored, not
      // the one typed.
      value = StoredReal(*number, field.Column);
    } else {
      // The table's value stays untouched and says nothing about the row, hence TextsOnly. The
      // loop goes on, so every bad cell of the row is listed.
      known = RowKnown::TextsOnly;
      problems.push_back(
          {row.Line, field.Column,
           "«" + PrintableText(cell) + "» — не число [" + FieldOfColumn(field.Column).Header + "]"});
    }
  }
  return known;
}

// Folds the letters that look alike in Latin and Cyrillic into the Latin
// ones, each case into its own, so that headers typed either way compare.
std::string FoldLookAlikes(std::string_view text) {
  static constexpr struct {
    std::string_view Cyrillic;
    char Latin;
  } pairs[] = {
      {"С", 'C'}, {"с", 'c'}, {"Т", 'T'}, {"т", 't'}, {"А", 'A'}, {"а", 'a'},
      {"Е", 'E'}, {"е", 'e'}, {"О", 'O'}, {"о", 'o'}, {"Р", 'P'}, {"р", 'p'},
      {"Х", 'X'}, {"х", 'x'}, {"М", 'M'}, {"м", 'm'}, {"К", 'K'}, {"к", 'k'},
      {"В", 'B'}, {"в", 'b'}, {"Н", 'H'}, {"н", 'h'}, {"У", 'Y'}, {"у", 'y'},
  };
  std::string folded;
  // Works on UTF-8 bytes: Cyrillic "ТсК", six bytes, becomes Latin "TcK", three. Bytes that begin
  // no pair are copied one by one, which leaves other letters whole. Upper and lower case stay
  // different.
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto &pair : pairs)
      if (text.substr(i).starts_with(pair.Cyrillic)) {
        folded += pair.Latin;
        i += pair.Cyrillic.size();
        replaced = true;
        break;
      }
    if (!replaced)
      folded += text[i++];
  }
  return folded;
}

} // namespace

ExportFormat LocaleExportFormat() {
  ExportFormat format;
  // The empty name takes the numeric locale from the environment, in an object of its own, so the
  // locale of the process does not change. If there is no such locale, the defaults ',' and '.'
  // remain.
  locale_t user = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0))
    return format;
  // A decimal comma needs another separator, or every fraction would have to be quoted. The string
  // belongs to the locale object, so it is compared before that is freed.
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
  // Asked before loading, so that a path without a table ends with ExitUsage and a table that
  // fails to load with ExitFailure.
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
  // The whole CSV is gathered here and written only after the last record has passed, so a table
  // with an unfit text puts nothing on out.
  std::string csv(format.Bom ? Utf8Bom : "");
  std::vector<std::string> cells(FluidFieldCount);
  for (const FluidField &field : FluidFields)
    cells[static_cast<std::size_t>(field.Column - 1)] = field.Header;
  AppendCsvRow(csv, cells, format.Separator);
  std::vector<Problem> problems;
  std::vector<RecordTexts> texts;
  TakeTableTexts(*table, texts);
  for (int record = 0; record < table->RecordCount; ++record) {
    for (const FluidField &field : FluidFields) {
      std::string &cell = cells[static_cast<std::size_t>(field.Column - 1)];
      // Reals are written without the formula guard, so -5 stays a number for the spreadsheet.
      if (!field.IsText()) {
        const double value = RealValue(*table, field.Column, record);
        cell = value == MissingValue ? "" : FormatCsvNumber(value, format.DecimalMark);
      } else if (const std::string &text = texts[static_cast<std::size_t>(record)]
                                                [static_cast<std::size_t>(field.Column - 1)];
                 IsWindows1251(text)) {
        cell = FormulaSafeCell(DecodeWindows1251(text));
      } else {
        // The cell keeps the text of an earlier row here, which does no harm: one problem is
        // enough to withhold the CSV, and the loop goes on only to list the others.
        const RecordPlace &place = places[static_cast<std::size_t>(record)];
        problems.push_back({place.Line, LinePosition(place, field.Column),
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
  // Flushed before the test, since a failure such as a full disk may show only when the buffer is
  // written out.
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
    // A missing file counts as a wrong command line; any other read error is a failure of the run.
    if (error == ENOENT) {
      Complain(err, csvShown + ": нет такого файла");
      return ExitUsage;
    }
    err << csvShown << ": " << ReadFailure(csvPath, error).Message() << '\n';
    return ExitFailure;
  }
  std::vector<Problem> problems;
  if (tooLarge) {
    // The bytes end in the middle of the file, so they are not parsed, and the problem is placed
    // at its very start.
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
  // A wrong candidate usually gives a different number of fields: fifteen plain names joined by
  // ';' are a single field when split at ','. Once one fits, the others are not parsed.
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
  // Present even if the text breaks off further down, because complete rows are kept; its size was
  // checked with this separator, so the loop below may index it freely.
  const CsvRow &header = rows.Rows.front(); // the same first row that was found above
  for (const FluidField &field : FluidFields) {
    const std::string_view name =
        TrimCell(header.Fields[static_cast<std::size_t>(field.Column - 1)]);
    // Both sides are folded, so Cyrillic and Latin look-alikes match, but a difference in case
    // does not. Mismatches are collected and the rows are still read, so that one run lists
    // everything.
    if (FoldLookAlikes(name) != FoldLookAlikes(field.Header))
      problems.push_back({header.Line, field.Column,
                          "Заголовок «" + PrintableText(name) + "» вместо «" + field.Header + "»"});
  }

  auto table = std::make_unique<FluidTable>();
  // These three vectors run parallel to the table's records: each row that is kept adds one entry
  // to each, and RecordCount goes up at the end of the same pass.
  std::vector<RecordTexts> texts;
  std::vector<RowKnown> known;
  std::vector<int> lines; // the CSV line of each record
  for (std::size_t r = 1; r < rows.Rows.size(); ++r) {
    const CsvRow &row = rows.Rows[r];
    // Tested before the number of fields, so a row of bare separators is skipped whatever its
    // length and takes no record.
    if (IsEmptyRow(row))
      continue; // as a blank line is
    // The table is full, so this row has no record to go into. It is reported once and the rows
    // after it are not looked at.
    if (table->RecordCount == MaxFluidRecords) {
      problems.push_back({row.Line, 1, std::string(TooManyRecordsWarning)});
      break;
    }
    texts.emplace_back();
    lines.push_back(row.Line);
    if (row.Fields.size() == FluidFieldCount) {
      known.push_back(TakeRow(row, *table, table->RecordCount, texts.back(), problems));
    } else {
      // Such a row still takes up a record, which keeps the indexes in step; what JudgeTable says
      // about its unfilled values is dropped below.
      const auto count = static_cast<long long>(row.Fields.size());
      problems.push_back({row.Line, 1,
                          "В строке " + CountOf(count, "поле", "поля", "полей") + ", а нужно " +
                              std::to_string(FluidFieldCount)});
      known.push_back(RowKnown::Nothing);
    }
    ++table->RecordCount;
  }
  if (rows.BrokenLine != 0)
    problems.push_back(
        {rows.BrokenLine, 1, "Кавычки поля не закрыты или за ними стоит лишний знак"});
  // Runs even when problems were found already, so that the user sees them all at once.
  for (const TableProblem &problem : JudgeTable(*table, texts)) {
    const RowKnown row = known[static_cast<std::size_t>(problem.Record)];
    // A row with "abc" in a real column keeps only what the judge says of its text columns; one
    // with too few fields keeps nothing but the complaint about their number.
    if (row == RowKnown::Nothing ||
        (row == RowKnown::TextsOnly && !FieldOfColumn(problem.Column).IsText()))
      continue;
    problems.push_back({lines[static_cast<std::size_t>(problem.Record)], problem.Column,
                        FieldWarning(problem.Message, problem.Column)});
  }
  if (!problems.empty()) {
    Report(err, csvPath, problems);
    return ExitFailure;
  }
  // A CSV with a header alone gets here without a problem, and saving it would empty the table, so
  // that has to be asked for.
  if (table->RecordCount == 0 && !allowEmpty) {
    err << csvShown
        << ": в файле CSV нет ни одной записи; чтобы очистить таблицу, укажите --allow-empty\n";
    return ExitFailure;
  }
  // The table as it is now: a save by anyone else from here on is noticed.
  const FileStamp before = StampOfFile(file.c_str());
  SaveOptions options;
  // Only the address is stored, so the stamp must outlive the call to SaveFluidFile.
  options.Expected = &before;
  // The table supplies the reals and texts the text columns, as TakeRow divided them.
  const SaveResult saved = SaveFluidFile(*table, texts, file.c_str(), true, options);
  // Told apart before the general error, to get its own message.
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
  // Notices go to err but leave the exit status at success, since the table has been saved.
  for (const FluidError &notice : saved.Notices)
    Complain(err, notice.Message());
  return ExitSuccess;
}

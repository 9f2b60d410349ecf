// plastbdf check: every record of every table, as the editor's Save judges it.
#include <algorithm>
#include <cerrno>
#include <memory>
#include <ostream>
#include <vector>

#include <dirent.h>

#include "Commands.h"
#include "ExitStatus.h"
#include "FluidFile.h"
#include "Plural.h"
#include "PrintableText.h"
#include "Problems.h"
#include "ReaderNotices.h"
#include "RecordNotes.h"
#include "TableJudge.h"

namespace {

class Checker {
public:
  Checker(std::ostream &out, bool notes) : out_(out), notes_(notes) {}

  int Status = ExitSuccess;
  CheckCounts Counts;

  void Raise(int status) { Status = std::max(Status, status); }

  // Reports every problem of one data file: the judge's, in its order, then
  // the numbers not in the file's format, the suspicion of UTF-8, and the
  // reader's error.
  void CheckFile(const std::string &path) {
    ++Counts.Files;
    FluidTable &table = *table_;
    const FluidError error = LoadFluidFile(table, path.c_str(), nullptr, &places_, &findings_);
    if (error.Kind == FluidErrorKind::ReadFailed || error.Kind == FluidErrorKind::NotRegularFile)
      ++Counts.Unread;
    failing_.assign(static_cast<std::size_t>(table.RecordCount), false);
    const auto report = [this, &path](int record, int column, const std::string &warning) {
      failing_[static_cast<std::size_t>(record)] = true;
      out_ << PrintableText(path) << ':' << places_[static_cast<std::size_t>(record)].Line << ':'
           << LinePosition(places_[static_cast<std::size_t>(record)], column) << ": "
           << FieldWarning(warning, column) << '\n';
    };
    TakeTableTexts(table, texts_);
    for (const TableProblem &problem : JudgeTable(table, texts_))
      report(problem.Record, problem.Column, std::string(problem.Message));
    for (const MisreadNumber &number : findings_.Numbers)
      report(number.Record, number.Column, MisreadNumberWarning(number));
    const auto failing = std::count(failing_.begin(), failing_.end(), true);
    Counts.Failing += failing;
    Counts.Records += table.RecordCount;
    if (failing > 0)
      Raise(ExitFailure);
    if (findings_.LooksLikeUtf8) {
      out_ << PrintableText(path) << ": " << Utf8Suspicion << '\n';
      Raise(ExitFailure);
    }
    if (error) {
      Raise(ExitFailure);
      WriteLoadError(out_, path, error);
    }
    if (notes_)
      WriteNotes(path, table);
  }

  // Tells the notes of every record, after the file's problems; they leave
  // the status as it is.
  void WriteNotes(const std::string &path, const FluidTable &table) {
    for (int record = 0; record < table.RecordCount; ++record) {
      const NoteValues values = NoteValuesOf(table, record);
      const RecordPlace &place = places_[static_cast<std::size_t>(record)];
      for (const RecordNote &note : FindNotes(values)) {
        ++Counts.Notes;
        out_ << PrintableText(path) << ':' << place.Line << ':'
             << LinePosition(place, note.Row->Column) << ": примечание: "
             << NoteText(note, values, ".") << '\n';
      }
    }
  }

  // Checks the table of a directory and those below it, in the order of
  // their names; links to directories are not followed. Returns whether it
  // found a table or reported a problem.
  bool Walk(const std::string &directory) {
    const long long filesBefore = Counts.Files;
    // A directory that cannot be read is the one problem there: whether it
    // holds a table is not known.
    DIR *dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
      const int error = errno;
      out_ << PrintableText(directory) << ": Не удалось прочитать каталог "
           << PrintableText(directory) << ": " << SystemErrorText(error) << '\n';
      Raise(ExitFailure);
      return true;
    }
    const std::string table = JoinPath(directory, DataFileName);
    if (HoldsTable(table))
      CheckFile(table);
    std::vector<std::string> subdirectories;
    while (const dirent *entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..")
        continue;
      const bool maybeDirectory = entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN;
      if (maybeDirectory && IsDirectory(JoinPath(directory, name), false))
        subdirectories.push_back(name);
    }
    ::closedir(dir);
    std::sort(subdirectories.begin(), subdirectories.end());
    bool found = Counts.Files > filesBefore;
    for (const std::string &name : subdirectories)
      found = Walk(JoinPath(directory, name)) || found;
    return found;
  }

private:
  std::ostream &out_;
  bool notes_;
  std::unique_ptr<FluidTable> table_ = std::make_unique<FluidTable>();
  std::vector<RecordPlace> places_;
  ReaderFindings findings_;
  std::vector<RecordTexts> texts_;
  std::vector<bool> failing_; // by record of the file checked
};

} // namespace

int RunCheck(std::span<const std::string> paths, bool recursive, std::ostream &out,
             std::ostream &err, bool notes) {
  Checker checker(out, notes);
  checker.Counts.WithNotes = notes;
  for (const std::string &path : paths) {
    bool found = false;
    if (recursive && IsDirectory(path, true)) {
      found = checker.Walk(path);
    } else {
      const std::string file = TableFileOf(path);
      found = HoldsTable(file);
      if (found)
        checker.CheckFile(file);
    }
    if (!found) {
      Complain(err, PrintableText(path) + ": нет таблицы " + DataFileName);
      checker.Raise(ExitUsage);
    }
  }
  out.flush();
  err << SummaryLine(checker.Counts) << '\n';
  return checker.Status;
}

std::string SummaryLine(const CheckCounts &counts) {
  std::string line = "Итого: " + CountOf(counts.Files, "файл", "файла", "файлов");
  if (counts.Unread > 0)
    line += " (" + CountOf(counts.Unread, "не прочитан", "не прочитаны", "не прочитаны") + ")";
  return line + ", " + CountOf(counts.Records, "запись", "записи", "записей") +
         ", с ошибками " + CountOf(counts.Failing, "запись", "записи", "записей") +
         (counts.WithNotes ? ", примечаний " + std::to_string(counts.Notes) : "");
}

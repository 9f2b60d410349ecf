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
#include "Problems.h"
#include "RecordNotes.h"

namespace {

class Checker {
public:
  Checker(std::ostream &out, bool notes) : out_(out), notes_(notes) {}

  int Status = ExitSuccess;
  long long Files = 0, Records = 0, Failing = 0, Notes = 0;

  void Raise(int status) { Status = std::max(Status, status); }

  // Reports every problem of one data file.
  void CheckFile(const std::string &path) {
    ++Files;
    FluidTable &table = *table_;
    const FluidError error = LoadFluidFile(table, path.c_str(), places_);
    for (int record = 0; record < table.RecordCount; ++record) {
      TakeTexts(table, record, texts_);
      const std::optional<RecordProblem> problem = judge_.FirstProblem(table, record, texts_);
      if (!problem)
        continue;
      ++Failing;
      Raise(ExitFailure);
      const RecordPlace &place = places_[static_cast<std::size_t>(record)];
      out_ << path << ':' << place.Line << ':'
           << place.Offset + FieldOfColumn(problem->Column).Start + 1 << ": "
           << FieldWarning(problem->Warning, problem->Column) << '\n';
    }
    Records += table.RecordCount;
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
        ++Notes;
        out_ << path << ':' << place.Line << ':'
             << place.Offset + FieldOfColumn(note.Row->Column).Start + 1
             << ": примечание: " << NoteText(note, values, ".") << '\n';
      }
    }
  }

  // Checks the table of a directory and those below it, in the order of
  // their names; links to directories are not followed. Returns whether it
  // found a table or reported a problem.
  bool Walk(const std::string &directory) {
    const long long filesBefore = Files;
    // A directory that cannot be read is the one problem there: whether it
    // holds a table is not known.
    DIR *dir = ::opendir(directory.c_str());
    if (dir == nullptr) {
      out_ << directory << ": Не удалось прочитать каталог " << directory << ": "
           << SystemErrorText(errno) << '\n';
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
    bool found = Files > filesBefore;
    for (const std::string &name : subdirectories)
      found = Walk(JoinPath(directory, name)) || found;
    return found;
  }

private:
  std::ostream &out_;
  bool notes_;
  RecordJudge judge_;
  std::unique_ptr<FluidTable> table_ = std::make_unique<FluidTable>();
  std::vector<RecordPlace> places_;
  FileTexts texts_;
};

} // namespace

int RunCheck(std::span<const std::string> paths, bool recursive, std::ostream &out,
             std::ostream &err, bool notes) {
  Checker checker(out, notes);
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
      Complain(err, path + ": нет таблицы " + DataFileName);
      checker.Raise(ExitUsage);
    }
  }
  out.flush();
  err << "Итого: " << CountOf(checker.Files, "файл", "файла", "файлов") << ", "
      << CountOf(checker.Records, "запись", "записи", "записей") << ", с ошибками "
      << CountOf(checker.Failing, "запись", "записи", "записей");
  if (notes)
    err << ", примечаний " << checker.Notes;
  err << '\n';
  return checker.Status;
}

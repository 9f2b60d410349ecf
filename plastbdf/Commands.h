// The commands of plastbdf, each with its operands already parsed.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

// How export writes its CSV.
struct ExportFormat {
  char Separator = ',';
  char DecimalMark = '.';
  bool Bom = false;
};

// Returns the format that a spreadsheet under the user's locale opens as it
// is: ';' and the comma where the decimal separator is the comma.
ExportFormat LocaleExportFormat();

// What a run of check counted, for its last line.
struct CheckCounts {
  long long Files = 0;   // data files checked
  long long Unread = 0;  // of them, those that could not be opened or read at all
  long long Records = 0; // records read
  long long Failing = 0; // records with a problem
  long long Notes = 0;   // notes told
  bool WithNotes = false; // the notes were asked for: the line counts them
};

// Returns the last line of check, without its line end: "Итого: 14 файлов
// (1 не прочитан), 1020 записей, с ошибками 1 запись", and ", примечаний 3"
// when the notes were asked for.
std::string SummaryLine(const CheckCounts &counts);

// Checks the tables that the paths name; writes one line per problem to out,
// with notes one line per note after each file's problems, and the counts to
// err. Returns the exit status, which notes leave as it is.
int RunCheck(std::span<const std::string> paths, bool recursive, std::ostream &out,
             std::ostream &err, bool notes = false);

// Writes the table that path names as CSV to out. Returns the exit status.
int RunExport(const std::string &path, const ExportFormat &format, std::ostream &out,
              std::ostream &err);

// Replaces the table that path names (a directory, or a plast.bdf in one)
// with the records of a CSV file, when every one of them passes and there is
// at least one, or allowEmpty; keeps the table it replaces, and tells on out
// where. Returns the exit status.
int RunImport(const std::string &csvPath, const std::string &path, bool allowEmpty,
              std::ostream &out, std::ostream &err);

// Joins a directory and a name with one slash.
std::string JoinPath(const std::string &directory, const std::string &name);

// Tells whether path is a directory; followLink false looks at a link itself.
bool IsDirectory(const std::string &path, bool followLink);

// Names the data file of path: path/plast.bdf for a directory, else path.
std::string TableFileOf(const std::string &path);

// Tells whether a table may be there: something that is no directory, or
// that cannot be looked at.
bool HoldsTable(const std::string &file);

// Writes "plastbdf: " and the message as a line to err.
void Complain(std::ostream &err, const std::string &message);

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

// Checks the tables that the paths name; writes one line per problem to out,
// with notes one line per note after each file's problems, and the counts to
// err. Returns the exit status, which notes leave as it is.
int RunCheck(std::span<const std::string> paths, bool recursive, std::ostream &out,
             std::ostream &err, bool notes = false);

// Writes the table that path names as CSV to out. Returns the exit status.
int RunExport(const std::string &path, const ExportFormat &format, std::ostream &out,
              std::ostream &err);

// Replaces the table that path names with the records of a CSV file, when
// every one of them passes. Returns the exit status.
int RunImport(const std::string &csvPath, const std::string &path, std::ostream &err);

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

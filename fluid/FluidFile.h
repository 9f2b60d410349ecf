// The data file "plast.bdf": one fixed-width Windows-1251 line per record.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FluidError.h"
#include "FluidTable.h"

inline constexpr std::size_t DataFilePathSize = 260;
inline constexpr const char *DataFileName = "plast.bdf";

// The absolute name of the data file, set once at start-up.
extern char DataFilePath[DataFilePathSize];

// The three texts of one record, Windows-1251, in column order.
using RecordTexts = std::array<std::string, TextFieldCount>;

// The most bytes the reader takes from a file: more than 100 lines of 254
// characters even when every character is a CR LF pair, so that reading
// further could not change a load.
inline constexpr std::size_t FluidReadLimit = 2 * (MaxFluidRecords * 254 + 1) + 1;

// Tells one state of the file on disk: which file it is and whether its
// content may have changed.
struct FileStamp {
  bool Exists = false;
  unsigned long long Device = 0, Inode = 0;
  long long Size = 0, ModifiedSeconds = 0, ModifiedNanoseconds = 0;

  bool operator==(const FileStamp &) const = default;
};

// Returns the stamp of the file at path, links followed; absent when there is
// no file there to replace.
FileStamp StampOfFile(const char *path);

// Fills buffer with the absolute name of "plast.bdf" in the working directory.
// On failure the buffer is left empty; a path is never cut.
FluidError WorkOutDataFilePath(char (&buffer)[DataFilePathSize]);

// Reads the file at path into the table, replacing its records.
//
// A missing file gives an empty table and no error. When reading stops early
// (a short line, a line beyond the capacity, a file that cannot be read), the
// records before stay, RecordCount counts them, and the error says where.
// Anything but a regular file is refused unread. Reads at most
// FluidReadLimit bytes. With stamp, also tells the state of the file read.
FluidError LoadFluidFile(FluidTable &table, const char *path, FileStamp *stamp = nullptr);

// Where a load found a record: its line of the file, and the character of
// that line where the record begins (0 but for the later parts of a line
// longer than a record).
struct RecordPlace {
  int Line = 0;
  int Offset = 0;
};

// Reads like LoadFluidFile, and tells where each record read was found.
FluidError LoadFluidFile(FluidTable &table, const char *path,
                         std::vector<RecordPlace> &places);

// Reads one real of a file field the way the file has always been read: blanks,
// a sign, digits, a point, digits and an exponent; anything else ends it.
// Never yields NaN or an infinity; a field with no number reads as 0.
double ParseFileReal(std::string_view field);

// Finds the first record and column, in file order, whose value would not keep
// the layout of a line. texts holds the texts of records 0 to RecordCount - 1.
// Kind is None when everything fits.
FluidError FindUnfitValue(const FluidTable &table,
                          std::span<const RecordTexts> texts);

// Returns the whole file content for the table; every value must fit.
std::string FormatFluidFile(const FluidTable &table,
                            std::span<const RecordTexts> texts);

struct SaveResult {
  FluidError Error;
  bool BackupMade = false; // the old file was kept as path + ".bak"
  FileStamp Stamp;         // the file as written, when Error is None
};

struct SaveOptions {
  // The file as it was read or last written: a file that differs is not
  // replaced, and the error is ChangedOnDisk. Null replaces it whatever it is.
  const FileStamp *Expected = nullptr;
};

// Replaces the file at path with the table's records and the given texts.
//
// Writes nothing when a value does not fit, when the target is not a regular
// file, or when the user may not write it. Writes a new file beside the target
// (unnamed until complete, where the file system allows) and renames it over,
// so a failure at any moment leaves the old file whole; keeps its owner and
// permissions. Where the directory refuses new files but the file may be
// written, rewrites it in place. With keepBackup, the old file is first kept
// as path + ".bak". Removes the temporary files that killed saves left.
SaveResult SaveFluidFile(const FluidTable &table,
                         std::span<const RecordTexts> texts, const char *path,
                         bool keepBackup, const SaveOptions &options = {});

// The system calls of a save, for injecting failures in tests.
enum class FileStep { CreateTemp, Write, Sync, Close, Rename, Backup, Link };

// Returns the errno to fail the step with, or 0 to let it run.
using FileFaultHook = int (*)(FileStep step);

// Installs a hook consulted before each step of a save; null removes it.
void SetFileFaultHookForTesting(FileFaultHook hook);

// What went wrong in the fluid data, as a value for the window to show.
#pragma once

#include <string>

enum class FluidErrorKind {
  None,
  ShortLine,       // a line too short for its fields; the load stopped there
  LongLine,        // the rest of a line longer than 254 characters
  TooManyRecords,  // a line beyond the capacity of the table
  ReadFailed,      // the file exists but cannot be read
  PathUnavailable, // the working directory cannot be found
  PathTooLong,     // the data file's full name does not fit its buffer
  ValueDoesNotFit, // a value that would break the file's layout
  WriteFailed,     // the file could not be replaced; it is unchanged
  NotRegularFile,  // a device, FIFO or socket, after following links
  WriteProtected,  // the user may not write the file; it is unchanged
  BackupTooLarge,  // a backup is owed of a file larger than a table can be
  ChangedOnDisk,   // another program changed the file since it was read or written
  LinkRefused,     // the file is a link that a save may not write through
  LinkWouldBeRefused, // the same, told when the table is opened
  LockFailed,      // the lock beside the file could not be had; it is unchanged
  RecoveryCopyFailed, // the old bytes could not be kept before a rewrite in place
  RewriteIncomplete, // a rewrite in place failed after it began to write
  RecoveryCopyLeft, // a rewrite in place was interrupted; its copy is still there
  GroupChanged,    // saved, but the file now has the saver's group
  AclLost,         // saved, but the file's access control list could not be kept
  ConverterUnavailable, // the code page converter of the C library cannot be opened
  NoTableLocation, // a path given that is no directory and no plast.bdf in one
};

// Tells how a value does not fit its field in a file line.
enum class FitProblem {
  None,
  TextTooLong,    // more bytes than the field is wide
  TextBreaksLine, // a line feed or a zero byte inside a text
  TextNotInCodePage, // a character that Windows-1251 lacks
  RealTooWide,    // its written text is wider than the field, or no number
};

// Describes one failure of the fluid data; Kind None means success.
struct FluidError {
  FluidErrorKind Kind = FluidErrorKind::None;
  std::string Path;           // the data file concerned
  std::string Target;         // where a link leads
  std::string Aside;          // the lock file, the recovery copy or its directory
  int Line = 0;               // 1-based line of the file, for read failures
  int Length = 0;             // characters of a short line, its line feed included
  int Record = -1;            // 0-based record of a value that does not fit
  int Column = 0;             // 1 to 15, the column of that value
  FitProblem Problem = FitProblem::None;
  int SystemError = 0;        // errno of a failed system call

  explicit operator bool() const { return Kind != FluidErrorKind::None; }

  // Returns the text for the user, in Russian, UTF-8, without a final stop
  // unless the sentence needs one. Paths are shown with PrintableText.
  std::string Message() const;
};

// Returns the reason of a failed system call in Russian, whatever the locale
// and the C library's translations.
std::string SystemErrorText(int error);

// Returns a failure of kind for the file at path, with the errno of the
// system call that failed.
FluidError SystemFailure(FluidErrorKind kind, const std::string &path, int code);

#include "FluidReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FixedNumbers.h"
#include "Windows1251.h"

namespace {

constexpr int LineBufferChars = 254;       // what one read of a line takes
constexpr int ShortestReadableLine = 148;  // the start of the last field
constexpr std::size_t ReadLimit = FluidReadLimit;
static_assert(ReadLimit == 2 * (MaxFluidRecords * LineBufferChars + 1) + 1);


FluidError ErrorAt(FluidErrorKind kind, const char *path, int line) {
  FluidError error;
  error.Kind = kind;
  error.Path = path;
  error.Line = line;
  return error;
}

// Makes every CR LF a single line feed, in place; a lone CR stays. Returns
// the new size.
std::size_t JoinLineEnds(char *text, std::size_t size) {
  const char *const end = text + size;
  char *out = text;
  const char *in = text;
  while (in < end) {
    const char *cr = static_cast<const char *>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
    const char *stop = cr ? cr : end;
    if (out != in)
      std::memmove(out, in, static_cast<std::size_t>(stop - in));
    out += stop - in;
    if (cr == nullptr)
      break;
    in = cr + 1;
    if (in < end && *in == '\n')
      continue; // the CR goes; the LF is copied with the next run
    *out++ = '\r';
  }
  return static_cast<std::size_t>(out - text);
}

// Stores a line that holds every field whole; with fileNumbers, tells of
// each real field, in column order, whether the writer's form holds it.
void StoreFullRecord(FluidTable &table, int record, const char *line, bool *fileNumbers) {
#define FLUID_STORE_TEXT(name, column, width, decimals, ...)                        \
  std::memcpy(table.name[record], line + FieldOfColumn(column).Start, width);  \
  table.name[record][width] = '\0';
  FLUID_TEXT_FIELDS(FLUID_STORE_TEXT)
#undef FLUID_STORE_TEXT
#define FLUID_STORE_REAL(name, column, width, decimals, ...)                        \
  table.name[record] = ParseRealField<width, decimals>(                        \
      line + FieldOfColumn(column).Start,                                      \
      fileNumbers != nullptr ? fileNumbers + (column - FirstRealColumn) : nullptr);
  FLUID_REAL_FIELDS(FLUID_STORE_REAL)
#undef FLUID_STORE_REAL
}

void StoreRecord(FluidTable &table, int record, std::string_view line, bool *fileNumbers) {
  // A line feed is no character of the last field.
  const std::size_t length = line.ends_with('\n') ? line.size() - 1 : line.size();
  if (length >= static_cast<std::size_t>(FluidLineLength)) {
    StoreFullRecord(table, record, line.data(), fileNumbers);
    return;
  }
  // The line's end cuts the last field short.
  for (const FluidField &field : FluidFields) {
    std::string_view part =
        line.substr(static_cast<std::size_t>(field.Start),
                    static_cast<std::size_t>(field.Width));
    if (field.IsText()) {
      char *text = TextValue(table, field.Column, record);
      std::memset(text, 0, static_cast<std::size_t>(field.Width) + 1);
      std::memcpy(text, part.data(), part.size());
    } else {
      RealValue(table, field.Column, record) = ParseFileReal(part);
      if (fileNumbers != nullptr) // the field up to the line's end
        fileNumbers[field.Column - FirstRealColumn] =
            IsFileNumber(part.substr(0, part.find('\n')));
    }
  }
}

// Tells whether the bytes, taken whole, look written in UTF-8: a piece of
// Windows-1251 may be well-formed UTF-8, a whole table hardly ever is.
bool LooksLikeUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF"))
    return true;
  // Eight bytes at a time: most files are long, and most hold such a byte.
  bool high = false;
  std::size_t i = 0;
  for (; !high && i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    high = (word & 0x8080808080808080u) != 0;
  }
  for (; !high && i < bytes.size(); ++i)
    high = static_cast<unsigned char>(bytes[i]) > 0x7F;
  return high && IsUtf8(bytes);
}

// Notes the fields of a record just stored from line that the writer would
// not have written; fileNumbers tells it of the reals.
void NoteFindings(ReaderFindings &findings, const FluidTable &table, int record,
                  std::string_view line, RecordPlace place, const bool *fileNumbers) {
  if (line.ends_with('\n'))
    line.remove_suffix(1);
  for (const FluidField &field : FluidFields) {
    const auto start = static_cast<std::size_t>(field.Start);
    const std::string_view part =
        start < line.size() ? line.substr(start, static_cast<std::size_t>(field.Width))
                            : std::string_view();
    if (field.IsText()) {
      if (!IsWindows1251(part))
        findings.Texts.push_back({record, field.Column, place, std::string(part)});
    } else if (!fileNumbers[field.Column - FirstRealColumn]) {
      findings.Numbers.push_back(
          {record, field.Column, place, std::string(part), RealValue(table, field.Column, record)});
    }
  }
}

FluidError Load(FluidTable &table, const char *path, FileStamp *stamp,
                std::vector<RecordPlace> *places, ReaderFindings *findings) {
  table.RecordCount = 0;
  if (places != nullptr)
    places->clear();
  if (findings != nullptr)
    *findings = {};
  if (stamp != nullptr)
    *stamp = StampOfFile(path);
  // Not blocking, so that a FIFO cannot hold the program before its window.
  int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT)
      return {};
    if (::stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
      return SystemFailure(FluidErrorKind::NotRegularFile, path, error);
    return SystemFailure(FluidErrorKind::ReadFailed, path, error);
  }
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return SystemFailure(FluidErrorKind::ReadFailed, path, error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISDIR(st.st_mode))
      return SystemFailure(FluidErrorKind::ReadFailed, path, EISDIR);
    return SystemFailure(FluidErrorKind::NotRegularFile, path, 0);
  }
  if (stamp != nullptr) {
    const bool link = stamp->Link;
    *stamp = StampOf(st);
    stamp->Link = link;
  }
  std::unique_ptr<char[]> buffer;
  std::size_t size = 0;
  // A regular file ends at its size, which saves asking for the end; one that
  // tells no size (as some special file systems do) is read to its end.
  const std::size_t want =
      st.st_size > 0 ? std::min(ReadLimit, static_cast<std::size_t>(st.st_size)) : ReadLimit;
  int readError = ReadUpTo(fd, want, buffer, size);
  ::close(fd);
  if (readError != 0)
    return SystemFailure(FluidErrorKind::ReadFailed, path, readError);

  return ReadFluidBytes(table, buffer.get(), size, path, places, findings);
}

} // namespace

int LinePosition(const RecordPlace &place, int column) {
  return place.Offset + FieldOfColumn(column).Start + 1;
}

FluidError ReadFluidBytes(FluidTable &table, char *bytes, std::size_t size, const char *path,
                          std::vector<RecordPlace> *places, ReaderFindings *findings) {
  table.RecordCount = 0;
  if (places != nullptr)
    places->clear();
  if (findings != nullptr)
    *findings = {};
  size = std::min(size, ReadLimit);
  if (size == 0)
    return {}; // an empty file, and bytes may be null
  if (findings != nullptr)
    findings->LooksLikeUtf8 = LooksLikeUtf8(std::string_view(bytes, size));
  const std::string_view text(bytes, JoinLineEnds(bytes, size));
  // A zero byte ends a line early; most files have none to look for.
  const bool hasZero = std::memchr(text.data(), '\0', text.size()) != nullptr;
  std::size_t pos = 0;
  int line = 1;             // the file's line where the next piece starts
  bool continuing = false;  // the next piece is the rest of a long line
  int offset = 0;           // where the next piece starts in its line
  while (pos < text.size()) {
    const std::size_t room = std::min<std::size_t>(LineBufferChars, text.size() - pos);
    const void *feed = std::memchr(text.data() + pos, '\n', room);
    const std::size_t end =
        feed ? static_cast<std::size_t>(static_cast<const char *>(feed) - text.data()) + 1
             : pos + room;
    std::string_view piece(text.data() + pos, end - pos);
    if (table.RecordCount == MaxFluidRecords)
      return ErrorAt(FluidErrorKind::TooManyRecords, path, line);
    const void *zero = hasZero ? std::memchr(piece.data(), '\0', piece.size()) : nullptr;
    std::string_view content =
        zero ? piece.substr(0, static_cast<std::size_t>(static_cast<const char *>(zero) - piece.data()))
             : piece;
    if (static_cast<int>(content.size()) < ShortestReadableLine) {
      FluidError error = ErrorAt(continuing ? FluidErrorKind::LongLine
                                            : FluidErrorKind::ShortLine,
                                 path, line);
      error.Length = static_cast<int>(content.size());
      return error;
    }
    bool fileNumbers[FluidFieldCount - TextFieldCount];
    StoreRecord(table, table.RecordCount, content, findings != nullptr ? fileNumbers : nullptr);
    if (places != nullptr)
      places->push_back({line, offset});
    if (findings != nullptr)
      NoteFindings(*findings, table, table.RecordCount, content, {line, offset}, fileNumbers);
    ++table.RecordCount;
    continuing = piece.back() != '\n';
    offset = continuing ? offset + static_cast<int>(piece.size()) : 0;
    if (!continuing)
      ++line;
    pos = end;
  }
  return {};
}

FluidError LoadFluidFile(FluidTable &table, const char *path, FileStamp *stamp) {
  return Load(table, path, stamp, nullptr, nullptr);
}

FluidError LoadFluidFile(FluidTable &table, const char *path,
                         std::vector<RecordPlace> &places) {
  return Load(table, path, nullptr, &places, nullptr);
}

FluidError LoadFluidFile(FluidTable &table, const char *path, FileStamp *stamp,
                         std::vector<RecordPlace> *places, ReaderFindings *findings) {
  return Load(table, path, stamp, places, findings);
}

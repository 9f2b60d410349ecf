#include "FluidFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <locale.h>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

char DataFilePath[DataFilePathSize];

namespace {

constexpr int LineBufferChars = 254;       // what one read of a line takes
constexpr int ShortestReadableLine = 148;  // the start of the last field
// Raw bytes that always hold more than MaxFluidRecords pieces of a line, even
// when every character is a CR LF pair: reading further cannot change a load.
constexpr std::size_t ReadLimit = 2 * (MaxFluidRecords * LineBufferChars + 1) + 1;

FileFaultHook FaultHook = nullptr;
// The list of record places that the load running now fills, if any.
thread_local std::vector<RecordPlace> *PlacesOut = nullptr;

constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};


int InjectedFault(FileStep step) { return FaultHook ? FaultHook(step) : 0; }

bool IsCBlank(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

FluidError ErrorAt(FluidErrorKind kind, const char *path, int line) {
  FluidError error;
  error.Kind = kind;
  error.Path = path;
  error.Line = line;
  return error;
}

FluidError SystemFailure(FluidErrorKind kind, const std::string &path, int code) {
  FluidError error;
  error.Kind = kind;
  error.Path = path;
  error.SystemError = code;
  return error;
}

// Reads up to ReadLimit bytes; returns errno, or 0.
int ReadPrefix(int fd, std::unique_ptr<char[]> &buffer, std::size_t &size) {
  buffer.reset(new char[ReadLimit]); // left uninitialised: read fills it
  size = 0;
  while (size < ReadLimit) {
    ssize_t got = ::read(fd, buffer.get() + size, ReadLimit - size);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (got == 0)
      break;
    size += static_cast<std::size_t>(got);
  }
  return 0;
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

// Reads a real field of width W with D decimals laid out as the writer lays
// it out ("  -12.50"); any other text goes to the general reader, which gives
// the same value.
template <int W, int D> [[gnu::always_inline]] inline double ParseRealField(const char *f) {
  constexpr int point = W - D - 1;
  if (f[point] != '.')
    return ParseFileReal(std::string_view(f, W));
  int i = 0;
  while (i < point && f[i] == ' ')
    ++i;
  const bool negative = i < point && f[i] == '-';
  i += negative;
  if (i == point)
    return ParseFileReal(std::string_view(f, W));
  std::uint64_t mantissa = 0;
  for (; i < point; ++i) {
    const unsigned d = static_cast<unsigned char>(f[i] - '0');
    if (d > 9)
      return ParseFileReal(std::string_view(f, W));
    mantissa = mantissa * 10 + d;
  }
  for (int j = point + 1; j < W; ++j) {
    const unsigned d = static_cast<unsigned char>(f[j] - '0');
    if (d > 9)
      return ParseFileReal(std::string_view(f, W));
    mantissa = mantissa * 10 + d;
  }
  const double value = static_cast<double>(mantissa) / PowersOfTen[D];
  return negative ? -value : value;
}

// Stores a line that holds every field whole.
void StoreFullRecord(FluidTable &table, int record, const char *line) {
#define FLUID_STORE_TEXT(name, column, width, decimals, ...)                        \
  std::memcpy(table.name[record], line + FieldOfColumn(column).Start, width);  \
  table.name[record][width] = '\0';
  FLUID_TEXT_FIELDS(FLUID_STORE_TEXT)
#undef FLUID_STORE_TEXT
#define FLUID_STORE_REAL(name, column, width, decimals, ...)                        \
  table.name[record] =                                                         \
      ParseRealField<width, decimals>(line + FieldOfColumn(column).Start);
  FLUID_REAL_FIELDS(FLUID_STORE_REAL)
#undef FLUID_STORE_REAL
}

void StoreRecord(FluidTable &table, int record, std::string_view line) {
  if (line.size() >= static_cast<std::size_t>(FluidLineLength)) {
    StoreFullRecord(table, record, line.data());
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
    }
  }
}

locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

// Writes value with the field's decimals, as printf "%.Nf" does in the C locale.
std::string FormatReal(double value, int decimals) {
  const double scaled = std::fabs(value) * PowersOfTen[decimals];
  if (std::isfinite(value) && scaled < 1e9) {
    // The product is off by far less than 1e-6, so unless it lies that close
    // to a half, it rounds the way the exact value does.
    const auto whole = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) > 1e-6) {
      const std::uint64_t rounded = whole + (fraction > 0.5 ? 1 : 0);
      char digits[24];
      auto [end, ec] = std::to_chars(digits, digits + sizeof digits, rounded);
      (void)ec;
      std::string text(digits, end);
      const auto d = static_cast<std::size_t>(decimals);
      if (text.size() <= d)
        text.insert(0, d + 1 - text.size(), '0');
      if (d > 0)
        text.insert(text.size() - d, 1, '.');
      if (std::signbit(value))
        text.insert(0, 1, '-');
      return text;
    }
  }
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 std::chars_format::fixed, decimals);
  if (ec != std::errc())
    return std::string(sizeof buffer, '#');
  return std::string(buffer, end);
}

void AppendRightAligned(std::string &out, std::string_view text, int width) {
  if (static_cast<int>(text.size()) < width)
    out.append(static_cast<std::size_t>(width) - text.size(), ' ');
  out.append(text);
}

FitProblem FitOfText(std::string_view text, int width) {
  if (text.find('\n') != std::string_view::npos ||
      text.find('\0') != std::string_view::npos)
    return FitProblem::TextBreaksLine;
  if (static_cast<int>(text.size()) > width)
    return FitProblem::TextTooLong;
  return FitProblem::None;
}

FitProblem FitOfReal(double value, const FluidField &field) {
  if (!std::isfinite(value))
    return FitProblem::RealTooWide;
  // Well inside the field's room no rounding can add a digit: no need to
  // write the value to know.
  const int wholeDigits = field.Width - field.Decimals - 1 - (std::signbit(value) ? 1 : 0);
  if (std::fabs(value) < PowersOfTen[wholeDigits] - 1)
    return FitProblem::None;
  if (static_cast<int>(FormatReal(value, field.Decimals).size()) > field.Width)
    return FitProblem::RealTooWide;
  return FitProblem::None;
}

// --- saving ---------------------------------------------------------------

std::string DirectoryOf(const std::string &path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, const char *data, std::size_t size, int &error) {
  while (size > 0) {
    if ((error = InjectedFault(FileStep::Write)) != 0)
      return false;
    ssize_t done = ::write(fd, data, size);
    if (done < 0) {
      if (errno == EINTR)
        continue;
      error = errno;
      return false;
    }
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A file created under an unguessable name beside its final place; removed
// unless Keep() is called.
class TempFile {
public:
  explicit TempFile(const std::string &finalPath) : name_(finalPath + ".XXXXXX") {}
  TempFile(const TempFile &) = delete;
  TempFile &operator=(const TempFile &) = delete;
  ~TempFile() {
    if (fd_ >= 0)
      ::close(fd_);
    if (created_ && !kept_)
      ::unlink(name_.c_str());
  }

  // Creates the file with the given permission bits; returns errno or 0.
  int Create(mode_t mode) {
    if (int fault = InjectedFault(FileStep::CreateTemp))
      return fault;
    fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
    if (fd_ < 0)
      return errno;
    created_ = true;
    if (::fchmod(fd_, mode) != 0)
      return errno;
    return 0;
  }

  // Writes the bytes, flushes them to disk and closes; returns errno or 0.
  int Fill(std::string_view bytes) {
    int error = 0;
    if (!WriteAll(fd_, bytes.data(), bytes.size(), error))
      return error;
    return SyncAndClose();
  }

  // Copies the file at source, flushes it and closes; returns errno or 0.
  int CopyFrom(const std::string &source) {
    if (int fault = InjectedFault(FileStep::Backup))
      return fault;
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
      return errno;
    char chunk[65536];
    int error = 0;
    for (;;) {
      ssize_t got = ::read(in, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR)
        continue;
      if (got < 0) {
        error = errno;
        break;
      }
      if (got == 0 || !WriteAll(fd_, chunk, static_cast<std::size_t>(got), error))
        break;
    }
    ::close(in);
    return error != 0 ? error : SyncAndClose();
  }

  // Renames the file over target; returns errno or 0.
  int RenameOver(const std::string &target) {
    if (int fault = InjectedFault(FileStep::Rename))
      return fault;
    if (::rename(name_.c_str(), target.c_str()) != 0)
      return errno;
    kept_ = true;
    return 0;
  }

private:
  int SyncAndClose() {
    if (int fault = InjectedFault(FileStep::Sync))
      return fault;
    if (::fsync(fd_) != 0)
      return errno;
    int fd = fd_;
    fd_ = -1;
    if (int fault = InjectedFault(FileStep::Close)) {
      ::close(fd);
      return fault;
    }
    if (::close(fd) != 0)
      return errno;
    return 0;
  }

  std::string name_;
  int fd_ = -1;
  bool created_ = false;
  bool kept_ = false;
};

void SyncDirectory(const std::string &directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd); // the rename has happened; this only hastens it to disk
  ::close(fd);
}

// Follows a symbolic link, so that the file it names is the one replaced.
int ResolveTarget(const std::string &path, std::string &target) {
  struct stat link;
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
    target = path;
    return 0;
  }
  char *resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr)
    return errno;
  target = resolved;
  std::free(resolved);
  return 0;
}

} // namespace

void SetFileFaultHookForTesting(FileFaultHook hook) { FaultHook = hook; }

FluidError WorkOutDataFilePath(char (&buffer)[DataFilePathSize]) {
  buffer[0] = '\0';
  std::error_code ec;
  std::filesystem::path directory = std::filesystem::current_path(ec);
  if (ec)
    return SystemFailure(FluidErrorKind::PathUnavailable, "", ec.value());
  std::string full = (directory / DataFileName).string();
  if (full.size() >= DataFilePathSize) {
    FluidError error;
    error.Kind = FluidErrorKind::PathTooLong;
    error.Path = full;
    return error;
  }
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  return {};
}

double ParseFileReal(std::string_view field) {
  const char *p = field.data();
  const char *const end = p + field.size();
  while (p < end && IsCBlank(*p))
    ++p;
  const char *const begin = p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-'))
    ++p;
  std::uint64_t mantissa = 0; // exact while there are at most 15 digits
  int digits = 0, decimals = 0;
  for (unsigned d; p < end && (d = static_cast<unsigned char>(*p - '0')) <= 9; ++p, ++digits)
    mantissa = mantissa * 10 + d;
  if (p < end && *p == '.') {
    ++p;
    for (unsigned d; p < end && (d = static_cast<unsigned char>(*p - '0')) <= 9; ++p)
      mantissa = mantissa * 10 + d, ++digits, ++decimals;
  }
  if (digits == 0)
    return 0.0;
  bool exponent = false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char *q = p + 1;
    if (q < end && (*q == '+' || *q == '-'))
      ++q;
    if (q < end && IsDigit(*q)) {
      while (q < end && IsDigit(*q))
        ++q;
      p = q;
      exponent = true;
    }
  }
  if (!exponent && digits <= 15) {
    // Both operands are exact doubles, so the one rounding of the division
    // gives the nearest double, as strtod does.
    const double value = static_cast<double>(mantissa) / PowersOfTen[decimals];
    return negative ? -value : value;
  }
  // A plain decimal number still: strtod_l converts it in the C locale and
  // handles overflow and underflow.
  std::string number(begin, p);
  double value = ::strtod_l(number.c_str(), nullptr, CLocale());
  if (std::isinf(value))
    value = std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

FluidError LoadFluidFile(FluidTable &table, const char *path) {
  table.RecordCount = 0;
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return {};
    return SystemFailure(FluidErrorKind::ReadFailed, path, errno);
  }
  std::unique_ptr<char[]> buffer;
  std::size_t size = 0;
  int readError = ReadPrefix(fd, buffer, size);
  ::close(fd);
  if (readError != 0)
    return SystemFailure(FluidErrorKind::ReadFailed, path, readError);

  const std::string_view text(buffer.get(), JoinLineEnds(buffer.get(), size));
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
    StoreRecord(table, table.RecordCount, content);
    if (PlacesOut != nullptr)
      PlacesOut->push_back({line, offset});
    ++table.RecordCount;
    continuing = piece.back() != '\n';
    offset = continuing ? offset + static_cast<int>(piece.size()) : 0;
    if (!continuing)
      ++line;
    pos = end;
  }
  return {};
}

FluidError LoadFluidFile(FluidTable &table, const char *path,
                         std::vector<RecordPlace> &places) {
  places.clear();
  PlacesOut = &places;
  FluidError error = LoadFluidFile(table, path);
  PlacesOut = nullptr;
  return error;
}

FluidError FindUnfitValue(const FluidTable &table,
                          std::span<const RecordTexts> texts) {
  for (int record = 0; record < table.RecordCount; ++record) {
    for (const FluidField &field : FluidFields) {
      FitProblem problem =
          field.IsText()
              ? (static_cast<std::size_t>(record) < texts.size()
                     ? FitOfText(texts[static_cast<std::size_t>(record)]
                                      [static_cast<std::size_t>(field.Column - 1)],
                                 field.Width)
                     : FitProblem::None)
              : FitOfReal(RealValue(table, field.Column, record), field);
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
    if (record > 0)
      out += "\r\n";
    for (const FluidField &field : FluidFields) {
      if (field.Column > 1)
        out += ' ';
      if (field.IsText()) {
        std::string_view text;
        if (static_cast<std::size_t>(record) < texts.size())
          text = texts[static_cast<std::size_t>(record)]
                      [static_cast<std::size_t>(field.Column - 1)];
        AppendRightAligned(out, text, field.Width);
      } else {
        AppendRightAligned(
            out, FormatReal(RealValue(table, field.Column, record), field.Decimals),
            field.Width);
      }
    }
  }
  return out;
}

SaveResult SaveFluidFile(const FluidTable &table,
                         std::span<const RecordTexts> texts, const char *path,
                         bool keepBackup) {
  SaveResult result;
  const std::string userPath = path;
  if (texts.size() < static_cast<std::size_t>(table.RecordCount)) {
    result.Error = SystemFailure(FluidErrorKind::WriteFailed, userPath, EINVAL);
    return result;
  }
  if (FluidError unfit = FindUnfitValue(table, texts)) {
    unfit.Path = userPath;
    result.Error = unfit;
    return result;
  }
  const std::string content = FormatFluidFile(table, texts);

  std::string target;
  if (int error = ResolveTarget(userPath, target)) {
    result.Error = SystemFailure(FluidErrorKind::WriteFailed, userPath, error);
    return result;
  }
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    result.Error = SystemFailure(FluidErrorKind::WriteFailed, userPath, EISDIR);
    return result;
  }
  const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();

  auto fail = [&](int error) {
    result.Error = SystemFailure(FluidErrorKind::WriteFailed, userPath, error);
    return result;
  };

  TempFile fresh(target);
  if (int error = fresh.Create(mode))
    return fail(error);
  if (int error = fresh.Fill(content))
    return fail(error);

  const std::string backupPath = userPath + ".bak";
  const bool makeBackup = keepBackup && exists;
  TempFile backup(backupPath);
  TempFile olderBackup(backupPath); // to put the older backup back on failure
  bool hadOlderBackup = false;
  if (makeBackup) {
    if (int error = backup.Create(mode))
      return fail(error);
    if (int error = backup.CopyFrom(target))
      return fail(error);
    struct stat older;
    hadOlderBackup = ::stat(backupPath.c_str(), &older) == 0 && S_ISREG(older.st_mode);
    if (hadOlderBackup) {
      if (int error = olderBackup.Create(older.st_mode & 07777))
        return fail(error);
      if (int error = olderBackup.CopyFrom(backupPath))
        return fail(error);
    }
    if (int error = backup.RenameOver(backupPath))
      return fail(error);
  }
  if (int error = fresh.RenameOver(target)) {
    if (makeBackup) {
      if (hadOlderBackup)
        olderBackup.RenameOver(backupPath);
      else
        ::unlink(backupPath.c_str());
    }
    return fail(error);
  }
  SyncDirectory(DirectoryOf(target));
  if (makeBackup)
    SyncDirectory(DirectoryOf(backupPath));
  result.BackupMade = makeBackup;
  return result;
}

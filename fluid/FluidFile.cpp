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
#include <locale.h>
#include <memory>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

char DataFilePath[DataFilePathSize];

namespace {

constexpr int LineBufferChars = 254;       // what one read of a line takes
constexpr int ShortestReadableLine = 148;  // the start of the last field
constexpr std::size_t ReadLimit = FluidReadLimit;
static_assert(ReadLimit == 2 * (MaxFluidRecords * LineBufferChars + 1) + 1);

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

// Reads up to limit bytes; returns errno, or 0.
int ReadUpTo(int fd, std::size_t limit, std::unique_ptr<char[]> &buffer, std::size_t &size) {
  buffer.reset(new char[limit]); // left uninitialised: read fills it
  size = 0;
  while (size < limit) {
    ssize_t got = ::read(fd, buffer.get() + size, limit - size);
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

FileStamp StampOf(const struct stat &st) {
  FileStamp stamp;
  stamp.Exists = true;
  stamp.Device = static_cast<unsigned long long>(st.st_dev);
  stamp.Inode = static_cast<unsigned long long>(st.st_ino);
  stamp.Size = static_cast<long long>(st.st_size);
  stamp.ModifiedSeconds = static_cast<long long>(st.st_mtim.tv_sec);
  stamp.ModifiedNanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
  return stamp;
}

std::string DirectoryOf(const std::string &path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string &path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

// Flushes a file to disk; returns errno or 0.
int SyncFile(int fd) {
  if (int fault = InjectedFault(FileStep::Sync))
    return fault;
  return ::fsync(fd) != 0 ? errno : 0;
}

// Writes bytes, then flushes them to disk; returns errno or 0.
int WriteAndSync(int fd, std::string_view bytes) {
  int error = 0;
  if (!WriteAll(fd, bytes.data(), bytes.size(), error))
    return error;
  return SyncFile(fd);
}

// Closes fd; returns errno or 0.
int CloseFile(int fd) {
  if (int fault = InjectedFault(FileStep::Close)) {
    ::close(fd);
    return fault;
  }
  return ::close(fd) != 0 ? errno : 0;
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Temporary names are "<final name>.tmp-<pid>-<six characters>", so that a
// later save can tell the ones whose writer is gone.
constexpr std::string_view TempMark = ".tmp-";

std::string TempPrefix(const std::string &finalPath) {
  return finalPath + std::string(TempMark) + std::to_string(::getpid()) + "-";
}

std::string RandomSuffix() {
  static const char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::random_device device;
  std::string suffix(6, ' ');
  for (char &c : suffix)
    c = letters[device() % (sizeof letters - 1)];
  return suffix;
}

// Tells the writer's pid of a temporary file of finalName in the same
// directory, or 0 when name is no such file.
long WriterOfTemp(std::string_view name, std::string_view finalName) {
  const std::size_t head = finalName.size() + TempMark.size();
  if (name.size() < head + 1 + 1 + 6 || name.substr(0, finalName.size()) != finalName ||
      name.substr(finalName.size(), TempMark.size()) != TempMark)
    return 0;
  std::string_view rest = name.substr(head);
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || rest.size() - dash - 1 != 6)
    return 0;
  long pid = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (ec != std::errc() || end != rest.data() + dash || pid <= 0)
    return 0;
  return pid;
}

// Removes the temporary files of finalPath whose writing process is gone: a
// save killed between naming its new file and renaming it leaves one.
void RemoveStaleTemps(const std::string &finalPath) {
  const std::string directory = DirectoryOf(finalPath);
  const std::string finalName = BaseNameOf(finalPath);
  DIR *dir = ::opendir(directory.c_str());
  if (dir == nullptr)
    return;
  std::vector<std::string> stale;
  while (const dirent *entry = ::readdir(dir)) {
    const long pid = WriterOfTemp(entry->d_name, finalName);
    if (pid != 0 && pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
        errno == ESRCH)
      stale.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  for (const std::string &name : stale)
    ::unlinkat(AT_FDCWD, (directory + "/" + name).c_str(), 0);
}

bool CanLinkThroughProc() { return ::access("/proc/self/fd", X_OK) == 0; }

// A new file that is to replace finalPath. Where the file system allows, it
// has no name until it is complete and synced, so a crash leaves nothing
// behind; otherwise it is created under a temporary name. Removed unless
// renamed over its target.
class NewFile {
public:
  explicit NewFile(std::string finalPath) : final_(std::move(finalPath)) {}
  NewFile(const NewFile &) = delete;
  NewFile &operator=(const NewFile &) = delete;
  ~NewFile() {
    if (fd_ >= 0)
      ::close(fd_);
    if (!name_.empty() && !kept_)
      ::unlink(name_.c_str());
  }

  // Creates the file with the given permission bits and, where the process
  // may, the owner and group of old; returns errno or 0.
  int Create(mode_t mode, const struct stat *old) {
    if (int fault = InjectedFault(FileStep::CreateTemp))
      return fault;
    fd_ = ::open(DirectoryOf(final_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd_ >= 0 && !CanLinkThroughProc()) {
      ::close(fd_);
      fd_ = -1;
      errno = EOPNOTSUPP;
    }
    if (fd_ < 0) {
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
      // No unnamed files here: a named one, exclusive and unguessable.
      name_ = TempPrefix(final_) + "XXXXXX";
      fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
      if (fd_ < 0) {
        const int error = errno;
        name_.clear();
        return error;
      }
    }
    if (old != nullptr && ::fchown(fd_, old->st_uid, old->st_gid) != 0 && errno != EPERM)
      return errno;
    return ::fchmod(fd_, mode) != 0 ? errno : 0;
  }

  // Writes the bytes and flushes them to disk; returns errno or 0.
  int Fill(std::string_view bytes) { return Finish(WriteAndSync(fd_, bytes)); }

  // Makes this file the same as the file at source: a second name for it
  // where the file system allows, else a copy, created as Create does, of at
  // most limit bytes. Returns errno or 0; EFBIG when the source is larger.
  int KeepOf(const std::string &source, std::size_t limit, mode_t mode,
             const struct stat *owner) {
    if (int fault = InjectedFault(FileStep::Backup))
      return fault;
    const bool linkable = InjectedFault(FileStep::Link) == 0;
    for (int attempt = 0; linkable && attempt < 100; ++attempt) {
      const std::string name = TempPrefix(final_) + RandomSuffix();
      if (::link(source.c_str(), name.c_str()) == 0) {
        name_ = name;
        return 0;
      }
      if (errno != EEXIST)
        break;
    }
    int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
      return errno;
    struct stat st;
    std::unique_ptr<char[]> buffer;
    std::size_t size = 0;
    int error = ::fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (error == 0)
      error = ReadUpTo(in, limit + 1, buffer, size);
    ::close(in);
    if (error == 0 && size > limit)
      error = EFBIG;
    if (error == 0)
      error = Create(mode, owner);
    return Finish(error != 0 ? error : WriteAndSync(fd_, std::string_view(buffer.get(), size)));
  }

  // Names an unnamed file, closes it and renames it over target; returns
  // errno or 0.
  int RenameOver(const std::string &target) {
    if (name_.empty()) {
      if (int fault = InjectedFault(FileStep::Link))
        return fault;
      const std::string self = "/proc/self/fd/" + std::to_string(fd_);
      for (int attempt = 0; name_.empty(); ++attempt) {
        const std::string name = TempPrefix(final_) + RandomSuffix();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
          name_ = name;
        else if (errno != EEXIST || attempt == 100)
          return errno;
      }
    }
    if (fd_ >= 0) {
      const int fd = std::exchange(fd_, -1);
      if (int error = CloseFile(fd))
        return error;
    }
    if (int fault = InjectedFault(FileStep::Rename))
      return fault;
    if (::rename(name_.c_str(), target.c_str()) != 0)
      return errno;
    kept_ = true;
    return 0;
  }

  // The file as written.
  const FileStamp &Stamp() const { return stamp_; }

private:
  // Notes the stamp of the file once its content is on disk.
  int Finish(int error) {
    if (error != 0)
      return error;
    struct stat st;
    if (::fstat(fd_, &st) != 0)
      return errno;
    stamp_ = StampOf(st);
    return 0;
  }

  std::string final_;
  std::string name_; // empty while the file has no name
  int fd_ = -1;
  bool kept_ = false;
  FileStamp stamp_;
};

// Rewrites a regular file through its own inode, for a directory that takes
// no new file; returns errno or 0.
int RewriteInPlace(const std::string &target, std::string_view bytes, FileStamp &stamp) {
  int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return errno;
  struct stat st;
  int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  // New bytes first: a crash before the end leaves the new records whole.
  if (error == 0)
    WriteAll(fd, bytes.data(), bytes.size(), error);
  if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
    error = errno;
  if (error == 0)
    error = SyncFile(fd);
  if (error == 0 && ::fstat(fd, &st) != 0)
    error = errno;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  stamp = StampOf(st);
  return CloseFile(fd);
}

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

// Tells whether the user may write the file: errno, or 0. Root is refused too
// where the file has no write bit at all.
int WriteAccess(const std::string &target, const struct stat &st) {
  if ((st.st_mode & 0222) == 0)
    return EACCES;
  return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

} // namespace

FileStamp StampOfFile(const char *path) {
  struct stat st;
  if (::stat(path, &st) != 0)
    return {};
  return StampOf(st);
}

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

FluidError LoadFluidFile(FluidTable &table, const char *path, FileStamp *stamp) {
  table.RecordCount = 0;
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
  if (stamp != nullptr)
    *stamp = StampOf(st);
  std::unique_ptr<char[]> buffer;
  std::size_t size = 0;
  int readError = ReadUpTo(fd, ReadLimit, buffer, size);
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
                         bool keepBackup, const SaveOptions &options) {
  SaveResult result;
  const std::string userPath = path;
  auto fail = [&](FluidErrorKind kind, int error) {
    result.Error = SystemFailure(kind, userPath, error);
    return result;
  };
  if (texts.size() < static_cast<std::size_t>(table.RecordCount))
    return fail(FluidErrorKind::WriteFailed, EINVAL);
  if (FluidError unfit = FindUnfitValue(table, texts)) {
    unfit.Path = userPath;
    result.Error = unfit;
    return result;
  }
  const std::string content = FormatFluidFile(table, texts);

  std::string target;
  if (int error = ResolveTarget(userPath, target))
    return fail(FluidErrorKind::WriteFailed, error);
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT)
    return fail(FluidErrorKind::WriteFailed, errno);
  if (exists) {
    if (S_ISDIR(old.st_mode))
      return fail(FluidErrorKind::WriteFailed, EISDIR);
    if (!S_ISREG(old.st_mode))
      return fail(FluidErrorKind::NotRegularFile, 0);
    if (int error = WriteAccess(target, old))
      return fail(error == EACCES || error == EPERM ? FluidErrorKind::WriteProtected
                                                    : FluidErrorKind::WriteFailed,
                  error);
    if (options.Expected != nullptr && StampOf(old) != *options.Expected)
      return fail(FluidErrorKind::ChangedOnDisk, 0);
  }
  const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
  const std::string backupPath = userPath + ".bak";
  const bool makeBackup = keepBackup && exists;
  RemoveStaleTemps(target);
  RemoveStaleTemps(backupPath);

  NewFile fresh(target);
  if (int error = fresh.Create(mode, exists ? &old : nullptr)) {
    if (!exists || (error != EACCES && error != EPERM))
      return fail(FluidErrorKind::WriteFailed, error);
    // The directory takes no new file, but the file itself may be written.
    if (makeBackup)
      return fail(FluidErrorKind::BackupImpossible, error);
    if (int inPlace = RewriteInPlace(target, content, result.Stamp))
      return fail(FluidErrorKind::WriteFailed, inPlace);
    return result;
  }
  if (int error = fresh.Fill(content))
    return fail(FluidErrorKind::WriteFailed, error);

  NewFile backup(backupPath);
  NewFile olderBackup(backupPath); // to put the older backup back on failure
  bool hadOlderBackup = false;
  if (makeBackup) {
    if (int error = backup.KeepOf(target, ReadLimit, mode, &old))
      return fail(error == EFBIG ? FluidErrorKind::BackupTooLarge : FluidErrorKind::WriteFailed,
                  error);
    struct stat older;
    hadOlderBackup = ::stat(backupPath.c_str(), &older) == 0 && S_ISREG(older.st_mode);
    if (hadOlderBackup) {
      if (int error = olderBackup.KeepOf(backupPath, ReadLimit, older.st_mode & 07777, &older))
        return fail(FluidErrorKind::WriteFailed, error);
    }
    if (int error = backup.RenameOver(backupPath))
      return fail(FluidErrorKind::WriteFailed, error);
  }
  if (int error = fresh.RenameOver(target)) {
    if (makeBackup) {
      if (hadOlderBackup)
        olderBackup.RenameOver(backupPath);
      else
        ::unlink(backupPath.c_str());
    }
    return fail(FluidErrorKind::WriteFailed, error);
  }
  SyncDirectory(DirectoryOf(target));
  if (makeBackup)
    SyncDirectory(DirectoryOf(backupPath));
  result.BackupMade = makeBackup;
  result.Stamp = fresh.Stamp();
  return result;
}

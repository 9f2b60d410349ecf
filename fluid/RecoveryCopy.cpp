/*
 * Copies a table's bytes to a new file in the user's state directory, and later finds such copies
 * and words a notice about them. The file name is the link between the two: StemOf derives a
 * prefix from the table's path, MakeRecoveryCopy adds the time and the suffix, and
 * RecoveryCopiesOf matches prefix and suffix. A change to the stem would therefore hide copies
 * made before it. Failures of the copying steps come back as errno values.
 */
#include "RecoveryCopy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FluidError.h"
#include "TableLink.h"

namespace {

// A relative HOME is ignored in favour of the effective user's passwd entry; the result is empty
// when neither gives a directory.
std::string HomeDirectory() {
  const char *home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/')
    return home;
  const passwd *entry = ::getpwuid(::geteuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// A name for the table's copies that tells its full path: '/' and '%' as
// %2F and %25, or, for a path too long for a file name, a hash of it.
std::string StemOf(const std::string &table) {
  const std::string full = ResolvedName(table); // every way of naming the table alike
  std::string stem;
  for (char c : full) {
    // Escaping the percent sign too keeps different paths apart: /a/b becomes %2Fa%2Fb, while
    // /a%2Fb becomes %2Fa%252Fb.
    if (c == '/')
      stem += "%2F";
    else if (c == '%')
      stem += "%25";
    else
      stem += c;
  }
  // The limit leaves room for the time, a counter and the suffix within the usual 255 bytes of a
  // file name. The @ ends the path, so the stem of /a/t is not a prefix of that of /a/t2.
  if (stem.size() <= 200)
    return stem + "@";
  std::uint64_t hash = 14695981039346656037ull; // FNV-1a
  for (char c : full)
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  static const char digits[] = "0123456789abcdef";
  std::string hex(16, '0');
  // Fills from the last digit backwards, so leading zeros stay and the name has a fixed length.
  for (int i = 15; i >= 0; --i, hash >>= 4)
    hex[static_cast<std::size_t>(i)] = digits[hash & 15];
  return "plast.bdf-" + hex + "@";
}

// Makes the directory and its missing parents, private to the user.
int MakeDirectories(const std::string &path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT)
    return errno;
  const std::string parent = DirectoryOf(path);
  // A path that is its own parent ends the recursion.
  if (parent != path)
    if (const int error = MakeDirectories(parent))
      return error;
  // EEXIST is no failure: another process may have made the directory since the stat above.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return errno;
  return 0;
}

// A write may take fewer bytes than asked, so this goes on from where the last one stopped; an
// interrupted call is repeated.
int WriteWhole(int fd, const char *data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    if (done < 0 && errno == EINTR)
      continue;
    if (done < 0)
      return errno;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

// Flushing a new file does not by itself put its directory entry on disk, so the directory is
// flushed as well.
int SyncDirectoryOf(const std::string &path) {
  const int fd = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  // The error is taken before close, which could change errno.
  const int error = ::fsync(fd) != 0 ? errno : 0;
  ::close(fd);
  return error;
}

} // namespace

std::string RecoveryDirectory() {
  const char *state = std::getenv("XDG_STATE_HOME");
  const std::string base =
      state != nullptr && state[0] == '/' ? std::string(state) : HomeDirectory() + "/.local/state";
  return base + "/plastedit";
}

int MakeRecoveryCopy(int fd, const std::string &table, std::size_t limit, std::string &copy) {
  copy.clear();
  // The extra byte tells a full file from one too large: with a limit of 100, a file of 101 bytes
  // fills the buffer and gives EFBIG. The limit must stay below the largest size_t, or the sum
  // wraps to 0.
  std::unique_ptr<char[]> bytes(new char[limit + 1]);
  std::size_t size = 0;
  while (size <= limit) {
    // pread leaves the file offset of the caller's descriptor where it was.
    const ssize_t got = ::pread(fd, bytes.get() + size, limit + 1 - size, static_cast<off_t>(size));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return errno;
    if (got == 0)
      break;
    size += static_cast<std::size_t>(got);
  }
  if (size > limit)
    return EFBIG;
  const std::string directory = RecoveryDirectory();
  if (const int error = MakeDirectories(directory))
    return error;
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // Year first and fixed widths make the names sort by time as plain text.
  std::strftime(when, sizeof when, "%Y-%m-%d_%H-%M-%S", &local);
  const std::string stem = directory + "/" + StemOf(table) + when;
  int out = -1;
  for (int attempt = 0; out < 0; ++attempt) {
    copy = stem + (attempt == 0 ? "" : "_" + std::to_string(attempt)) +
           std::string(RecoveryCopySuffix);
    // O_EXCL refuses a name already in use, so an earlier copy is never overwritten; the loop then
    // tries _1, _2 and so on up to _100.
    out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0 && (errno != EEXIST || attempt == 100)) {
      const int error = errno;
      copy.clear();
      return error;
    }
  }
  int error = WriteWhole(out, bytes.get(), size);
  if (error == 0 && ::fsync(out) != 0)
    error = errno;
  // Some file systems report a failed write only at close, so its result counts too, but it does
  // not replace an earlier error.
  if (::close(out) != 0 && error == 0)
    error = errno;
  if (error == 0)
    error = SyncDirectoryOf(copy);
  // An incomplete copy must not remain, or RecoveryCopiesOf would list it as a usable one.
  if (error != 0) {
    ::unlink(copy.c_str());
    copy.clear();
  }
  return error;
}

std::vector<std::string> RecoveryCopiesOf(const std::string &table) {
  std::vector<std::string> copies;
  const std::string directory = RecoveryDirectory();
  DIR *dir = ::opendir(directory.c_str());
  if (dir == nullptr)
    return copies;
  const std::string stem = StemOf(table);
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // Both ends have to match: a copy that ends in KeptCopySuffix is not listed.
    if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
        name.ends_with(RecoveryCopySuffix))
      copies.push_back(directory + "/" + name);
  }
  ::closedir(dir);
  std::sort(copies.begin(), copies.end());
  return copies;
}

std::string RecoveryNotice(const std::string &table) {
  std::string notice;
  const TableLocation location = LocateTable(table); // the rewrite names its copies so
  // When the table cannot be located, the search falls back on the name as given.
  for (const std::string &copy : RecoveryCopiesOf(location.Error ? table : location.Target)) {
    FluidError left;
    left.Kind = FluidErrorKind::RecoveryCopyLeft;
    left.Path = table;
    left.Aside = copy;
    notice += (notice.empty() ? "" : "\n") + left.Message() + ".";
  }
  return notice;
}

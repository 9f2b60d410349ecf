#include "AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileFaultHook FaultHook = nullptr;

int InjectedFault(FileStep step) { return FaultHook ? FaultHook(step) : 0; }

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

FileStamp StampOfFile(const char *path) {
  struct stat st;
  if (::stat(path, &st) != 0)
    return {};
  return StampOf(st);
}

void SetFileFaultHookForTesting(FileFaultHook hook) { FaultHook = hook; }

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

SaveResult ReplaceFile(const std::string &path, std::string_view content, bool keepBackup,
                       std::size_t backupLimit, const SaveOptions &options) {
  SaveResult result;
  auto fail = [&](FluidErrorKind kind, int error) {
    result.Error = SystemFailure(kind, path, error);
    return result;
  };
  std::string target;
  if (int error = ResolveTarget(path, target))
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
  const std::string backupPath = path + ".bak";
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
    if (int error = backup.KeepOf(target, backupLimit, mode, &old))
      return fail(error == EFBIG ? FluidErrorKind::BackupTooLarge : FluidErrorKind::WriteFailed,
                  error);
    struct stat older;
    hadOlderBackup = ::stat(backupPath.c_str(), &older) == 0 && S_ISREG(older.st_mode);
    if (hadOlderBackup) {
      if (int error = olderBackup.KeepOf(backupPath, backupLimit, older.st_mode & 07777, &older))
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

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

#include "FileMetadata.h"
#include "RecoveryCopy.h"
#include "TableLink.h"

namespace {

FileFaultHook FaultHook = nullptr;

int InjectedFault(FileStep step) { return FaultHook ? FaultHook(step) : 0; }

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

  // Creates the file with the given permission bits or, with old (the file
  // at oldPath), with what it can keep of that file's metadata; returns
  // errno or 0.
  int Create(mode_t mode, const struct stat *old, const std::string &oldPath) {
    fd_ = ::open(DirectoryOf(final_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    // The seam stands for this open, so that an injected failure meets the
    // same fallback as a real one.
    if (int fault = InjectedFault(FileStep::CreateTemp)) {
      if (fd_ >= 0)
        ::close(fd_);
      fd_ = -1;
      errno = fault;
    }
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
    if (old == nullptr)
      return ::fchmod(fd_, mode) != 0 ? errno : 0;
    return KeepMetadata(fd_, *old, oldPath.c_str(), loss_);
  }

  // Writes the bytes and flushes them to disk; returns errno or 0.
  int Fill(std::string_view bytes) { return Finish(WriteAndSync(fd_, bytes)); }

  // Makes this file the same as the file at source (status st): a second
  // name for it where the file system allows, else a copy of at most limit
  // bytes with what it can keep of its metadata. Returns errno or 0; EFBIG
  // when the source is larger.
  int KeepOf(const std::string &source, const struct stat &st, std::size_t limit) {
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
    int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
      return errno;
    struct stat now;
    std::unique_ptr<char[]> buffer;
    std::size_t size = 0;
    int error = ::fstat(in, &now) != 0 ? errno : S_ISREG(now.st_mode) ? 0 : EINVAL;
    if (error == 0)
      error = ReadUpTo(in, limit + 1, buffer, size);
    ::close(in);
    if (error == 0 && size > limit)
      error = EFBIG;
    if (error == 0)
      error = Create(st.st_mode & 07777, &st, source);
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
  // What it could not keep of the old file's metadata.
  const MetadataLoss &Loss() const { return loss_; }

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
  MetadataLoss loss_;
};

// In-place rewrites write in pages, so that the seam sees each part.
constexpr std::size_t InPlaceChunk = 4096;

// Writes the bytes over the start of fd; tells whether any byte went in.
int OverwriteFromStart(int fd, std::string_view bytes, bool &changed) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (int fault = InjectedFault(FileStep::Write))
      return fault;
    const std::size_t part = std::min(InPlaceChunk, bytes.size() - done);
    const ssize_t wrote = ::pwrite(fd, bytes.data() + done, part, static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote < 0)
      return errno;
    changed = changed || wrote > 0;
    done += static_cast<std::size_t>(wrote);
  }
  return 0;
}

void SyncDirectory(const std::string &directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd); // the rename has happened; this only hastens it to disk
  ::close(fd);
}

// The stamp of the table now, its name not followed beyond what LocateTable
// allowed: target is the file it led to.
FileStamp StampAt(const std::string &target, bool link, struct stat &st, bool &exists,
                   int &error) {
  exists = ::lstat(target.c_str(), &st) == 0;
  error = exists ? 0 : errno;
  FileStamp stamp = exists ? StampOf(st) : FileStamp{};
  stamp.Link = link;
  return stamp;
}

// One save: the table's place, its lock and what it found there.
class Save {
public:
  Save(const std::string &path, std::string_view content, bool keepBackup, std::size_t backupLimit,
       const SaveOptions &options)
      : path_(path), content_(content), keepBackup_(keepBackup), backupLimit_(backupLimit),
        options_(options) {}

  SaveResult Run() {
    const TableLocation before = LocateTable(path_);
    if (before.Error)
      return Failed(before.Error);
    struct stat st;
    bool exists = ::lstat(before.Target.c_str(), &st) == 0;
    if (int fault = InjectedFault(FileStep::Lock))
      return LockFailed(before.Target, fault);
    if (int error = lock_.Take(before.Target, exists && S_ISREG(st.st_mode) ? &st : nullptr,
                               options_.LockWait))
      return LockFailed(before.Target, error);

    // Everything again under the lock: only now does no other save interfere.
    const TableLocation where = LocateTable(path_);
    if (where.Error)
      return Failed(where.Error);
    target_ = where.Target;
    link_ = where.IsLink;
    int statError = 0;
    found_ = StampAt(target_, link_, old_, exists, statError);
    if (where.Target != before.Target)
      return Changed(found_);
    if (!exists && statError != ENOENT)
      return Fail(FluidErrorKind::WriteFailed, statError);
    if (exists) {
      if (S_ISDIR(old_.st_mode))
        return Fail(FluidErrorKind::WriteFailed, EISDIR);
      if (S_ISLNK(old_.st_mode)) // made a link just now: another change
        return Changed(found_);
      if (!S_ISREG(old_.st_mode))
        return Fail(FluidErrorKind::NotRegularFile, 0);
      int error = 0;
      if (const FluidErrorKind refusal = WriteAccessOf(target_, old_, error);
          refusal != FluidErrorKind::None)
        return Fail(refusal, error);
    }
    // A file removed meanwhile is no one's work to lose.
    if (exists && options_.Expected != nullptr && found_ != *options_.Expected)
      return Changed(found_);
    return exists ? Replace(&old_) : Replace(nullptr);
  }

private:
  SaveResult Failed(const FluidError &error) {
    result_.Error = error;
    return result_;
  }
  SaveResult Fail(FluidErrorKind kind, int error) {
    return Failed(SystemFailure(kind, path_, error));
  }
  SaveResult LockFailed(const std::string &target, int error) {
    FluidError failure = SystemFailure(FluidErrorKind::LockFailed, path_, error);
    failure.Aside = lock_.LockedFile().empty() ? LockFileOf(target) : lock_.LockedFile();
    return Failed(failure);
  }
  // Another program changed the file: the caller asks, with the lock let go.
  SaveResult Changed(const FileStamp &now) {
    lock_.Release();
    FluidError changed = SystemFailure(FluidErrorKind::ChangedOnDisk, path_, 0);
    if (now.Link && (options_.Expected == nullptr || !options_.Expected->Link))
      changed.Target = target_;
    result_.Stamp = now;
    return Failed(changed);
  }
  FileStamp StampNow() const {
    struct stat st;
    bool exists = false;
    int error = 0;
    return StampAt(target_, link_, st, exists, error);
  }
  bool ChangedSinceFound() const { return StampNow() != found_; }

  SaveResult Replace(const struct stat *old) {
    const bool exists = old != nullptr;
    const mode_t mode = exists ? (old->st_mode & 07777) : NewFileMode();
    const std::string backupPath = target_ + ".bak";
    const bool makeBackup = keepBackup_ && exists;
    RemoveStaleTemps(target_);
    RemoveStaleTemps(backupPath);

    NewFile fresh(target_);
    if (int error = fresh.Create(mode, old, target_)) {
      if (!exists || (error != EACCES && error != EPERM))
        return Fail(FluidErrorKind::WriteFailed, error);
      // The directory takes no new file, but the file itself may be written.
      return RewriteInPlace();
    }
    if (int error = fresh.Fill(content_))
      return Fail(FluidErrorKind::WriteFailed, error);

    NewFile backup(backupPath);
    NewFile olderBackup(backupPath); // to put the older backup back on failure
    bool hadOlderBackup = false;
    auto undoBackup = [&] {
      if (!makeBackup)
        return;
      if (hadOlderBackup)
        olderBackup.RenameOver(backupPath);
      else
        ::unlink(backupPath.c_str());
    };
    if (makeBackup) {
      if (int error = backup.KeepOf(target_, *old, backupLimit_))
        return Fail(error == EFBIG ? FluidErrorKind::BackupTooLarge : FluidErrorKind::WriteFailed,
                    error);
      struct stat older;
      hadOlderBackup = ::lstat(backupPath.c_str(), &older) == 0 && S_ISREG(older.st_mode);
      if (hadOlderBackup) {
        if (int error = olderBackup.KeepOf(backupPath, older, backupLimit_))
          return Fail(FluidErrorKind::WriteFailed, error);
      }
      if (int error = backup.RenameOver(backupPath))
        return Fail(FluidErrorKind::WriteFailed, error);
    }
    // The last look before the rename: a program that takes no lock.
    if (const FileStamp now = StampNow(); now != found_) {
      undoBackup();
      return Changed(now);
    }
    if (int error = fresh.RenameOver(target_)) {
      undoBackup();
      return Fail(FluidErrorKind::WriteFailed, error);
    }
    SyncDirectory(DirectoryOf(target_));
    lock_.Release();
    result_.BackupMade = makeBackup;
    if (makeBackup)
      result_.BackupPath = backupPath;
    result_.Stamp = fresh.Stamp();
    result_.Stamp.Link = link_;
    Notice(fresh.Loss());
    return result_;
  }

  void Notice(const MetadataLoss &loss) {
    if (loss.GroupChanged)
      result_.Notices.push_back(SystemFailure(FluidErrorKind::GroupChanged, path_, 0));
    if (loss.AclError != 0)
      result_.Notices.push_back(SystemFailure(FluidErrorKind::AclLost, path_, loss.AclError));
  }

  // Rewrites the regular file through its own inode, for a directory that
  // takes no new file: the old bytes first go to the recovery directory, so
  // that a failure or a crash part-way leaves them there.
  SaveResult RewriteInPlace() {
    const int fd = ::open(target_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      return Fail(FluidErrorKind::WriteFailed, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
      ::close(fd);
      return Fail(FluidErrorKind::WriteFailed, error);
    }
    if (st.st_dev != old_.st_dev || st.st_ino != old_.st_ino || ChangedSinceFound()) {
      ::close(fd);
      FileStamp now = StampOf(st);
      now.Link = link_;
      return Changed(now);
    }
    int error = InjectedFault(FileStep::RecoveryCopy);
    if (error == 0)
      error = MakeRecoveryCopy(fd, target_, backupLimit_, copy_);
    if (error != 0) {
      ::close(fd);
      FluidError failure = SystemFailure(FluidErrorKind::RecoveryCopyFailed, path_, error);
      failure.Aside = RecoveryDirectory();
      return Failed(failure);
    }
    bool changed = false;
    error = OverwriteFromStart(fd, content_, changed);
    if (error == 0)
      error = InjectedFault(FileStep::Truncate);
    if (error == 0 && static_cast<std::size_t>(st.st_size) != content_.size()) {
      if (::ftruncate(fd, static_cast<off_t>(content_.size())) != 0)
        error = errno;
      else
        changed = true;
    }
    if (error == 0)
      error = SyncFile(fd);
    if (error == 0 && ::fstat(fd, &st) != 0)
      error = errno;
    if (error == 0)
      error = CloseFile(fd);
    else
      ::close(fd);
    if (error != 0) {
      if (!changed) {
        ::unlink(copy_.c_str()); // the table is as it was
        return Fail(FluidErrorKind::WriteFailed, error);
      }
      FluidError failure = SystemFailure(FluidErrorKind::RewriteIncomplete, path_, error);
      failure.Aside = copy_;
      return Failed(failure);
    }
    result_.Stamp = StampOf(st);
    result_.Stamp.Link = link_;
    if (keepBackup_) {
      // The copy stands in for the backup the directory cannot take, under
      // a name that no longer tells of an interrupted rewrite.
      const std::string kept = copy_.substr(0, copy_.size() - RecoveryCopySuffix.size()) +
                               std::string(KeptCopySuffix);
      if (::rename(copy_.c_str(), kept.c_str()) == 0)
        copy_ = kept;
      result_.BackupMade = true;
      result_.BackupPath = copy_;
    } else {
      ::unlink(copy_.c_str());
    }
    return result_;
  }

  const std::string &path_;
  std::string_view content_;
  bool keepBackup_;
  std::size_t backupLimit_;
  const SaveOptions &options_;
  TableLock lock_;
  std::string target_;
  bool link_ = false;
  struct stat old_ {};
  FileStamp found_;
  std::string copy_;
  SaveResult result_;
};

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

FluidErrorKind WriteAccessOf(const std::string &target, const struct stat &st, int &error) {
  // Root may write any file, but one with no write bit at all is meant to stay.
  error = (st.st_mode & 0222) == 0 ? EACCES
          : ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? 0
                                                                          : errno;
  if (error == 0)
    return FluidErrorKind::None;
  return error == EACCES || error == EPERM ? FluidErrorKind::WriteProtected
                                           : FluidErrorKind::WriteFailed;
}

bool WriteProtectedTable(const std::string &path) {
  const TableLocation where = LocateTable(path);
  struct stat st;
  if (where.Error || ::lstat(where.Target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  int error = 0;
  return WriteAccessOf(where.Target, st, error) == FluidErrorKind::WriteProtected;
}

FileStamp StampOfFile(const char *path) {
  struct stat st;
  FileStamp stamp = ::stat(path, &st) == 0 ? StampOf(st) : FileStamp{};
  stamp.Link = ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
  return stamp;
}

void SetFileFaultHookForTesting(FileFaultHook hook) { FaultHook = hook; }

int InjectedFileFault(FileStep step) { return InjectedFault(step); }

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
  return Save(path, content, keepBackup, backupLimit, options).Run();
}

/*
 * Replaces seven C library file calls for the whole test program and logs them while a
 * SystemCallProbe is alive. Each replacement finds the next definition through Real and forwards
 * to it, unless an injected error ends the call first. The state sits in globals, since the
 * replaced functions have no object to reach. The constructor clears it before recording starts;
 * the destructor stops recording and drops the errors, after which calls just pass through.
 */
#include "SystemCallProbe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

bool Recording = false;
std::vector<std::string> Recorded;
std::vector<std::string> Events;
std::size_t Read = 0;
int LinkError = 0;
int FileSyncError = 0;

template <class F> F Real(const char *name) {
  // RTLD_NEXT looks past this program's own definition; finding that one again would recurse
  // without end.
  void *f = ::dlsym(RTLD_NEXT, name);
  if (f == nullptr) {
    std::fprintf(stderr, "no %s in the C library\n", name);
    std::abort();
  }
  return reinterpret_cast<F>(f);
}

void Note(const char *call) {
  if (Recording)
    Recorded.emplace_back(call);
}

bool IsRegular(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

void NoteFile(const char *what, int fd) {
  if (!Recording || !IsRegular(fd))
    return;
  char name[4096];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // readlink adds no terminating zero, so the string is cut at the returned size; on failure the
  // event has an empty path.
  const ssize_t size = ::readlink(self.c_str(), name, sizeof name);
  Events.push_back(std::string(what) + " " + std::string(name, size > 0 ? static_cast<std::size_t>(size) : 0));
}

} // namespace

extern "C" int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  if (Recording) {
    struct stat st;
    Note(::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? "fsync directory" : "fsync file");
    NoteFile("sync", fd);
    // The sync is already in both logs here, so an injected failure still shows as an attempt.
    // Directory syncs go on to the real call.
    if (FileSyncError != 0 && IsRegular(fd)) {
      errno = FileSyncError;
      return -1;
    }
  }
  return real(fd);
}

extern "C" int rename(const char *from, const char *to) noexcept {
  static auto real = Real<int (*)(const char *, const char *)>("rename");
  Note("rename");
  return real(from, to);
}

extern "C" int linkat(int fromDir, const char *from, int toDir, const char *to, int flags) noexcept {
  static auto real = Real<int (*)(int, const char *, int, const char *, int)>("linkat");
  Note("link");
  return real(fromDir, from, toDir, to, flags);
}

extern "C" int link(const char *from, const char *to) noexcept {
  static auto real = Real<int (*)(const char *, const char *)>("link");
  // Returns before the real call, so no new name appears. linkat does not look at LinkError.
  if (Recording && LinkError != 0) {
    errno = LinkError;
    return -1;
  }
  return real(from, to);
}

extern "C" ssize_t read(int fd, void *buffer, size_t size) {
  static auto real = Real<ssize_t (*)(int, void *, size_t)>("read");
  const ssize_t got = real(fd, buffer, size);
  // The cast would turn -1 into a huge count.
  if (Recording && got > 0)
    Read += static_cast<std::size_t>(got);
  return got;
}

extern "C" ssize_t write(int fd, const void *buffer, size_t size) {
  static auto real = Real<ssize_t (*)(int, const void *, size_t)>("write");
  NoteFile("write", fd);
  return real(fd, buffer, size);
}

extern "C" ssize_t pwrite(int fd, const void *buffer, size_t size, off_t offset) {
  static auto real = Real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
  NoteFile("write", fd);
  return real(fd, buffer, size, offset);
}

SystemCallProbe::SystemCallProbe() {
  Recorded.clear();
  Events.clear();
  Read = 0;
  LinkError = 0;
  FileSyncError = 0;
  Recording = true;
}

SystemCallProbe::~SystemCallProbe() {
  Recording = false;
  LinkError = 0;
  FileSyncError = 0;
}

std::vector<std::string> SystemCallProbe::Calls() const { return Recorded; }

std::size_t SystemCallProbe::BytesRead() const { return Read; }

std::vector<std::string> SystemCallProbe::FileEvents() const { return Events; }

void SystemCallProbe::FailLinks(int error) { LinkError = error; }

void SystemCallProbe::FailFileSyncs(int error) { FileSyncError = error; }

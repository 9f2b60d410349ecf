#include "SystemCallProbe.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool Recording = false;
std::vector<std::string> Recorded;
std::size_t Read = 0;

template <class F> F Real(const char *name) {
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

} // namespace

extern "C" int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  if (Recording) {
    struct stat st;
    Note(::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? "fsync directory" : "fsync file");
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

extern "C" ssize_t read(int fd, void *buffer, size_t size) {
  static auto real = Real<ssize_t (*)(int, void *, size_t)>("read");
  const ssize_t got = real(fd, buffer, size);
  if (Recording && got > 0)
    Read += static_cast<std::size_t>(got);
  return got;
}

SystemCallProbe::SystemCallProbe() {
  Recorded.clear();
  Read = 0;
  Recording = true;
}

SystemCallProbe::~SystemCallProbe() { Recording = false; }

std::vector<std::string> SystemCallProbe::Calls() const { return Recorded; }

std::size_t SystemCallProbe::BytesRead() const { return Read; }

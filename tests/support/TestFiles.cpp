/*
 * Gives tests scratch directories, whole-file access, Windows-1251 conversion and guards for the
 * locale, the environment and a small mount. The guards change state shared by the whole process
 * and undo it in their destructors, so overlapping ones must end in reverse order.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Windows1251.h"

TempDir::TempDir() {
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/plastedit-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer that ends in a
  // null.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = std::filesystem::canonical(buffer.data()).string();
}

TempDir::~TempDir() {
  // Errors go to ec because a destructor must not throw. Each directory gets its permissions
  // before the walk enters it, and links are not followed, so files outside keep theirs.
  std::error_code ec;
  // Make everything writable again so that the removal cannot fail.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add |
                                     std::filesystem::perm_options::nofollow,
                                 ec);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string &path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

bool Exists(const std::string &path) {
  struct stat st;
  // A dangling link counts as existing, and a failed lstat of any cause as missing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string ListDirectory(const std::string &path) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto &name : names)
    out += (out.empty() ? "" : " ") + name;
  return out;
}

std::string Cp1251(std::string_view utf8) {
  std::string cp1251;
  if (!Utf8ToWindows1251(utf8, cp1251))
    throw std::runtime_error("text does not convert");
  return cp1251;
}

std::string Utf8(std::string_view cp1251) {
  std::string utf8;
  if (!Windows1251ToUtf8(cp1251, utf8))
    throw std::runtime_error("text does not convert");
  return utf8;
}

// The name is copied into old_ first, as a later setlocale may overwrite the C library's string.
// For an unknown locale nothing changes and ok_ is false.
ScopedLocale::ScopedLocale(const char *name) : old_(std::setlocale(LC_ALL, nullptr)) {
  ok_ = std::setlocale(LC_ALL, name) != nullptr;
}
ScopedLocale::~ScopedLocale() { std::setlocale(LC_ALL, old_.c_str()); }

TinyFileSystem::TinyFileSystem(const char *options) {
  if (::mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, options) == 0)
    ok_ = true;
  else
    reason_ = std::string("cannot mount a tmpfs here (") + std::strerror(errno) +
              "); this case needs root or CAP_SYS_ADMIN";
}

TinyFileSystem::~TinyFileSystem() {
  // Runs before dir_ is destroyed, so TempDir then removes the bare mount point; MNT_DETACH works
  // even with files still open.
  if (ok_)
    ::umount2(dir_.Path().c_str(), MNT_DETACH);
}

bool TinyFileSystem::MakeReadOnly() {
  return ::mount("tmpfs", dir_.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                 nullptr) == 0;
}

ScopedEnv::ScopedEnv(const char *name, const char *value) : name_(name) {
  // had_ tells a variable that was set but empty from one that was unset; the copy is made before
  // setenv can replace the value.
  if (const char *old = std::getenv(name)) {
    had_ = true;
    old_ = old;
  }
  if (value != nullptr)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (had_)
    ::setenv(name_.c_str(), old_.c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

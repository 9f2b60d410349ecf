// Temporary directories, whole-file reads and writes, and Windows-1251 text
// for the tests.
#pragma once

#include <string>
#include <string_view>

// A fresh directory under TMPDIR, removed with everything in it.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  // Returns the directory's absolute name.
  const std::string &Path() const { return path_; }
  // Returns the absolute name of an entry of the directory.
  std::string operator/(std::string_view name) const;

private:
  std::string path_;
};

// Returns every byte of a file; fails the test when it cannot be read.
std::string ReadBytes(const std::string &path);
// Writes the bytes as the whole file.
void WriteBytes(const std::string &path, std::string_view bytes);
// Tells whether a path exists, without following a link.
bool Exists(const std::string &path);
// Lists the names in a directory, sorted.
std::string ListDirectory(const std::string &path);

// Converts UTF-8 to Windows-1251; every character must exist there.
std::string Cp1251(std::string_view utf8);
// Converts Windows-1251 to UTF-8.
std::string Utf8(std::string_view cp1251);

// Switches the process to a locale for one scope; Ok() tells if it exists.
class ScopedLocale {
public:
  explicit ScopedLocale(const char *name);
  ~ScopedLocale();
  bool Ok() const { return ok_; }

private:
  std::string old_;
  bool ok_;
};

// Mounts a tmpfs of the given size at a fresh directory, where the system lets
// the tests do that (as root); Ok() tells. Unmounted at the end of the scope.
class TinyFileSystem {
public:
  explicit TinyFileSystem(const char *options);
  ~TinyFileSystem();
  bool Ok() const { return ok_; }
  const std::string &Path() const { return dir_.Path(); }
  // Remounts read-only; returns whether it worked.
  bool MakeReadOnly();
  std::string Reason() const { return reason_; }

private:
  TempDir dir_;
  bool ok_ = false;
  std::string reason_;
};

// Sets an environment variable for one scope, or unsets it for null.
class ScopedEnv {
public:
  ScopedEnv(const char *name, const char *value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
  std::string name_, old_;
  bool had_ = false;
};

// Points XDG_CONFIG_HOME at a fresh directory for one scope, so that the
// user's own settings are never read or written.
class ScopedConfigHome {
public:
  const std::string &Path() const { return dir_.Path(); }

private:
  TempDir dir_;
  ScopedEnv env_{"XDG_CONFIG_HOME", dir_.Path().c_str()};
};

// Points XDG_STATE_HOME at a fresh directory for one scope, so that the
// copies of rewrites in place land there and can be looked at.
class ScopedStateHome {
public:
  const std::string &Path() const { return dir_.Path(); }
  // Returns the directory the copies go to.
  std::string Copies() const { return dir_.Path() + "/plastedit"; }

private:
  TempDir dir_;
  ScopedEnv env_{"XDG_STATE_HOME", dir_.Path().c_str()};
};

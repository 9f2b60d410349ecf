// Where the tables of the command line are.
#include <cerrno>

#include <sys/stat.h>

#include "Commands.h"
#include "FluidFile.h"

std::string JoinPath(const std::string &directory, const std::string &name) {
  // An empty directory gives the bare name, still relative; a slash before it would point at the
  // root.
  if (directory.empty() || directory.back() == '/')
    return directory + name;
  return directory + "/" + name;
}

bool IsDirectory(const std::string &path, bool followLink) {
  struct stat st;
  const int rc = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  return rc == 0 && S_ISDIR(st.st_mode);
}

std::string TableFileOf(const std::string &path) {
  return IsDirectory(path, true) ? JoinPath(path, DataFileName) : path;
}

bool HoldsTable(const std::string &file) {
  struct stat st;
  if (::stat(file.c_str(), &st) == 0)
    return !S_ISDIR(st.st_mode);
  // Only these two errors prove that nothing is there; another one, such as EACCES, passes, so
  // that loading the file tells the cause.
  return errno != ENOENT && errno != ENOTDIR;
}


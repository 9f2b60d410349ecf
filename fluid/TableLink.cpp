#include "TableLink.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "FluidFile.h"

namespace {

// As many links as the kernel follows in one path.
constexpr int MaxLinks = 40;

// Returns the text a link holds; false with errno set when it cannot be read.
bool ReadLink(const std::string &path, std::string &text) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t got = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (got < 0)
      return false;
    if (static_cast<std::size_t>(got) < buffer.size()) {
      text.assign(buffer.data(), static_cast<std::size_t>(got));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Where the final link leads, for the message: resolved where it can be.
std::string FinalTarget(const std::string &path, const std::string &fallback) {
  char *resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr)
    return fallback;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

} // namespace

std::string DirectoryOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ResolvedName(const std::string &path) {
  std::string directory = DirectoryOf(path);
  if (char *resolved = ::realpath(directory.c_str(), nullptr)) {
    directory = resolved;
    std::free(resolved);
  }
  return (directory == "/" ? "" : directory) + "/" + BaseNameOf(path);
}

TableLocation LocateTable(const std::string &path) {
  TableLocation location;
  std::string current = path;
  const uid_t saver = ::geteuid();
  for (int hop = 0;; ++hop) {
    struct stat link;
    if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
      break; // a file, or nothing yet: the save writes here
    location.IsLink = true;
    std::string text;
    struct stat directory;
    const std::string parent = DirectoryOf(current);
    if (hop == MaxLinks || !ReadLink(current, text) || ::stat(parent.c_str(), &directory) != 0) {
      // Refused as a link that cannot be followed; the save's own calls
      // would fail the same way.
      location.Error = SystemFailure(FluidErrorKind::LinkRefused, path,
                                     hop == MaxLinks ? ELOOP : errno);
      location.Error.Target = FinalTarget(path, current);
      return location;
    }
    const std::string next = !text.empty() && text.front() == '/' ? text : parent + "/" + text;
    const bool trusted = link.st_uid == saver || link.st_uid == directory.st_uid;
    if (!trusted || BaseNameOf(next) != DataFileName) {
      location.Error = SystemFailure(FluidErrorKind::LinkRefused, path, 0);
      location.Error.Target = FinalTarget(path, next);
      return location;
    }
    current = next;
  }
  location.Target = location.IsLink ? ResolvedName(current) : current;
  return location;
}

std::string LinkNotice(const std::string &path) {
  TableLocation location = LocateTable(path);
  if (!location.Error)
    return {};
  location.Error.Kind = FluidErrorKind::LinkWouldBeRefused;
  return location.Error.Message();
}

/*
 * Works out where the table lives: one function joins the working directory with the fixed file
 * name, the others turn a command-line path into the table's directory or into a refusal.
 */
#include "FluidFile.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

char DataFilePath[DataFilePathSize];

FluidError WorkOutDataFilePath(char (&buffer)[DataFilePathSize]) {
  buffer[0] = '\0';
  std::error_code ec;
  std::filesystem::path directory = std::filesystem::current_path(ec);
  if (ec)
    return SystemFailure(FluidErrorKind::PathUnavailable, "", ec.value());
  std::string full = (directory / DataFileName).string();
  // The copy takes the terminating zero too, so 259 bytes are the most that fit the 260 of the
  // buffer.
  if (full.size() >= DataFilePathSize) {
    FluidError error;
    error.Kind = FluidErrorKind::PathTooLong;
    error.Path = full;
    return error;
  }
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  return {};
}

std::string TableDirectoryOf(const std::string &argument) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (argument.empty())
    return {};
  const fs::path path(argument);
  if (fs::is_directory(path, ec))
    return argument;
  if (path.filename() != DataFileName)
    return {};
  // A bare "plast.bdf" has no parent path and stands for the working directory.
  const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!fs::is_directory(parent, ec))
    return {};
  return parent.string();
}

FluidError NoTableLocation(const std::string &argument) {
  FluidError error;
  error.Kind = FluidErrorKind::NoTableLocation;
  error.Path = argument;
  return error;
}

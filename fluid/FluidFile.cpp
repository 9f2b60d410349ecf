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
  if (full.size() >= DataFilePathSize) {
    FluidError error;
    error.Kind = FluidErrorKind::PathTooLong;
    error.Path = full;
    return error;
  }
  std::memcpy(buffer, full.c_str(), full.size() + 1);
  return {};
}

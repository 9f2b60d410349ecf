// The exit statuses of both programs.
#pragma once

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1; // a check failed, or a file could not be read or written
inline constexpr int ExitUsage = 2;   // a wrong command line, or a path that holds no table

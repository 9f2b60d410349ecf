// The user's own settings, kept between runs: the grid's column widths and
// nothing else. Without them the program works the same, as designed.
#pragma once

#include <vector>

#include "SysUtils.h"

// Returns the file that keeps the user's settings.
String SettingsFileName();

// Returns the column widths kept under key, column 1 first. An entry that is
// no whole number reads as 0; none kept, or no file, gives an empty list.
std::vector<int> ReadColWidths(const String &key);

// Keeps the column widths under key, column 1 first, replacing the old ones.
// Returns false when the file cannot be written.
bool WriteColWidths(const String &key, const std::vector<int> &widths);

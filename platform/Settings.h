// The user's own settings, kept between runs: the grid's column widths, the
// window's place and size, and the last directory chosen at a start from the
// menu. Without them the program works the same.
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

// Returns the text kept under Key, or an empty text.
String ReadSetting(const String &Key);

// Keeps Text under Key for the next runs.
void WriteSetting(const String &Key, const String &Text);

// Returns the bytes kept under Key, or none.
String ReadBinarySetting(const String &Key);

// Keeps Bytes under Key for the next runs. Returns false when the file cannot
// be written.
bool WriteBinarySetting(const String &Key, const String &Bytes);

// Points the toolkit's own settings, such as its dialogs' history, at the
// directory of the program's settings file, so that nothing is written
// beside another program's.
void KeepToolkitSettingsWithOurs();

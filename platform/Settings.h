// What the program keeps for the user between runs, in the user's own
// configuration (~/.config/plastedit/plastedit.conf).
#pragma once

#include "SysUtils.h"

// Returns the text kept under Key, or an empty text.
String ReadSetting(const String &Key);

// Keeps Text under Key for the next runs.
void WriteSetting(const String &Key, const String &Text);

// The standard dialogs the program asks the user with.
#pragma once

#include "SysUtils.h"

// Asks for a directory with the standard directory dialog, opened in
// Directory. Returns true and the chosen one in Directory on OK, false and
// Directory as it was on Cancel.
bool SelectDirectory(const String &Caption, String &Directory);

// Tells whether the toolkit has a display to show boxes and dialogs on: one
// named by the environment, or a platform chosen by QT_QPA_PLATFORM.
bool DisplayAvailable();

// The standard dialogs the program asks the user with, and its message and
// error boxes.
#pragma once

#include <functional>

#include "MessageBoxFlags.h"
#include "SysUtils.h"

// One message box as it is shown.
struct TMessageBoxRequest {
  String Text;
  String Caption;
  unsigned Flags;
};

// Answers message boxes in place of the real ones (tests); returns the button.
using TMessageBoxHandler = std::function<int(const TMessageBoxRequest &)>;

// Shows the real modal box over the active window, or the main form when it is
// on screen, and returns the button that closed it; Application->MessageBox
// comes here unless a handler answers.
int ShowMessageBox(const TMessageBoxRequest &Request);

class QWidget;

// Gives the keyboard back to the window behind one of ours that is closing,
// while that one still has it: once it is gone the X server refuses a request
// as old as the closing key, and without a window manager the keyboard would
// go nowhere. Does nothing when another program has the keyboard.
void HandKeyboardBack(QWidget *closing);

// Adds the full stop that the error box puts after a message.
String ErrorBoxText(const String &message);

// Asks for a directory with the standard directory dialog, opened in
// Directory. Returns true and the chosen one in Directory on OK, false and
// Directory as it was on Cancel.
bool SelectDirectory(const String &Caption, String &Directory);

// Asks for a file's name with the standard file dialog, to save to or to
// open, opened in InitialDir with FileName as the name proposed. Filter is
// e.g. "Рисунок PNG (*.png)"; DefaultExt is added to a name typed without
// one. Returns true and the chosen name in FileName on OK, false on Cancel.
bool PromptForFileName(String &FileName, const String &Filter, const String &DefaultExt,
                       const String &Title, const String &InitialDir, bool SaveDialog);

// Tells whether the toolkit has a display to show boxes and dialogs on: one
// named by the environment, or a platform chosen by QT_QPA_PLATFORM.
bool DisplayAvailable();

// The standard dialogs the program asks the user with, and its message and
// error boxes.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "MessageBoxFlags.h"
#include "SysUtils.h"

// One message box as it is shown.
struct TMessageBoxRequest {
  String Text;
  String Caption;
  unsigned Flags = MB_OK; // the icon, and the buttons unless they are named
  // The buttons by name, left to right; empty for the buttons of Flags.
  std::vector<String> Buttons;
  // The places in Buttons of the one Enter presses and of the one Esc and the
  // window's close press.
  int DefaultButton = 0, EscapeButton = 0;
};

// Answers message boxes in place of the real ones (tests); returns the button
// as the real box would.
using TMessageBoxHandler = std::function<int(const TMessageBoxRequest &)>;

// Shows the real modal box over the active window, or the main form when it is
// on screen; returns the answer of the Flags' button that closed it, or the
// place of the named one. Application->MessageBox comes here unless a handler
// answers.
int ShowMessageBox(const TMessageBoxRequest &Request);

// The names of a box's three buttons, left to right.
using TChoiceButtons = std::array<String, 3>;

// Asks with a box of three named buttons and the icon of Icon (an MB_ICON
// flag): Enter presses DefaultButton, Esc and the window's close EscapeButton.
// Returns the place (0 to 2) of the button chosen.
int ChoiceBox(const String &Text, const String &Caption, unsigned Icon,
              const TChoiceButtons &Buttons, int DefaultButton, int EscapeButton);

class QWidget;

// Gives the keyboard back to the window behind one of ours that is closing,
// while that one still has it: once it is gone the X server refuses a request
// as old as the closing key, and without a window manager the keyboard would
// go nowhere. Does nothing when another program has the keyboard.
void HandKeyboardBack(QWidget *closing);

// Adds the full stop that the error box puts after a message.
String ErrorBoxText(const String &message);

// Asks for a directory with the standard directory dialog, opened in
// Directory, which shows the files named FileName in the directories too; OK
// on such a file chooses its directory. Returns true and the chosen one in
// Directory on OK, false and Directory as it was on Cancel.
bool SelectDirectory(const String &Caption, String &Directory, const String &FileName = "");

// Asks for a file's name with the standard file dialog, to save to or to
// open, opened in InitialDir with FileName as the name proposed. Filter is
// e.g. "Рисунок PNG (*.png)"; DefaultExt is added to a name typed without
// one. Returns true and the chosen name in FileName on OK, false on Cancel.
bool PromptForFileName(String &FileName, const String &Filter, const String &DefaultExt,
                       const String &Title, const String &InitialDir, bool SaveDialog);

// Tells whether the toolkit has a display to show boxes and dialogs on: one
// named by the environment, or a platform chosen by QT_QPA_PLATFORM.
bool DisplayAvailable();

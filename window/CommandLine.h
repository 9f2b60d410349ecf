// plastedit's command line: read before the window toolkit starts, so that
// --help and --version need no display; a directory, given or asked for, is
// entered before the window is made, so that the window works on its
// plast.bdf exactly as if the program had been started there.
#pragma once

#include <optional>
#include <string>

// What the command line asks plastedit to do.
struct EditorCommandLine {
  enum Kind { OpenEditor, ShowText, UsageError };
  Kind Action = OpenEditor;
  std::string Text;      // the help or version text, or the usage error
  std::optional<std::string> Argument; // DIR or DIR/plast.bdf as given
  bool AskDirectory = false;
};

// Reads plastedit's arguments, GNU style.
EditorCommandLine ParseEditorCommandLine(int argc, char **argv);

// Returns the directory whose plast.bdf an argument names: an existing
// directory, or the directory of a plast.bdf in one; empty for anything else.
std::string DirectoryOfArgument(const std::string &argument);

// The key under which the directory last chosen in the dialog is kept.
inline constexpr const char *LastDirectorySetting = "LastDirectory";

// Enters the directory the editor is to work in: the argument's, or, with
// --ask-directory and no argument, one the user chooses in the directory
// dialog, which starts in the last one chosen. Returns -1 to go on to the
// window, or the exit status to end with: 0 on Cancel, 2 after the error box
// of an argument that names no table's directory, 1 when the directory
// cannot be entered.
int EnterTableDirectory(const EditorCommandLine &line);

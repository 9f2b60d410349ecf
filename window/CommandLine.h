// plastedit's command line, read before the window toolkit starts, so that
// --help and --version need no display.
#pragma once

#include <string>

// What the command line asks plastedit to do.
struct EditorCommandLine {
  enum Kind { OpenEditor, ShowText, UsageError };
  Kind Action = OpenEditor;
  std::string Text; // the help or version text, or the usage error
};

// Reads plastedit's arguments, GNU style.
EditorCommandLine ParseEditorCommandLine(int argc, char **argv);

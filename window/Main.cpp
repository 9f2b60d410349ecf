// The program's entry: read the command line, enter the table's directory,
// start the toolkit, create the window, run it.
#include <iostream>

#include "CommandLine.h"
#include "ExitStatus.h"
#include "FormNas.h"
#include "Forms.h"

// ShowException takes an Exception, so anything else that was thrown is replaced by one first.
// Both paths then return ExitFailure through ExitCode.
int WinMain(void *, void *, char *, int) {
  try {
    Application->Initialize();
    Application->CreateForm(FormNas);
    Application->Run();
  } catch (const Exception &E) {
    Application->ShowException(E);
    ExitCode = ExitFailure;
  } catch (...) {
    // The throw and catch here only produce an Exception object to hand to ShowException.
    try {
      throw Exception("");
    } catch (const Exception &E) {
      Application->ShowException(E);
    }
    ExitCode = ExitFailure;
  }
  return ExitCode;
}

int main(int argc, char **argv) {
  const EditorCommandLine line = ParseEditorCommandLine(argc, argv);
  switch (line.Action) {
  case EditorCommandLine::ShowText:
    std::cout << line.Text;
    return ExitSuccess;
  case EditorCommandLine::UsageError:
    std::cerr << line.Text;
    return ExitUsage;
  case EditorCommandLine::OpenEditor:
    break;
  }
  // A status of zero or more ends the program with that exit code; a negative one lets the window
  // open.
  if (const int status = EnterTableDirectory(line); status >= 0)
    return status;
  return WinMain(nullptr, nullptr, nullptr, 0);
}

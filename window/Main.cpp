// The program's entry: start the toolkit, create the window, run it.
#include "FormNas.h"

int WinMain(void *, void *, char *, int) {
  try {
    Application->Initialize();
    Application->CreateForm(FormNas);
    Application->Run();
  } catch (const Exception &E) {
    Application->ShowException(E);
    ExitCode = 1;
  } catch (...) {
    try {
      throw Exception("");
    } catch (const Exception &E) {
      Application->ShowException(E);
    }
    ExitCode = 1;
  }
  return ExitCode;
}

int main() { return WinMain(nullptr, nullptr, nullptr, 0); }

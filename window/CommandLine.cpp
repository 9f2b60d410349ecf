/*
 * Parses plastedit's arguments into a plain record and, as a separate step, moves the process into
 * the table's directory. Parsing opens no window, so help, version and usage errors can be
 * answered without a display; only the second step may start the toolkit, for its dialog or an
 * error box. The two share nothing but the record, whose Argument outranks AskDirectory when both
 * are set.
 */
#include "CommandLine.h"

#include <cerrno>
#include <getopt.h>
#include <iostream>
#include <unistd.h>

#include "Dialogs.h"
#include "ExitStatus.h"
#include "FluidFile.h"
#include "Forms.h"
#include "PrintableText.h"
#include "Settings.h"
#include "Version.h"

namespace {

constexpr const char *HelpText =
    "Использование: plastedit [--ask-directory] [КАТАЛОГ | КАТАЛОГ/plast.bdf]\n"
    "Редактор таблицы теплофизических свойств пластовых флюидов: работает\n"
    "с файлом plast.bdf каталога КАТАЛОГ, а без него — текущего каталога.\n"
    "\n"
    "  --ask-directory  без аргумента сначала спросить каталог таблицы\n"
    "  --help           показать эту справку и выйти\n"
    "  --version        показать версию и выйти\n";

// Values from 256 up lie above every character, so they cannot be taken for the '?' or ':' that
// getopt_long returns for a bad argument.
enum LongOnly { AskDirectoryOption = 256, HelpOption, VersionOption };

constexpr option Options[] = {
    {"ask-directory", no_argument, nullptr, AskDirectoryOption},
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

EditorCommandLine Usage(const std::string &message) {
  EditorCommandLine line;
  line.Action = EditorCommandLine::UsageError;
  line.Text = "plastedit: " + message + "\nСправка: plastedit --help\n";
  return line;
}

// Tells the user on the terminal, and in the error box where there is a
// display to show it on.
void ShowError(const String &message) {
  std::cerr << "plastedit: " << message << '\n';
  if (!DisplayAvailable())
    return;
  Application->Initialize();
  Application->ShowException(Exception(message));
}

} // namespace

EditorCommandLine ParseEditorCommandLine(int argc, char **argv) {
  EditorCommandLine line;
  // Zero, not one, makes the GNU getopt drop its scanning state, so a second call in the same
  // process does not resume inside the first argv.
  optind = 0; // start getopt afresh
  opterr = 0; // its messages are ours
  for (int c; (c = ::getopt_long(argc, argv, ":", Options, nullptr)) != -1;) {
    switch (c) {
    case AskDirectoryOption:
      line.AskDirectory = true;
      break;
    case HelpOption:
      line.Action = EditorCommandLine::ShowText;
      line.Text = HelpText;
      return line;
    case VersionOption:
      line.Action = EditorCommandLine::ShowText;
      line.Text = std::string("plastedit ") + PlasteditVersion + "\n";
      return line;
    default:
      // optopt holds the letter of an unknown short option, so -x is named «-x»; for an unknown
      // long option it is 0, and the word just scanned is named instead.
      return Usage("неизвестный параметр «" +
                   PrintableText(optopt != 0 ? "-" + std::string(1, static_cast<char>(optopt))
                                             : std::string(argv[optind - 1])) +
                   "»");
    }
  }
  // GNU getopt has moved the operands behind the options by now, so a directory may stand before
  // or after --ask-directory.
  if (optind < argc)
    line.Argument = argv[optind++];
  if (optind < argc)
    return Usage("лишний аргумент «" + PrintableText(argv[optind]) + "»");
  return line;
}

std::string DirectoryOfArgument(const std::string &argument) {
  return TableDirectoryOf(argument);
}

int EnterTableDirectory(const EditorCommandLine &line) {
  std::string directory;
  if (line.Argument) {
    directory = DirectoryOfArgument(*line.Argument);
    if (directory.empty()) {
      ShowError(NoTableLocation(*line.Argument).Message());
      return ExitUsage;
    }
  } else if (line.AskDirectory) {
    Application->Initialize();
    directory = ReadSetting(LastDirectorySetting);
    if (!SelectDirectory("Каталог таблицы " + String(DataFileName), directory, DataFileName))
      return ExitSuccess;
    // Kept before the directory is entered, so the choice is remembered even if chdir fails.
    WriteSetting(LastDirectorySetting, directory);
  } else {
    return -1;
  }
  if (::chdir(directory.c_str()) != 0) {
    ShowError("Не удалось перейти в каталог " + PrintableText(directory) + ": " +
              SystemErrorText(errno));
    return ExitFailure;
  }
  return -1;
}

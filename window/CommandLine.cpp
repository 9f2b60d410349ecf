#include "CommandLine.h"

#include <getopt.h>

#include "Version.h"

namespace {

constexpr const char *HelpText =
    "Использование: plastedit\n"
    "Редактор таблицы теплофизических свойств пластовых флюидов: работает\n"
    "с файлом plast.bdf текущего каталога.\n"
    "\n"
    "  --help     показать эту справку и выйти\n"
    "  --version  показать версию и выйти\n";

enum LongOnly { HelpOption = 256, VersionOption };

constexpr option Options[] = {
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

EditorCommandLine Usage(const std::string &message) {
  return {EditorCommandLine::UsageError, "plastedit: " + message + "\nСправка: plastedit --help\n"};
}

} // namespace

EditorCommandLine ParseEditorCommandLine(int argc, char **argv) {
  optind = 0; // start getopt afresh
  opterr = 0; // its messages are ours
  for (int c; (c = ::getopt_long(argc, argv, ":", Options, nullptr)) != -1;) {
    switch (c) {
    case HelpOption:
      return {EditorCommandLine::ShowText, HelpText};
    case VersionOption:
      return {EditorCommandLine::ShowText, std::string("plastedit ") + PlasteditVersion + "\n"};
    default:
      return Usage("неизвестный параметр «" +
                   (optopt != 0 ? "-" + std::string(1, static_cast<char>(optopt))
                                : std::string(argv[optind - 1])) +
                   "»");
    }
  }
  if (optind < argc)
    return Usage("лишний аргумент «" + std::string(argv[optind]) + "»");
  return {};
}

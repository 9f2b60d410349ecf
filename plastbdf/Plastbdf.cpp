/*
 * Picks a command by the first argument and parses the rest with getopt_long against that
 * command's own option table. The result is a Parsed value that carries either an exit status,
 * which ends the run, or the settings and operands to pass on. The number of operands is checked
 * next, then the code page converter, and only then does the command run. A first argument with a
 * leading dash is parsed as options without a command, which serves help and version.
 */
#include "Plastbdf.h"

#include <getopt.h>
#include <ostream>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "ExitStatus.h"
#include "FluidError.h"
#include "PrintableText.h"
#include "Version.h"
#include "Windows1251.h"

namespace {

// Written by hand, not derived from the option tables or the exit statuses: a change to either has
// to be repeated here.
constexpr const char *HelpText =
    "Использование: plastbdf check [-r] [--notes] ПУТЬ...\n"
    "       plastbdf export [--separator ;|,|tab] [--decimal-comma] [--bom] ПУТЬ\n"
    "       plastbdf import [--allow-empty] CSV ПУТЬ\n"
    "Проверяет таблицы plast.bdf, выводит таблицу в CSV и загружает её из CSV\n"
    "так же, как это делает редактор plastedit.\n"
    "ПУТЬ — файл plast.bdf или каталог, в котором он лежит.\n"
    "\n"
    "check    проверяет каждую запись каждой таблицы и выводит каждую ошибку\n"
    "         строкой ПУТЬ:СТРОКА:ПОЗИЦИЯ: СООБЩЕНИЕ\n"
    "  -r, --recursive  искать таблицы и во вложенных каталогах\n"
    "  --notes          выводить и примечания: значения записи, которые плохо\n"
    "                   согласуются между собой, строкой ПУТЬ:СТРОКА:ПОЗИЦИЯ:\n"
    "                   примечание: ТЕКСТ; код выхода от них не меняется\n"
    "export   выводит таблицу в CSV (UTF-8) на стандартный вывод\n"
    "  --separator=;|,|tab  разделитель полей\n"
    "  --decimal-comma      дробная часть чисел после запятой\n"
    "  --bom                метка порядка байтов в начале текста\n"
    "         По умолчанию «;» и запятая, если в языковых настройках дробная\n"
    "         часть отделяется запятой, иначе «,» и точка.\n"
    "import   проверяет записи файла CSV и, если все верны, заменяет ими таблицу;\n"
    "         прежняя таблица сохраняется в plast.bdf.bak. ПУТЬ — каталог или\n"
    "         файл plast.bdf в существующем каталоге\n"
    "  --allow-empty  принять CSV без записей и очистить таблицу\n"
    "\n"
    "  -h, --help  показать эту справку и выйти\n"
    "  --version   показать версию и выйти\n"
    "\n"
    "Код выхода: 0 — всё верно, 1 — есть ошибки в записях или файл не прочитан\n"
    "или не записан, 2 — неверная командная строка или путь без таблицы.\n";

constexpr const char *SeeHelp = "Справка: plastbdf --help";

// The values begin above every char, so in the one switch of ParseOptions they cannot meet a short
// option's letter or the ':' and '?' that getopt_long returns.
enum LongOnly {
  HelpOption = 256,
  VersionOption,
  SeparatorOption,
  DecimalCommaOption,
  BomOption,
  AllowEmptyOption,
  NotesOption
};

// Every command converts texts: without the code page converter the tables
// cannot be judged at all, which is no table's fault.
int ConverterMissing(std::ostream &err) {
  // Zero lets the caller go on; anything else is the exit status to return, which is why callers
  // test the result as a condition.
  const int error = CodePageConverterError();
  if (error == 0)
    return 0;
  Complain(err, SystemFailure(FluidErrorKind::ConverterUnavailable, "", error).Message());
  return ExitFailure;
}

int UsageError(std::ostream &err, const std::string &message) {
  Complain(err, message);
  err << SeeHelp << '\n';
  return ExitUsage;
}

// What one command's options and operands came to.
struct Parsed {
  // Callers test for >= 0, so the success of --help stops the command just as a usage error does;
  // -1 alone lets it run.
  int Status = -1; // the exit status when the command is not to run
  bool Recursive = false;
  bool AllowEmpty = false;
  bool Notes = false;
  ExportFormat Format;
  std::vector<std::string> Operands;
};

// Parses a command's own arguments with getopt_long, the GNU way: options
// and operands in any order, "--" ends the options.
Parsed ParseOptions(const std::string &command, std::span<const std::string> args,
                    const char *shortOptions, const option *longOptions, std::ostream &out,
                    std::ostream &err) {
  Parsed parsed;
  // The locale gives the starting values and each option replaces one of them. Under a comma
  // locale, --separator=, alone leaves ',' as both separator and decimal mark; AppendCsvRow then
  // quotes every number with a fraction.
  parsed.Format = LocaleExportFormat();
  const std::string of = command.empty() ? "" : " команды " + command;
  std::string name = "plastbdf" + (command.empty() ? "" : " " + command);
  // getopt_long wants writable, null-terminated strings and reorders the pointers to them, so it
  // gets copies. The vector is complete before its addresses are taken and must not grow
  // afterwards, as argv and optarg point into it.
  std::vector<std::string> copies(args.begin(), args.end());
  std::vector<char *> argv{name.data()};
  for (std::string &arg : copies)
    argv.push_back(arg.data());
  // The closing null is left out of argc, as in main: "check -r dir" gives the name, "-r" and
  // "dir", so argc is 3.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;
  optind = 0; // start getopt afresh
  opterr = 0; // its messages are ours
  for (int c; (c = ::getopt_long(argc, argv.data(), shortOptions, longOptions, nullptr)) != -1;) {
    const std::string current =
        optind > 0 && optind <= argc ? argv[static_cast<std::size_t>(optind - 1)] : "";
    switch (c) {
    case 'r':
      parsed.Recursive = true;
      break;
    case NotesOption:
      parsed.Notes = true;
      break;
    case 'h':
    case HelpOption:
      out << HelpText;
      parsed.Status = ExitSuccess;
      return parsed;
    case VersionOption:
      out << "plastbdf (plastedit) " << PlasteditVersion << '\n';
      parsed.Status = ExitSuccess;
      return parsed;
    case SeparatorOption: {
      // Never null here, since the option table demands a value. The whole value is compared, so
      // ";;" is refused, and so is a literal tab character, for which the word "tab" stands.
      const std::string_view value = optarg;
      if (value == ";" || value == ",")
        parsed.Format.Separator = value.front();
      else if (value == "tab")
        parsed.Format.Separator = '\t';
      else {
        parsed.Status = UsageError(err, "разделитель может быть «;», «,» или «tab», но не «" +
                                            PrintableText(value) + "»");
        return parsed;
      }
      break;
    }
    case DecimalCommaOption:
      parsed.Format.DecimalMark = ',';
      break;
    case BomOption:
      parsed.Format.Bom = true;
      break;
    case AllowEmptyOption:
      parsed.AllowEmpty = true;
      break;
    // The colon that begins each shortOptions string makes a missing value arrive as ':' instead
    // of '?'. Only --separator takes a value, so this is "export --separator" with nothing after
    // it.
    case ':':
      parsed.Status =
          UsageError(err, "у параметра «" + PrintableText(current) + "»" + of + " нет значения");
      return parsed;
    default: {
      const std::string option =
          optopt != 0 ? "-" + std::string(1, static_cast<char>(optopt)) : current;
      parsed.Status = UsageError(err, "неизвестный параметр «" + PrintableText(option) + "»" + of);
      return parsed;
    }
    }
  }
  // By now getopt_long has moved the operands behind the options, unless POSIXLY_CORRECT is set:
  // "export dir --bom" has become the name, "--bom", "dir", with optind at 2.
  for (int i = optind; i < argc; ++i)
    parsed.Operands.emplace_back(argv[static_cast<std::size_t>(i)]);
  return parsed;
}

constexpr option CommonOptions[] = {
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

// With a null flag getopt_long returns the last member, so --recursive reaches the same case as
// -r. The entry of nulls ends the table and has to stay last.
constexpr option CheckOptions[] = {
    {"recursive", no_argument, nullptr, 'r'},
    {"notes", no_argument, nullptr, NotesOption},
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

constexpr option ImportOptions[] = {
    {"allow-empty", no_argument, nullptr, AllowEmptyOption},
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

constexpr option ExportOptions[] = {
    {"separator", required_argument, nullptr, SeparatorOption},
    {"decimal-comma", no_argument, nullptr, DecimalCommaOption},
    {"bom", no_argument, nullptr, BomOption},
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

} // namespace

void Complain(std::ostream &err, const std::string &message) {
  err << "plastbdf: " << message << '\n';
}

int RunPlastbdf(std::span<const std::string> args, std::ostream &out, std::ostream &err) {
  if (args.empty())
    return UsageError(err, "не указана команда: check, export или import");
  // The test for no arguments comes first because front() and subspan(1) both need at least one.
  const std::string &command = args.front();
  const std::span<const std::string> rest = args.subspan(1);
  if (command == "check") {
    Parsed parsed = ParseOptions(command, rest, ":rh", CheckOptions, out, err);
    if (parsed.Status >= 0)
      return parsed.Status;
    if (parsed.Operands.empty())
      return UsageError(err, "не указан ни один ПУТЬ");
    // Comes after parsing, so that --help, --version and usage errors are answered even without a
    // converter.
    if (const int status = ConverterMissing(err))
      return status;
    return RunCheck(parsed.Operands, parsed.Recursive, out, err, parsed.Notes);
  }
  if (command == "export") {
    Parsed parsed = ParseOptions(command, rest, ":h", ExportOptions, out, err);
    if (parsed.Status >= 0)
      return parsed.Status;
    if (parsed.Operands.size() != 1)
      return UsageError(err, "команде export нужен один ПУТЬ");
    if (const int status = ConverterMissing(err))
      return status;
    return RunExport(parsed.Operands.front(), parsed.Format, out, err);
  }
  if (command == "import") {
    Parsed parsed = ParseOptions(command, rest, ":h", ImportOptions, out, err);
    if (parsed.Status >= 0)
      return parsed.Status;
    if (parsed.Operands.size() != 2)
      return UsageError(err, "команде import нужны CSV и ПУТЬ");
    if (const int status = ConverterMissing(err))
      return status;
    return RunImport(parsed.Operands[0], parsed.Operands[1], parsed.AllowEmpty, out, err);
  }
  if (!command.starts_with("-"))
    return UsageError(err, "неизвестная команда «" + PrintableText(command) + "»");
  // All of args is parsed, not rest, because the first argument is itself an option here;
  // ParseOptions supplies its own program name.
  Parsed parsed = ParseOptions("", args, ":h", CommonOptions, out, err);
  if (parsed.Status >= 0)
    return parsed.Status;
  // Each of the common options ends the run above, so only something like a lone "--" or "-" gets
  // this far.
  return UsageError(err, "не указана команда: check, export или import");
}

// plastbdf's own options and its usage errors.
#include <gtest/gtest.h>

#include <cerrno>

#include "IconvFailure.h"
#include "Records.h"
#include "Runs.h"
#include "TestFiles.h"
#include "Version.h"

namespace {

// Runs the tool through Plastbdf with a list of arguments and compares the exit status and the two
// texts, Out and Err, that come back. Help and version go to Out with status 0. A usage error
// leaves Out empty, puts its message and a pointer to the help in Err and gives status 2, while a
// code page converter that cannot be opened gives status 1. Tests that need tables write them into
// a temporary directory of their own, so they share no files.
TEST(CommandLine, HelpAndVersion) {
  // Help wins over whatever else is wrong with the line: "check --help" has no path and "import -h
  // a.csv" lacks its second operand, yet both succeed. "-rh" shows that short options may be
  // joined in one word.
  for (const std::vector<std::string> &args : {std::vector<std::string>{"--help"},
                                               {"check", "--help"},
                                               {"export", "x", "--help"},
                                               {"import", "--help"},
                                               {"-h"},
                                               {"check", "-h"},
                                               {"check", "-rh", "x"},
                                               {"export", "x", "-h"},
                                               {"import", "-h", "a.csv"}}) {
    const Outcome run = Plastbdf(args);
    EXPECT_EQ(run.Status, 0) << args.back();
    EXPECT_EQ(run.Out, Plastbdf({"--help"}).Out) << args.back();
    // With a start position of 0, rfind can match only at the very beginning, so this is a test
    // for a prefix.
    EXPECT_EQ(run.Out.rfind("Использование: plastbdf check [-r] [--notes] ПУТЬ...\n", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find("  -h, --help  показать эту справку и выйти\n"), std::string::npos);
    EXPECT_EQ(run.Err, "");
  }
  const Outcome version = Plastbdf({"--version"});
  EXPECT_EQ(version.Out, std::string("plastbdf (plastedit) ") + PlasteditVersion + "\n");
  EXPECT_EQ(version.Status, 0);
}

TEST(CommandLine, UsageErrorsAreStatusTwo) {
  const std::string help = "Справка: plastbdf --help\n";
  struct Case {
    std::vector<std::string> Args;
    // The first line of the message only; the pointer to the help is the same for all cases and is
    // added in the comparison.
    std::string Err;
  } cases[] = {
      {{}, "plastbdf: не указана команда: check, export или import\n"},
      {{"--frobnicate"}, "plastbdf: неизвестный параметр «--frobnicate»\n"},
      {{"verify", "x"}, "plastbdf: неизвестная команда «verify»\n"},
      {{"check"}, "plastbdf: не указан ни один ПУТЬ\n"},
      {{"check", "-x", "dir"}, "plastbdf: неизвестный параметр «-x» команды check\n"},
      {{"check", "--bom", "dir"}, "plastbdf: неизвестный параметр «--bom» команды check\n"},
      {{"export"}, "plastbdf: команде export нужен один ПУТЬ\n"},
      {{"export", "a", "b"}, "plastbdf: команде export нужен один ПУТЬ\n"},
      {{"export", "--separator"},
       "plastbdf: у параметра «--separator» команды export нет значения\n"},
      {{"export", "--separator=|", "a"},
       "plastbdf: разделитель может быть «;», «,» или «tab», но не «|»\n"},
      {{"import", "a.csv"}, "plastbdf: команде import нужны CSV и ПУТЬ\n"},
      {{"import", "-r", "a.csv", "b"}, "plastbdf: неизвестный параметр «-r» команды import\n"},
  };
  for (const Case &c : cases) {
    const Outcome run = Plastbdf(c.Args);
    EXPECT_EQ(run.Status, 2) << c.Err;
    EXPECT_EQ(run.Err, c.Err + help);
    EXPECT_EQ(run.Out, "");
  }
}

TEST(CommandLine, OptionsAnywhereAndAfterTheirEnd) {
  TempDir dir;
  WriteBytes(dir / "plast.bdf", GoodFile(1));
  WriteBytes(dir / "-r", GoodFile(2)); // a file whose name looks like an option
  const Outcome later = Plastbdf({"export", dir / "plast.bdf", "--separator", ";"});
  EXPECT_EQ(later.Status, 0);
  // Adding 2 to the position of the first CR LF keeps the line end in the piece compared, as the
  // expected header has it too.
  EXPECT_EQ(later.Out.substr(0, later.Out.find("\r\n") + 2), QuotedSemicolonHeader);

  const Outcome ended = Plastbdf({"check", "--", dir / "-r"});
  EXPECT_EQ(ended.Status, 0);
  // The count of 2 comes from GoodFile(2), so it was this file that was read and not the
  // one-record plast.bdf beside it.
  EXPECT_EQ(ended.Err, "Итого: 1 файл, 2 записи, с ошибками 0 записей\n");
}

// Without the C library's code page converter no text can be judged: that
// is told as what it is, never as a fault of the tables.
TEST(CommandLine, ConverterThatCannotBeOpenedIsToldAsSuch) {
  TempDir dir;
  WriteBytes(dir / "plast.bdf", GoodFile(2));
  // Exported while the converter still works, so that import below is given a good CSV and can
  // fail for no other reason.
  const std::string csv = Plastbdf({"export", dir.Path()}).Out;
  WriteBytes(dir / "table.csv", csv);
  struct Case {
    int Error;
    std::string Reason;
  } reasons[] = {{EINVAL, "в системе нет такого преобразования"},
                 {EMFILE, "открыто слишком много файлов"}};
  for (const Case &reason : reasons) {
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"check", dir.Path()},
          {"export", dir.Path()},
          {"import", dir / "table.csv", dir.Path()}}) {
      Outcome run;
      {
        // The failure lasts only to the end of this block; run is declared outside it so that the
        // result outlives the failure.
        ScopedIconvFailure failure(reason.Error);
        run = Plastbdf(args);
      }
      EXPECT_EQ(run.Status, 1) << args[0];
      EXPECT_EQ(run.Out, "") << args[0];
      EXPECT_EQ(run.Err, "plastbdf: Не удалось открыть преобразование кодировки Windows-1251 "
                         "библиотеки C: " + reason.Reason + "\n")
          << args[0];
    }
  }
  // Two of the failed runs were imports into this table, and neither may have changed it.
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), GoodFile(2));
  // And once it opens again, everything is as before.
  EXPECT_EQ(Plastbdf({"check", dir.Path()}).Status, 0);
}

} // namespace

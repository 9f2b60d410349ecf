// plastbdf export: the CSV of a table, byte for byte.
#include <gtest/gtest.h>

#include "Records.h"
#include "Runs.h"
#include "TestFiles.h"

namespace {

// Writes tables into a temporary directory, runs export on them and compares the CSV with texts
// spelled out in full. The expected headers and rows come in two styles, comma with decimal point
// and semicolon with decimal comma; options or the locale in LC_ALL choose between them. A table
// that cannot be read whole must give an error and no CSV at all.
const std::string PointHeader =
    "Предприятие,Месторождение,Пласт,\"Tpl, С\",\"Pnas, атм\",\"GN, куб.м/куб.м\","
    "\"PCY, кг/куб.м\",\"PPY, кг/куб.м\",\"MunCY, мПа*с\",\"Mun50, мПа*с\","
    "\"MunPY, мПа*с\",\"Pv, кг/куб.м\",\"Pg, кг/куб.м\",\"Ym, %\",\"Ya, %\"\r\n";

// Separated by semicolons in spite of its name: it heads the rows whose numbers have a decimal
// comma.
const std::string &CommaHeader = QuotedSemicolonHeader;

// Writes a table of the worked example and one record with quotes, blanks
// and separators in its texts.
std::string WriteSample(const TempDir &dir) {
  std::vector<std::string> lines = {WorkedExampleLine, WorkedExampleLine};
  // Columns count from 1, and texts are converted first because the table holds Windows-1251
  // bytes.
  lines[1] = WithField(lines[1], 1, Cp1251("ООО \"Юг\""));
  lines[1] = WithField(lines[1], 2, Cp1251("Южное; Северное"));
  // Columns 3 and 4 tell texts from numbers: the name "1,2" must come out unchanged in both
  // styles, while 1e1 is a number and comes out as 10.
  lines[1] = WithField(lines[1], 3, "1,2");
  lines[1] = WithField(lines[1], 4, "1e1");
  WriteBytes(dir / "plast.bdf", JoinLines(lines));
  return dir / "plast.bdf";
}

TEST(Export, FormatsByOptionAndLocale) {
  TempDir dir;
  const std::string path = WriteSample(dir);
  // The eighth value is blank in the table and stays an empty field, hence the two separators in a
  // row; it must not turn into 0.
  const std::string pointRows =
      "Запад,Восточное,БВ8,85.5,120,65.3,850.5,,12.5,6.2,3.1,1010,1.25,82.4,3.5\r\n"
      "\"ООО \"\"Юг\"\"\",\"Южное; Северное\",\"1,2\",10,120,65.3,850.5,,12.5,6.2,3.1,1010,"
      "1.25,82.4,3.5\r\n";
  // Every field that holds a comma is quoted, so that a spreadsheet told to
  // split at tabs, commas and semicolons alike keeps each one whole.
  const std::string commaRows =
      "Запад;Восточное;БВ8;\"85,5\";120;\"65,3\";\"850,5\";;\"12,5\";\"6,2\";\"3,1\";1010;"
      "\"1,25\";\"82,4\";\"3,5\"\r\n"
      "\"ООО \"\"Юг\"\"\";\"Южное; Северное\";\"1,2\";10;120;\"65,3\";\"850,5\";;\"12,5\";"
      "\"6,2\";\"3,1\";1010;\"1,25\";\"82,4\";\"3,5\"\r\n";
  struct Case {
    const char *Name;
    const char *Locale;
    std::vector<std::string> Options;
    std::string Expected;
  } cases[] = {
      {"C locale", "C", {}, PointHeader + pointRows},
      {"a comma separator, explicitly", "C", {"--separator=,"}, PointHeader + pointRows},
      {"semicolon and decimal comma",
       "C",
       {"--separator", ";", "--decimal-comma"},
       CommaHeader + commaRows},
      {"with a byte order mark",
       "C",
       {"--bom", "--separator=;", "--decimal-comma"},
       "\xEF\xBB\xBF" + CommaHeader + commaRows},
      {"a Russian locale", "ru_RU.UTF-8", {}, CommaHeader + commaRows},
  };
  for (const Case &c : cases) {
    // LC_ALL overrides the other locale variables, so the settings of whoever runs the tests do
    // not matter.
    ScopedEnv locale("LC_ALL", c.Locale);
    // Setting an absent locale fails and leaves the C style, which would look like a fault of
    // export. It is therefore probed first and reported under its own name; "C" is there on every
    // system.
    if (std::string(c.Locale) != "C" && !ScopedLocale(c.Locale).Ok()) {
      ADD_FAILURE() << "locale " << c.Locale << " is not generated; tools/install-deps makes it";
      continue;
    }
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    args.push_back(path);
    const Outcome run = Plastbdf(args);
    EXPECT_EQ(run.Out, c.Expected) << c.Name;
    EXPECT_EQ(run.Err, "") << c.Name;
    EXPECT_EQ(run.Status, 0) << c.Name;
  }
}

// A table of zero bytes is a valid one without records: only the header is written and the status
// is 0. Headers that hold a comma stay quoted though the separator is a tab.
TEST(Export, TabSeparatorAndAnEmptyTable) {
  TempDir dir;
  WriteBytes(dir / "plast.bdf", "");
  ScopedEnv locale("LC_ALL", "C");
  const Outcome run = Plastbdf({"export", "--separator", "tab", dir.Path()});
  EXPECT_EQ(run.Out,
            "Предприятие\tМесторождение\tПласт\t\"Tpl, С\"\t\"Pnas, атм\"\t\"GN, куб.м/куб.м\"\t"
            "\"PCY, кг/куб.м\"\t\"PPY, кг/куб.м\"\t\"MunCY, мПа*с\"\t\"Mun50, мПа*с\"\t"
            "\"MunPY, мПа*с\"\t\"Pv, кг/куб.м\"\t\"Pg, кг/куб.м\"\t\"Ym, %\"\t\"Ya, %\"\r\n");
  EXPECT_EQ(run.Status, 0);
}

// The first case has a good record before the short line, and still nothing of it may reach Out: a
// partial CSV could be taken for the whole table.
TEST(Export, RefusesWhatItCannotWriteWhole) {
  TempDir dir;
  struct Case {
    const char *Name;
    std::string Bytes;
    std::string Err; // "@" stands for the file's path
    int Status;
  } cases[] = {
      {"a short line", WorkedExampleLine + "\r\nshort",
       "@:2:1: Файл @ прочитан не до конца: в строке 2 только 5 знаков, а нужно не меньше 148\n",
       1},
      {"a byte the code page lacks", WithField(WorkedExampleLine, 2, "\x98"),
       "@:1:27: В названии есть знак, которого нет в кодировке Windows-1251. [Месторождение]\n", 1},
  };
  for (const Case &c : cases) {
    WriteBytes(dir / "plast.bdf", c.Bytes);
    const Outcome run = Plastbdf({"export", dir / "plast.bdf"});
    // The mark may occur more than once; the first message names the path both in front and in its
    // text.
    const std::string expected = WithPath(c.Err, dir / "plast.bdf");
    EXPECT_EQ(run.Out, "") << c.Name;
    EXPECT_EQ(run.Err, expected) << c.Name;
    EXPECT_EQ(run.Status, c.Status) << c.Name;
  }
  // A missing table counts as a usage error, status 2, while a table that is there but cannot be
  // exported gives 1. In these sums "/" binds tighter than "+", so the path is put together first.
  const Outcome none = Plastbdf({"export", dir / "nothing"});
  EXPECT_EQ(none.Err, "plastbdf: " + dir / "nothing" + ": нет таблицы plast.bdf\n");
  EXPECT_EQ(none.Status, 2);
}

} // namespace

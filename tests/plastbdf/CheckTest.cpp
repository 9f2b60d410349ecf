// plastbdf check: the exact lines and exit status over broken and failing
// files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "CaseNames.h"
#include "Commands.h"
#include "FluidError.h"
#include "FluidFile.h"
#include "Records.h"
#include "Runs.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

// A table of three good records, changed by a case.
struct CheckCase {
  const char *Name;
  // Gets three good lines to change as it likes and returns the whole content of the file, so a
  // case can also add a final line end or give back no bytes at all.
  std::function<std::string(std::vector<std::string> &lines)> Make; // returns the bytes
  std::string Expected; // stdout, with "@" for the file's path
  int Status;
  std::string Counts; // the last line on stderr
};

// Serves as Make for a case that changes nothing.
std::string Joined(std::vector<std::string> &lines) { return JoinLines(lines); }

const CheckCase kCheckCases[] = {
    {"good records", Joined, "", 0, "Итого: 1 файл, 3 записи, с ошибками 0 записей\n"},
    {"final line end", [](auto &l) { return JoinLines(l) + "\r\n"; }, "", 0,
     "Итого: 1 файл, 3 записи, с ошибками 0 записей\n"},
    {"empty file", [](auto &) { return std::string(); }, "", 0,
     "Итого: 1 файл, 0 записей, с ошибками 0 записей\n"},
    {"missing temperature",
     [](auto &l) {
       // -1.00 stands for a value not entered, so the message asks for the temperature. A value
       // out of range, such as the 400.00 further down, is called wrong instead.
       l[1] = WithField(l[1], 4, "-1.00");
       return JoinLines(l);
     },
     "@:2:69: Введите температуру пласта. [Tpl, С]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"gas factor comes before saturation pressure",
     [](auto &l) {
       // Field 5 lies to the left of field 6, yet field 6 is the one told: the first failure is
       // the first in the order of the checks, not of the columns.
       l[0] = WithField(WithField(l[0], 5, "-1.00"), 6, "-1.00");
       return JoinLines(l);
     },
     "@:1:83: Введите газовый фактор. [GN, куб.м/куб.м]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"viscosity order names the column it focuses",
     [](auto &l) {
       // Fields 9 and 10 are equal and field 11 is not entered. Of the three, the message points
       // at field 10, whose column is 112.
       l[2] = WithField(WithField(WithField(l[2], 9, "5.000"), 10, "5.000"), 11, "-1.000");
       return JoinLines(l);
     },
     "@:3:112: Значение вязкости нефти введено неправильно. [Mun50, мПа*с]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"one line per failing record, the first failure of each",
     [](auto &l) {
       // Record 1 has two bad fields and gets one line, for the temperature; the 1.0 in field 12
       // stays untold until the first is put right. Record 3 gets its own line, so two records are
       // counted.
       l[0] = WithField(WithField(l[0], 4, "400.00"), 12, "1.0");
       l[2] = WithField(l[2], 15, "-3.000");
       return JoinLines(l);
     },
     "@:1:69: Значение температуры в пласте введено неправильно. [Tpl, С]\n"
     "@:3:149: Значение объёмной доли азота введено неправильно. [Ya, %]\n",
     1, "Итого: 1 файл, 3 записи, с ошибками 2 записи\n"},
    {"a value that passes the checks but not the fit test",
     [](auto &l) {
       // One field gives two lines, one for its value and one for the way it is written, but the
       // count is of records and stays at 1.
       l[1] = WithField(l[1], 8, "-1e4"); // PPY below zero is never checked
       return JoinLines(l);
     },
     "@:2:97: Значение плотности нефти в ПУ введено неправильно. [PPY, кг/куб.м]\n"
     "@:2:97: «-1e4» — не число в формате файла; прочитано как -10000 [PPY, кг/куб.м]\n",
     1, "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"the checks of every record come before the fit test",
     [](auto &l) {
       l[0] = WithField(l[0], 11, "-150.0"); // written -150.000, and no check looks at it
       l[1] = WithField(WithField(l[1], 8, "-1e4"), 13, "0.100");
       return JoinLines(l);
     },
     "@:2:135: Значение плотности газа в СУ введено неправильно. [Pg, кг/куб.м]\n"
     "@:1:120: Значение вязкости нефти в ПУ введено неправильно. [MunPY, мПа*с]\n"
     "@:2:97: Значение плотности нефти в ПУ введено неправильно. [PPY, кг/куб.м]\n"
     "@:2:97: «-1e4» — не число в формате файла; прочитано как -10000 [PPY, кг/куб.м]\n",
     1, "Итого: 1 файл, 3 записи, с ошибками 2 записи\n"},
    {"a value out of range and too wide is said once",
     [](auto &l) {
       // The range check and the fit test would both give the same message for this field, so it
       // is printed once. The line about the number's format differs and still follows.
       l[2] = WithField(l[2], 6, "1e10");
       return JoinLines(l);
     },
     "@:3:83: Значение газового фактора введено неправильно. [GN, куб.м/куб.м]\n"
     "@:3:83: «1e10» — не число в формате файла; прочитано как 1e+10 [GN, куб.м/куб.м]\n",
     1, "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"values judged as the file will hold them",
     [](auto &l) {
       // A second decimal draws no line about the number's format, only the one about the rounded
       // value.
       l[0] = WithField(l[0], 7, "700.04"); // rounds to 700.0, which PCY may not be
       return JoinLines(l);
     },
     "@:1:90: Значение плотности нефти в СУ введено неправильно. [PCY, кг/куб.м]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"a byte that the code page lacks",
     [](auto &l) {
       // The literal is split because the digit 1 would else become part of the hex escape.
       l[0] = WithField(l[0], 3,
                        "\x98"
                        "1");
       return JoinLines(l);
     },
     "@:1:53: В названии есть знак, которого нет в кодировке Windows-1251. [Пласт]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    // Numbers that are not in the file's format: read as the reader always
    // read them, and each told.
    {"a decimal comma",
     [](auto &l) {
       // Reading stops at the comma and keeps 792. That value passes the checks, so the format
       // line is all that shows the lost half.
       l[0] = WithField(l[0], 8, "792,5");
       return JoinLines(l);
     },
     "@:1:97: «792,5» — не число в формате файла; прочитано как 792 [PPY, кг/куб.м]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"letters",
     [](auto &l) {
       // With no digit at the start the value is 0, which no check of PPY objects to.
       l[1] = WithField(l[1], 8, "abc.d");
       return JoinLines(l);
     },
     "@:2:97: «abc.d» — не число в формате файла; прочитано как 0 [PPY, кг/куб.м]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"a letter O for a zero",
     [](auto &l) {
       // Reading stops at the letter and leaves 1, a value the checks accept although it is far
       // from 1015.5.
       l[2] = WithField(l[2], 5, "1O15.5");
       return JoinLines(l);
     },
     "@:3:76: «1O15.5» — не число в формате файла; прочитано как 1 [Pnas, атм]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"two points",
     [](auto &l) {
       l[0] = WithField(l[0], 13, "1.2.50");
       return JoinLines(l);
     },
     "@:1:135: «1.2.50» — не число в формате файла; прочитано как 1.2 [Pg, кг/куб.м]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"a sign after the digits",
     [](auto &l) {
       // The value comes out right, but the characters left over after it are enough to make the
       // field a problem.
       l[0] = WithField(l[0], 4, "85.5-");
       return JoinLines(l);
     },
     "@:1:69: «85.5-» — не число в формате файла; прочитано как 85.5 [Tpl, С]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"a UTF-8 minus sign",
     [](auto &l) {
       // The sign is the three bytes 0xE2 0x88 0x92, which Windows-1251 shows as the three
       // characters in the expected text. None of them starts a number, so the value is 0 and not
       // -1.
       l[0] = WithField(l[0], 8, "\u22121.0");
       return JoinLines(l);
     },
     "@:1:97: «в€’1.0» — не число в формате файла; прочитано как 0 [PPY, кг/куб.м]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"the undefined byte in a number",
     [](auto &l) {
       // The message is UTF-8, so the byte without a character is shown as U+FFFD.
       l[1] = WithField(l[1], 15, "3.5\x98");
       return JoinLines(l);
     },
     "@:2:149: «3.5\uFFFD» — не число в формате файла; прочитано как 3.5 [Ya, %]\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 1 запись\n"},
    {"a blank number, and another in a record that fails",
     [](auto &l) {
       // The blank field is quoted as an empty pair of marks and read as 0. Record 3 has failed a
       // check already, yet its 1010 is still told: it reads as the right value but lacks the
       // decimal point.
       l[0] = WithField(l[0], 8, "");
       l[2] = WithField(WithField(l[2], 4, "-1.00"), 12, "1010");
       return JoinLines(l);
     },
     "@:3:69: Введите температуру пласта. [Tpl, С]\n"
     "@:1:97: «» — не число в формате файла; прочитано как 0 [PPY, кг/куб.м]\n"
     "@:3:128: «1010» — не число в формате файла; прочитано как 1010 [Pv, кг/куб.м]\n",
     1, "Итого: 1 файл, 3 записи, с ошибками 2 записи\n"},
    {"a table saved in UTF-8",
     [](auto &l) {
       // The literals go in as UTF-8, without Cp1251, in the three text fields of all three lines.
       // The file then gets one line for the whole, no record counts as failing, and the status is
       // still 1.
       for (std::string &line : l)
         line = WithField(WithField(WithField(line, 1, "Запад"), 2, "Поле"), 3, "БВ8");
       return JoinLines(l);
     },
     "@: Похоже, файл сохранён в кодировке UTF-8, а не Windows-1251\n", 1,
     "Итого: 1 файл, 3 записи, с ошибками 0 записей\n"},
    {"a field of Windows-1251 that is UTF-8 by chance",
     [](auto &l) {
       // The two letters are the bytes 0xD4 0xB8, which also form one valid UTF-8 character,
       // U+0538. One such field among ordinary ones must not mark the file as UTF-8.
       l[1] = WithField(l[1], 3, Cp1251("Фё"));
       return JoinLines(l);
     },
     "", 0, "Итого: 1 файл, 3 записи, с ошибками 0 записей\n"},
    {"records before a short line, then the line",
     [](auto &l) {
       l[0] = WithField(l[0], 4, "-1.00");
       l[2] = l[2].substr(0, 100);
       return JoinLines(l);
     },
     "@:1:69: Введите температуру пласта. [Tpl, С]\n"
     "@:3:1: Файл @ прочитан не до конца: в строке 3 только 100 знаков, а нужно не меньше 148\n",
     1, "Итого: 1 файл, 2 записи, с ошибками 1 запись\n"},
    {"a long line",
     [](auto &l) {
       // The blanks take the line past 254 characters, and what is left over is no record. Reading
       // ends there, so the third line is not among the 2 records counted.
       l[1] += std::string(150, ' ');
       return JoinLines(l);
     },
     "@:2:1: Файл @ прочитан не до конца: строка 2 длиннее 254 знаков\n", 1,
     "Итого: 1 файл, 2 записи, с ошибками 0 записей\n"},
    {"a record in the rest of a long line",
     [](auto &l) {
       std::string bad = WithField(l[1], 4, "-1.00");
       l[1] = l[0] + std::string(100, ' ') + bad;
       return JoinLines(l);
     },
     "@:2:323: Введите температуру пласта. [Tpl, С]\n", 1,
     "Итого: 1 файл, 4 записи, с ошибками 1 запись\n"},
    {"more than 100 records",
     [](auto &) { return GoodFile(MaxFluidRecords) + "\r\n" + GoodLines(1)[0]; },
     "@:101:1: Файл @ прочитан не до конца: в нём больше 100 записей, строки с 101-й не "
     "загружены\n",
     1, "Итого: 1 файл, 100 записей, с ошибками 0 записей\n"},
};

// GoogleTest calls this to show a case in its messages, where it would else dump the bytes of the
// struct.
void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.Name; }

class CheckFileTest : public ::testing::TestWithParam<CheckCase> {};

// Runs check twice over one file, by its own path and by its directory's, and expects the same
// output and status.
TEST_P(CheckFileTest, LinesAndStatus) {
  const CheckCase &c = GetParam();
  TempDir dir;
  // Made anew for each case, because Make changes the lines in place.
  std::vector<std::string> lines = GoodLines(3);
  WriteBytes(dir / "plast.bdf", c.Make(lines));
  const Outcome byFile = Plastbdf({"check", dir / "plast.bdf"});
  EXPECT_EQ(byFile.Out, WithPath(c.Expected, dir / "plast.bdf"));
  EXPECT_EQ(byFile.Status, c.Status);
  EXPECT_EQ(byFile.Err, c.Counts);

  // Named by its directory, the file's path is the directory's and its name.
  const Outcome byDirectory = Plastbdf({"check", dir.Path() + "/"});
  // The directory was given with a slash at its end, which must not be doubled in the paths
  // printed.
  EXPECT_EQ(byDirectory.Out, byFile.Out);
  EXPECT_EQ(byDirectory.Status, c.Status);
}

INSTANTIATE_TEST_SUITE_P(Files, CheckFileTest, ::testing::ValuesIn(kCheckCases), NameOfCase());

TEST(Check, UnreadableFileIsOneLineWithoutPlace) {
  // Reading /proc/self/mem at its start fails, whoever runs the test.
  const std::string path = "/proc/self/mem";
  FluidTable table = EmptyTable();
  // The expected message is taken from the loader itself, so the test does not depend on how the
  // system words the error. The assertion after it makes sure that this path does fail in reading,
  // not in some other way.
  const FluidError expected = LoadFluidFile(table, path.c_str());
  ASSERT_EQ(expected.Kind, FluidErrorKind::ReadFailed);
  const Outcome run = Plastbdf({"check", path});
  EXPECT_EQ(run.Out, path + ": " + expected.Message() + "\n");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "Итого: 1 файл (1 не прочитан), 0 записей, с ошибками 0 записей\n");

  // A FIFO in a table's place is not read at all either.
  TempDir fifo;
  // Opening a FIFO to read waits for a writer, and none comes here: a check that opened it in the
  // ordinary way would hang.
  ASSERT_EQ(::mkfifo((fifo / "plast.bdf").c_str(), 0644), 0);
  const Outcome special = Plastbdf({"check", fifo.Path()});
  EXPECT_EQ(special.Status, 1);
  EXPECT_EQ(special.Err, "Итого: 1 файл (1 не прочитан), 0 записей, с ошибками 0 записей\n");

  // Beside one read in part, which counts as read, with its problem line.
  TempDir dir;
  // The third line is too short, so loading ends with an error after two records. The file still
  // counts as read, and the 1 in brackets is the other path alone.
  WriteBytes(dir / "plast.bdf", GoodFile(2) + "\r\nshort");
  const Outcome two = Plastbdf({"check", path, dir / "plast.bdf"});
  EXPECT_EQ(two.Status, 1);
  EXPECT_EQ(two.Err, "Итого: 2 файла (1 не прочитан), 2 записи, с ошибками 0 записей\n");
}

TEST(Check, SummaryCountsAgreeWithTheirNumbers) {
  // The counts are files, files not read, records and records with errors. The numbers cover the
  // Russian forms: 1 and 21 take the singular, 2 to 4 and 22 the second form, 5, 11, 14, 111 and
  // 1020 the third. The word for "not read" has just two forms, with the singular for 1 and 21.
  struct Case {
    CheckCounts Counts;
    const char *Line;
  } cases[] = {
      {{14, 1, 1020, 1}, "Итого: 14 файлов (1 не прочитан), 1020 записей, с ошибками 1 запись"},
      {{1, 0, 1, 0}, "Итого: 1 файл, 1 запись, с ошибками 0 записей"},
      {{3, 2, 22, 2}, "Итого: 3 файла (2 не прочитаны), 22 записи, с ошибками 2 записи"},
      {{21, 21, 0, 0}, "Итого: 21 файл (21 не прочитан), 0 записей, с ошибками 0 записей"},
      {{11, 11, 111, 11},
       "Итого: 11 файлов (11 не прочитаны), 111 записей, с ошибками 11 записей"},
      {{5, 5, 5, 5}, "Итого: 5 файлов (5 не прочитаны), 5 записей, с ошибками 5 записей"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SummaryLine(c.Counts), c.Line);
}

// Status 2 goes with a path where no table is found. Such a path gets a line on stderr, the
// closing counts are still printed, and it adds nothing to the number of files.
TEST(Check, PathsThatHoldNoTable) {
  TempDir dir;
  std::filesystem::create_directories(dir / "empty/deeper");
  // A directory with a table's name, to show that the name alone does not make a table.
  std::filesystem::create_directories(dir / "plast.bdf");
  WriteBytes(dir / "good.bdf", GoodFile(2));
  // A file named on the command line is checked whatever its name, so these two need not be called
  // plast.bdf.
  WriteBytes(dir / "failing.bdf", WithField(GoodLines(1)[0], 4, "-1.00"));
  struct Case {
    std::vector<std::string> Args;
    std::string Err;
    int Status;
  } cases[] = {
      {{"check", dir / "missing"},
       "plastbdf: " + dir / "missing" +
           ": нет таблицы plast.bdf\n"
           "Итого: 0 файлов, 0 записей, с ошибками 0 записей\n",
       2},
      {{"check", dir / "empty"},
       "plastbdf: " + dir / "empty" +
           ": нет таблицы plast.bdf\n"
           "Итого: 0 файлов, 0 записей, с ошибками 0 записей\n",
       2},
      {{"check", "-r", dir / "empty"},
       "plastbdf: " + dir / "empty" +
           ": нет таблицы plast.bdf\n"
           "Итого: 0 файлов, 0 записей, с ошибками 0 записей\n",
       2},
      {{"check", dir / "plast.bdf"}, // a directory by that name holds none
       "plastbdf: " + dir / "plast.bdf" +
           ": нет таблицы plast.bdf\n"
           "Итого: 0 файлов, 0 записей, с ошибками 0 записей\n",
       2},
      {{"check", dir / "missing", dir / "good.bdf"}, // the others are still checked
       "plastbdf: " + dir / "missing" +
           ": нет таблицы plast.bdf\n"
           "Итого: 1 файл, 2 записи, с ошибками 0 записей\n",
       2},
      // The most serious status of the run, whatever the order of the paths.
      {{"check", dir / "missing", dir / "failing.bdf"},
       "plastbdf: " + dir / "missing" +
           ": нет таблицы plast.bdf\n"
           "Итого: 1 файл, 1 запись, с ошибками 1 запись\n",
       2},
      {{"check", dir / "failing.bdf", dir / "missing"},
       "plastbdf: " + dir / "missing" +
           ": нет таблицы plast.bdf\n"
           "Итого: 1 файл, 1 запись, с ошибками 1 запись\n",
       2},
      {{"check", "-r", dir / "failing.bdf", dir / "empty"},
       "plastbdf: " + dir / "empty" +
           ": нет таблицы plast.bdf\n"
           "Итого: 1 файл, 1 запись, с ошибками 1 запись\n",
       2},
  };
  for (const Case &c : cases) {
    const Outcome run = Plastbdf(c.Args);
    // The one table with a problem gives the same line in each case that names it, so the expected
    // stdout follows from the arguments.
    const bool failing = std::find(c.Args.begin(), c.Args.end(), dir / "failing.bdf") != c.Args.end();
    EXPECT_EQ(run.Out, failing ? dir / "failing.bdf:1:69: Введите температуру пласта. [Tpl, С]\n" : "")
        << c.Args.back();
    EXPECT_EQ(run.Err, c.Err) << c.Args.back();
    // A failing record alone gives 1 and a path without a table gives 2. With both in one run the
    // result is 2 in either order.
    EXPECT_EQ(run.Status, c.Status) << c.Args.back();
  }
}

TEST(Check, RecursiveWalkInNameOrderSkippingDirectoriesWithoutTables) {
  TempDir dir;
  // Makes a table of the given length whose last record fails. Each table gets its own length, so
  // the line number in the output tells which one it came from.
  auto failing = [](int line) {
    std::vector<std::string> lines = GoodLines(line);
    lines.back() = WithField(lines.back(), 4, "-1.00");
    return JoinLines(lines);
  };
  std::filesystem::create_directories(dir / "b/deep/deeper");
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "c");
  WriteBytes(dir / "plast.bdf", failing(1));
  WriteBytes(dir / "b/plast.bdf", failing(2));
  WriteBytes(dir / "b/deep/deeper/plast.bdf", failing(3));
  WriteBytes(dir / "a/plast.bdf", GoodFile(4));
  WriteBytes(dir / "c/other.bdf", failing(1)); // not a table's name
  // A link back up is not followed, or the walk would never end.
  std::filesystem::create_directory_symlink(dir.Path(), dir / "b/loop");

  const Outcome run = Plastbdf({"check", "-r", dir.Path()});
  // A directory's own table comes before those below it. The table in a has no problem and prints
  // nothing, and b/deep is passed through although it holds no table itself.
  EXPECT_EQ(run.Out,
            dir / "plast.bdf:1:69: Введите температуру пласта. [Tpl, С]\n" +
                dir / "b/plast.bdf:2:69: Введите температуру пласта. [Tpl, С]\n" +
                dir / "b/deep/deeper/plast.bdf:3:69: Введите температуру пласта. [Tpl, С]\n");
  // The tables have 1, 2, 3 and 4 records, 10 in all. The file in c is not among them, and a
  // followed link would have raised both numbers.
  EXPECT_EQ(run.Err, "Итого: 4 файла, 10 записей, с ошибками 3 записи\n");
  EXPECT_EQ(run.Status, 1);

  // Without -r only the directory's own table counts.
  const Outcome flat = Plastbdf({"check", dir.Path()});
  EXPECT_EQ(flat.Out, dir / "plast.bdf:1:69: Введите температуру пласта. [Tpl, С]\n");
  EXPECT_EQ(flat.Err, "Итого: 1 файл, 1 запись, с ошибками 1 запись\n");

  // A relative path stays relative in every line.
  const std::string here = std::filesystem::current_path().string();
  // The working directory belongs to the whole process, so it is set back right after the run,
  // before the results are compared.
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  const Outcome relative = Plastbdf({"check", "--recursive", "a", "b/deep"});
  ASSERT_EQ(::chdir(here.c_str()), 0);
  EXPECT_EQ(relative.Out, "b/deep/deeper/plast.bdf:3:69: Введите температуру пласта. [Tpl, С]\n");
  // Four records from a and three from b/deep/deeper. The table in b lies above the path given and
  // is left out.
  EXPECT_EQ(relative.Err, "Итого: 2 файла, 7 записей, с ошибками 1 запись\n");
}

TEST(Check, RecursiveWalkIsInNameOrderWhateverTheFileSystemLists) {
  // Made in an order that is neither the names' nor its reverse, which is
  // how some file systems list a directory.
  const std::vector<std::string> made = {"k", "b", "Z", "m2", "a", "m10", "x", "c", "B", "m1"};
  TempDir dir;
  for (const std::string &name : made) {
    std::filesystem::create_directories(dir / name);
    // Each table has the same single bad record, so the output lines differ in their paths alone
    // and their order is all that is tested.
    WriteBytes(dir / (name + "/plast.bdf"), WithField(GoodLines(1)[0], 4, "-1.00"));
  }
  std::vector<std::string> sorted = made;
  // The expected order is Z after B and before a, and m1, m10, m2: names are compared byte by
  // byte, not as numbers or by a locale.
  std::sort(sorted.begin(), sorted.end()); // byte order: capitals first, "m10" before "m2"
  std::string expected;
  for (const std::string &name : sorted)
    expected += dir / (name + "/plast.bdf:1:69: Введите температуру пласта. [Tpl, С]\n");
  const Outcome run = Plastbdf({"check", "-r", dir.Path()});
  EXPECT_EQ(run.Out, expected);
  EXPECT_EQ(run.Status, 1);
}

TEST(Check, UnreadableDirectoryInTheWalkIsReported) {
  // Permissions do not hold root back, so under root the closed directory would be listed and no
  // error would arise.
  AsUnprivilegedUser([] {
    TempDir dir;
    std::filesystem::create_directories(dir / "closed");
    WriteBytes(dir / "plast.bdf", GoodFile(1));
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::none);
    const Outcome run = Plastbdf({"check", "-r", dir.Path()});
    EXPECT_EQ(run.Out, dir / "closed: Не удалось прочитать каталог " + dir / "closed" + ": " +
                           SystemErrorText(EACCES) + "\n");
    // The one table is good, so this status comes from the directory alone.
    EXPECT_EQ(run.Status, 1);
  });
}

// A path or a text that holds control characters, or bytes that are no
// UTF-8, is shown with escapes: one problem stays one line of the terminal.
TEST(Check, ControlCharactersInPathsAreShownAsEscapes) {
  // Directory is the name as created and Shown is how it must appear. Escape is written as \e,
  // line end and carriage return as \n and \r, and other control characters and stray bytes as two
  // hex digits. The second name contains a slash and so makes two directories, one inside the
  // other.
  struct Case {
    const char *Name;
    std::string Directory, Shown;
  } cases[] = {
      {"cursor up and erase line", "a\x1b[1A\x1b[2K", "a\\e[1A\\e[2K"},
      {"a line end that forges a problem", "b\nx/plast.bdf:1:1: forged", "b\\nx/plast.bdf:1:1: forged"},
      {"a title sequence", "c\x1b]0;PWNED\a", "c\\e]0;PWNED\\x07"},
      {"delete and a carriage return", "d\x7f\r", "d\\x7f\\r"},
      {"bytes that are no UTF-8", "e\xcf\xeb", "e\\xcf\\xeb"},
  };
  for (const Case &c : cases) {
    TempDir dir;
    const std::string real = dir / c.Directory, shown = dir / c.Shown;
    std::filesystem::create_directories(real);
    std::vector<std::string> lines = GoodLines(2);
    // One record fails a check and the next line is cut short, because the reader's error repeats
    // the path inside its message. The path has to be escaped there as well as at the start of the
    // line.
    lines[0] = WithField(lines[0], 4, "-1.00");
    lines[1] = lines[1].substr(0, 20);
    WriteBytes(real + "/plast.bdf", JoinLines(lines));
    const Outcome run = Plastbdf({"check", real});
    EXPECT_EQ(run.Out, shown + "/plast.bdf:1:69: Введите температуру пласта. [Tpl, С]\n" + shown +
                           "/plast.bdf:2:1: Файл " + shown +
                           "/plast.bdf прочитан не до конца: в строке 2 только 20 знаков, а нужно "
                           "не меньше 148\n")
        << c.Name;
    EXPECT_EQ(run.Status, 1) << c.Name;
    // Asks for a path that does not exist, to see the same escapes in the message on stderr.
    const Outcome none = Plastbdf({"check", real + "/none"});
    EXPECT_EQ(none.Err, "plastbdf: " + shown + "/none: нет таблицы plast.bdf\n"
                        "Итого: 0 файлов, 0 записей, с ошибками 0 записей\n")
        << c.Name;
  }
}

} // namespace

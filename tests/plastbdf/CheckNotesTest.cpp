// plastbdf check --notes: one line per note after a file's problems, the
// status as the problems alone make it, and the notes counted.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "CaseNames.h"
#include "FluidFile.h"
#include "Records.h"
#include "Runs.h"
#include "TestFiles.h"

namespace {

// Record 1 of the sample table, which has no note, and five records that
// each carry one note.
constexpr double Plain[12] = {72.0,  98.5, 54.2, 868.0, 792.5, 18.4,
                              7.85, 2.36, 1012, 1.162, 78.35, 1.92};
// Each row lists column numbers with the values that replace those of Plain. Columns count from 1
// and the numbers begin at column 4, so {14, 90} and {15, 20} set Ym and Ya, which add up to 110
// %.
const std::vector<std::pair<int, double>> kEachNote[] = {
    {},
    {{14, 90}, {15, 20}},
    {{8, 990.4}},
    {{6, 482}, {5, 60}},
    {{13, 0.7}},
    {{11, 8}},
};

// The file of those six records, with a change to each line.
std::string NotedFile(const std::function<void(std::vector<std::string> &)> &change = {}) {
  FluidTable table = EmptyTable();
  std::vector<RecordTexts> texts;
  for (const auto &overrides : kEachNote) {
    // The index is the count before the increment. Each pass adds one record and one entry of
    // texts, and the two must stay in step for the formatter to pair them.
    const int i = table.RecordCount++;
    for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
      RealValue(table, column, i) = Plain[column - FirstRealColumn];
    // Runs after the plain values are in place, so that the overrides win.
    for (const auto &[column, value] : overrides)
      RealValue(table, column, i) = value;
    texts.push_back(WorkedExampleTexts());
  }
  std::vector<std::string> lines = LinesOf(FormatFluidFile(table, texts));
  // A default-constructed function tests false, so a case without a change gets the lines as
  // formatted; calling it would throw.
  if (change)
    change(lines);
  return JoinLines(lines);
}

const std::string kNoteLines =
    "@:2:149: примечание: Ym + Ya = 110 %: доли метана и азота одного газа в сумме больше 100 %\n"
    "@:3:97: примечание: b = 0.94: пластовая нефть тяжелее разгазированной вместе с её газом "
    "(PCY + GN·Pg)/PPY; обычно 1.0…3.0\n"
    "@:4:76: примечание: Pnas 60 атм, по корреляции Стэндинга 511 атм\n"
    "@:5:135: примечание: Pg 0.7 кг/м³: газ из 78.35 % метана и 1.92 % азота не легче 0.792 "
    "кг/м³\n"
    "@:6:120: примечание: MunPY 8 мПа·с не меньше Mun50 7.85 мПа·с при Tpl 72 °C: выше 50 °C "
    "нефть с растворённым газом течёт легче разгазированной при 50 °C\n";

// Change edits the formatted lines in place, and an empty one leaves the file as NotedFile makes
// it. Counts is compared with the whole of stderr, so a stray message there fails the case too.
struct NotesCase {
  const char *Name;
  std::function<void(std::vector<std::string> &)> Change;
  std::vector<std::string> Options;
  std::string Expected; // stdout, with "@" for the file's path
  int Status;
  std::string Counts;
};

// The expected texts fix the order: all problems of the file first, then its notes, each group by
// line. A record that fails a check can keep its note: in the third case record 4 is told for its
// Pv and again for its Pnas.
const NotesCase kNotesCases[] = {
    {"one record per note", {}, {"--notes"}, kNoteLines, 0,
     "Итого: 1 файл, 6 записей, с ошибками 0 записей, примечаний 5\n"},
    {"without the option none is told", {}, {}, "", 0,
     "Итого: 1 файл, 6 записей, с ошибками 0 записей\n"},
    {"a failing check keeps its status and comes first",
     [](auto &l) { l[3] = WithField(l[3], 12, "2000.0"); },
     {"--notes"},
     "@:4:128: Значение плотности воды в СУ введено неправильно. [Pv, кг/куб.м]\n" + kNoteLines, 1,
     "Итого: 1 файл, 6 записей, с ошибками 1 запись, примечаний 5\n"},
    {"a field that does not count takes its note away",
     [](auto &l) { l[2] = WithField(l[2], 8, "-1.0"); },
     {"--notes"},
     "@:2:149: примечание: Ym + Ya = 110 %: доли метана и азота одного газа в сумме больше 100 "
     "%\n"
     "@:4:76: примечание: Pnas 60 атм, по корреляции Стэндинга 511 атм\n"
     "@:5:135: примечание: Pg 0.7 кг/м³: газ из 78.35 % метана и 1.92 % азота не легче 0.792 "
     "кг/м³\n"
     "@:6:120: примечание: MunPY 8 мПа·с не меньше Mun50 7.85 мПа·с при Tpl 72 °C: выше 50 °C "
     "нефть с растворённым газом течёт легче разгазированной при 50 °C\n",
     0, "Итого: 1 файл, 6 записей, с ошибками 0 записей, примечаний 4\n"},
    {"notes of the records read come after the reader's error",
     [](auto &l) {
       // Two of the five notes go: record 4 has no temperature to work the correlation with, and
       // record 6 is too short to be read. Three notes and five records remain in the counts.
       l[3] = WithField(l[3], 4, "-1.00");
       l[5] = l[5].substr(0, 100);
     },
     {"--notes"},
     "@:4:69: Введите температуру пласта. [Tpl, С]\n"
     "@:6:1: Файл @ прочитан не до конца: в строке 6 только 100 знаков, а нужно не меньше 148\n"
     "@:2:149: примечание: Ym + Ya = 110 %: доли метана и азота одного газа в сумме больше 100 "
     "%\n"
     "@:3:97: примечание: b = 0.94: пластовая нефть тяжелее разгазированной вместе с её газом "
     "(PCY + GN·Pg)/PPY; обычно 1.0…3.0\n"
     "@:5:135: примечание: Pg 0.7 кг/м³: газ из 78.35 % метана и 1.92 % азота не легче 0.792 "
     "кг/м³\n",
     1, "Итого: 1 файл, 5 записей, с ошибками 1 запись, примечаний 3\n"},
};

// GoogleTest finds this by the argument's type, so it has to stand in the namespace of NotesCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const NotesCase &c, std::ostream *os) { *os << c.Name; }

class CheckNotesTest : public ::testing::TestWithParam<NotesCase> {};

TEST_P(CheckNotesTest, LinesStatusAndCounts) {
  const NotesCase &c = GetParam();
  TempDir dir;
  WriteBytes(dir / "plast.bdf", NotedFile(c.Change));
  std::vector<std::string> args{"check"};
  args.insert(args.end(), c.Options.begin(), c.Options.end());
  args.push_back(dir / "plast.bdf");
  const Outcome run = Plastbdf(args);
  // The directory differs from run to run, so the path is put into the expected text only here.
  EXPECT_EQ(run.Out, WithPath(c.Expected, dir / "plast.bdf"));
  EXPECT_EQ(run.Status, c.Status);
  EXPECT_EQ(run.Err, c.Counts);
}

INSTANTIATE_TEST_SUITE_P(Files, CheckNotesTest, ::testing::ValuesIn(kNotesCases), NameOfCase());

// Two files in one run show that the output is grouped by file, and that the closing counts are
// sums over both.
TEST(CheckNotes, EachFilesNotesFollowItsOwnProblemsInTheWalk) {
  TempDir dir;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  WriteBytes(dir / "a/plast.bdf", NotedFile([](auto &l) {
               l.resize(3);
               l[0] = WithField(l[0], 4, "-1.00");
             }));
  WriteBytes(dir / "b/plast.bdf", NotedFile([](auto &l) { l.erase(l.begin() + 1, l.end() - 1); }));
  const Outcome run = Plastbdf({"check", "-r", "--notes", dir.Path()});
  const std::string a = dir / "a/plast.bdf", b = dir / "b/plast.bdf";
  EXPECT_EQ(run.Out, a + ":1:69: Введите температуру пласта. [Tpl, С]\n" + a +
                         ":2:149: примечание: Ym + Ya = 110 %: доли метана и азота одного газа в "
                         "сумме больше 100 %\n" +
                         a +
                         ":3:97: примечание: b = 0.94: пластовая нефть тяжелее разгазированной "
                         "вместе с её газом (PCY + GN·Pg)/PPY; обычно 1.0…3.0\n" +
                         b +
                         ":2:120: примечание: MunPY 8 мПа·с не меньше Mun50 7.85 мПа·с при Tpl 72 "
                         "°C: выше 50 °C нефть с растворённым газом течёт легче разгазированной "
                         "при 50 °C\n");
  EXPECT_EQ(run.Status, 1);
  // Three records and two make 5, and two notes and one make 3.
  EXPECT_EQ(run.Err, "Итого: 2 файла, 5 записей, с ошибками 1 запись, примечаний 3\n");
}

TEST(CheckNotes, TheOptionStandsAnywhereAmongTheOperands) {
  TempDir dir;
  WriteBytes(dir / "plast.bdf", NotedFile());
  const Outcome after = Plastbdf({"check", dir / "plast.bdf", "--notes"});
  EXPECT_EQ(after.Out, WithPath(kNoteLines, dir / "plast.bdf"));
  EXPECT_EQ(after.Status, 0);
  // The trailing underscore is needed because export is a C++ keyword.
  const Outcome export_ = Plastbdf({"export", "--notes", dir / "plast.bdf"});
  EXPECT_EQ(export_.Status, 2) << "only check takes it";
  EXPECT_EQ(export_.Out, "");
}

} // namespace

// plastbdf import: what it writes, and every refusal, after which the table
// is the same to the byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "CaseNames.h"
#include "FileFaults.h"
#include "Records.h"
#include "Runs.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

// The cells of the worked example, with decimal commas.
std::vector<std::string> GoodCells() {
  return {"Запад", "Восточное", "БВ8", "85,5", "120",  "65,3", "850,5", "",
          "12,5",  "6,2",       "3,1", "1010", "1,25", "82,4", "3,5"};
}

// Cells are joined as they are, without quoting, so a test can pass raw CSV through a cell: "3,5;"
// as the last one makes a row of 16 fields, and an opening quote without its end makes a broken
// row.
std::string Row(const std::vector<std::string> &cells, char separator = ';') {
  std::string row;
  for (std::size_t i = 0; i < cells.size(); ++i)
    row += (i > 0 ? std::string(1, separator) : "") + cells[i];
  return row + "\r\n";
}

// Gives the good row with one cell replaced. The column counts from 1, as in the messages of
// import, and must lie within 1 to 15.
std::string With(std::size_t column, std::string cell) {
  std::vector<std::string> cells = GoodCells();
  cells[column - 1] = std::move(cell);
  return Row(cells);
}

TEST(Import, CalcStyleCsv) {
  // Calc's own: a byte order mark, ';', decimal commas, CR LF, texts quoted.
  std::string csv = "\xEF\xBB\xBF";
  // The separator goes before each header except that of column 1, so the line has no separator at
  // its end.
  for (const FluidField &field : FluidFields)
    csv += std::string(field.Column > 1 ? ";" : "") + "\"" + field.Header + "\"";
  csv +=
      "\r\n\"Запад\";\"Восточное\";\"БВ8\";85,5;120;65,3;850,5;;12,5;6,2;3,1;1010;1,25;82,4;3,5\r\n"
      "\"Запад\";\"Восточное\";\"БВ8\";85,5;120;65,3;850,5;;12,5;6,2;3,1;1010;1,25;82,4;3,5\r\n";
  TempDir dir;
  WriteBytes(dir / "table.csv", csv);
  const Outcome run = Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"});
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Status, 0);
  // Records are joined by CR LF with none after the last one.
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), WorkedExampleLine + "\r\n" + WorkedExampleLine);
  // There was no table before, so there is no backup, and no temporary file may be left behind
  // either.
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf table.csv");
}

// The cells are written in ways that differ from the worked example but mean the same: 1.2e2 for
// 120, 65.30 for 65.3, +3.5 for 3.5, a quoted 12,5 among decimal points, and texts with blanks
// around them. The table must come out equal to the example byte for byte.
TEST(Import, Windows1251WithCommasPointsAndLineFeeds) {
  const std::string csv = Cp1251(
      "Предприятие,Месторождение,Пласт,\"Tpl, С\",\"Pnas, атм\",\"GN, куб.м/куб.м\","
      "\"PCY, кг/куб.м\",\"PPY, кг/куб.м\",\"MunCY, мПа*с\",\"Mun50, мПа*с\","
      "\"MunPY, мПа*с\",\"Pv, кг/куб.м\",\"Pg, кг/куб.м\",\"Ym, %\",\"Ya, %\"\n"
      "  Запад , Восточное,БВ8,85.5,1.2e2,65.30,850.5,,\"12,5\",6.2,3.1,1010,1.25,82.4,+3.5\n"
      "\n");
  TempDir dir;
  WriteBytes(dir / "table.csv", csv);
  WriteBytes(dir / "plast.bdf", GoodFile(3));
  // A directory names its plast.bdf.
  const Outcome run = Plastbdf({"import", dir / "table.csv", dir.Path()});
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), WorkedExampleLine);
  // The table it replaced is kept, and the output says where.
  EXPECT_EQ(run.Out, "Прежняя таблица сохранена в " + dir / "plast.bdf.bak" + "\n");
  // The backup holds the three records of the old table, not the one just written.
  EXPECT_EQ(ReadBytes(dir / "plast.bdf.bak"), GoodFile(3));
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf plast.bdf.bak table.csv");
}

// What a spreadsheet writes back when it saves an export: quoted numbers,
// rows it emptied, and headers retyped with letters of the other alphabet.
TEST(Import, TakesWhatASpreadsheetWritesBack) {
  const std::string quoted =
      "Запад;Восточное;БВ8;\"85,5\";120;\"65,3\";\"850,5\";;\"12,5\";\"6,2\";\"3,1\";1010;"
      "\"1,25\";\"82,4\";\"3,5\"\r\n";
  std::string lookAlike = SemicolonHeader;
  // Each pair swaps letters for ones of the same shape in the other alphabet, Latin for Cyrillic
  // or the reverse, and sometimes changes their case. The first text must occur in the header
  // exactly as written: if find missed it, replace would throw out_of_range.
  for (const auto &[from, to] : {std::pair<std::string, std::string>{"Tpl, С", "Tpl, C"},
                                 {"Pnas, атм", "Рnas, aтм"},
                                 {"GN, куб.м/куб.м", "GN, кyб.м/куб.m"},
                                 {"MunCY", "МunСУ"},
                                 {"Ym, %", "Уm, %"}})
    lookAlike.replace(lookAlike.find(from), from.size(), to);
  struct Case {
    const char *Name;
    std::string Csv;
    int Records; // of the worked example
  } cases[] = {
      {"numbers quoted for their commas", QuotedSemicolonHeader + quoted + quoted, 2},
      {"a row emptied, as Calc writes it", SemicolonHeader + quoted + ";;;;;;;;;;;;;;\r\n" + quoted,
       2},
      {"empty rows of blanks and of other lengths",
       SemicolonHeader + " ; ;\t\r\n" + quoted + ";;;;;;;;;;;;;;;;;;\r\n\"\";\" \"\r\n", 1},
      {"headers with look-alike letters either way and in either case", lookAlike + quoted, 1},
  };
  // Rows whose fields are all blank are skipped before the fields are counted, so one with too few
  // or too many separators is no error. The old table has three records, which shows that import
  // replaces the records and does not add to them.
  for (const Case &c : cases) {
    TempDir dir;
    WriteBytes(dir / "table.csv", c.Csv);
    WriteBytes(dir / "plast.bdf", GoodFile(3));
    const Outcome run = Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"});
    EXPECT_EQ(run.Err, "") << c.Name;
    EXPECT_EQ(run.Status, 0) << c.Name;
    // Built as the writer does it, with CR LF between records only.
    std::string expected;
    for (int i = 0; i < c.Records; ++i)
      expected += (i > 0 ? "\r\n" : "") + WorkedExampleLine;
    EXPECT_EQ(ReadBytes(dir / "plast.bdf"), expected) << c.Name;
  }
}

// A CSV without records would empty the table: only when asked for.
TEST(Import, CsvWithoutRecordsEmptiesTheTableOnlyWhenAllowed) {
  for (const std::string &csv : {"\t" + SemicolonHeader, SemicolonHeader + "\r\n\r\n"}) {
    TempDir dir;
    WriteBytes(dir / "table.csv", csv); // a blank before the header, or empty lines after it
    WriteBytes(dir / "plast.bdf", GoodFile(2));
    // Without the option the run must change nothing: the table keeps its two records and no
    // backup appears.
    const Outcome refused = Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_EQ(refused.Err, dir / "table.csv" +
                               ": в файле CSV нет ни одной записи; чтобы очистить таблицу, "
                               "укажите --allow-empty\n");
    EXPECT_EQ(refused.Out, "");
    EXPECT_EQ(ReadBytes(dir / "plast.bdf"), GoodFile(2));
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf table.csv");

    // Runs in the same directory, on the table that the refused run left alone.
    const Outcome allowed =
        Plastbdf({"import", "--allow-empty", dir / "table.csv", dir / "plast.bdf"});
    EXPECT_EQ(allowed.Status, 0) << allowed.Err;
    EXPECT_EQ(allowed.Err, "");
    EXPECT_EQ(allowed.Out, "Прежняя таблица сохранена в " + dir / "plast.bdf.bak" + "\n");
    // A table without records is a file of zero bytes, not a missing file; the old records are
    // still kept in the backup.
    EXPECT_EQ(ReadBytes(dir / "plast.bdf"), "");
    EXPECT_EQ(ReadBytes(dir / "plast.bdf.bak"), GoodFile(2));
  }
}

// Only a table's place, as the editor takes it: a directory that exists, or
// a plast.bdf in one; anything else is a usage error and nothing is written.
TEST(Import, WritesOnlyATable) {
  // All cases share one directory. A table that was written is removed again before the next case,
  // so the listings at the end show whatever a refused run may have left.
  TempDir dir;
  // Only fields/west is made. The names wset and east must stay absent, as import does not create
  // directories.
  std::filesystem::create_directories(dir / "fields/west");
  WriteBytes(dir / "table.csv", SemicolonHeader + Row(GoodCells()));
  WriteBytes(dir / "notes.txt", "my notes");
  struct Case {
    const char *Name;
    std::string Target;
    std::string Written; // empty: refused
  } cases[] = {
      {"a directory", dir / "fields/west", dir / "fields/west/plast.bdf"},
      {"a directory with a slash", dir / "fields/west/", dir / "fields/west/plast.bdf"},
      {"a plast.bdf in a directory", dir / "fields/plast.bdf", dir / "fields/plast.bdf"},
      {"a mistyped directory", dir / "fields/wset", ""},
      {"another file", dir / "notes.txt", ""},
      {"another name beside the table", dir / "fields/west/copy.bdf", ""},
      {"a plast.bdf in no directory", dir / "fields/east/plast.bdf", ""},
  };
  for (const Case &c : cases) {
    const Outcome run = Plastbdf({"import", dir / "table.csv", c.Target});
    // An empty Written marks a refusal, which is status 2 because the target on the command line
    // is wrong, before the CSV matters.
    if (c.Written.empty()) {
      EXPECT_EQ(run.Status, 2) << c.Name;
      EXPECT_EQ(run.Err, "plastbdf: «" + c.Target + "» — не каталог и не файл plast.bdf в каталоге\n")
          << c.Name;
    } else {
      EXPECT_EQ(run.Status, 0) << c.Name << ": " << run.Err;
      EXPECT_EQ(ReadBytes(c.Written), WorkedExampleLine) << c.Name;
      ::unlink(c.Written.c_str());
    }
  }
  EXPECT_EQ(ReadBytes(dir / "notes.txt"), "my notes");
  EXPECT_EQ(ListDirectory(dir.Path()), "fields notes.txt table.csv");
  // Neither the mistyped directory nor the missing one was created on the way.
  EXPECT_EQ(ListDirectory(dir / "fields"), "west");
  EXPECT_EQ(ListDirectory(dir / "fields/west"), "");
}

// A link is written through only under the editor's rule.
TEST(Import, LinkToAnotherFileIsRefused) {
  TempDir dir;
  WriteBytes(dir / "table.csv", SemicolonHeader + Row(GoodCells()));
  WriteBytes(dir / "notes.txt", "my notes");
  // The link has the right name in an existing directory, so the target passes as a table's place;
  // it is the save that refuses it, hence status 1 and not 2.
  ASSERT_EQ(::symlink((dir / "notes.txt").c_str(), (dir / "plast.bdf").c_str()), 0);
  const Outcome run = Plastbdf({"import", dir / "table.csv", dir.Path()});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, dir / "plast.bdf: Файл " + dir / "plast.bdf" + " — ссылка на " +
                         dir / "notes.txt" + ", запись через неё запрещена. Файл не изменён.\n");
  EXPECT_EQ(ReadBytes(dir / "notes.txt"), "my notes");
  // The link itself is still there: it was neither followed nor replaced by a plain file.
  EXPECT_EQ(ListDirectory(dir.Path()), "notes.txt plast.bdf table.csv");
}

// Another program writes the table while import writes its own: told, not
// overwritten.
TEST(Import, ChangeDuringTheWriteFailsIt) {
  // Static so that the lambda below can use it without a capture.
  static std::string table;
  TempDir dir;
  table = dir / "plast.bdf";
  WriteBytes(dir / "table.csv", SemicolonHeader + Row(GoodCells()));
  WriteBytes(table, GoodFile(2));
  Outcome run;
  {
    // Runs the other program's write at the moment import syncs its own file, when the old table
    // has been looked at but not yet replaced. The fault is lifted at the end of the block, before
    // the files are checked.
    Fault theirs(FileStep::Sync, 1, 0, [] { WriteBytes(table, GoodFile(3)); });
    run = Plastbdf({"import", dir / "table.csv", dir.Path()});
  }
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, table + ": таблица изменена другой программой во время записи\n");
  EXPECT_EQ(run.Out, "");
  // The three records of the other program stay, not the one record of the CSV.
  EXPECT_EQ(ReadBytes(table), GoodFile(3));
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf table.csv") << "no backup of it either";
}

// Where the directory takes no new file the table is rewritten in place,
// and the copy of the old one stands in for the backup.
TEST(Import, InPlaceTheRecoveryCopyStandsInForTheBackup) {
  // Root may create files in a directory whatever its mode, so as root the directory below would
  // not refuse a new file.
  AsUnprivilegedUser([] {
    // Gives the test a state directory of its own, where the recovery copy is looked for further
    // down.
    ScopedStateHome state;
    TempDir dir;
    WriteBytes(dir / "table.csv", SemicolonHeader + Row(GoodCells()));
    WriteBytes(dir / "plast.bdf", GoodFile(2));
    // Without write permission on the directory no file can be created, renamed or removed in it,
    // but an existing file can still be opened for writing.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    const Outcome run = Plastbdf({"import", dir / "table.csv", dir.Path()});
    // Given back right after the run, before a failed check can leave the test early: otherwise
    // the temporary directory could not be emptied.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(ReadBytes(dir / "plast.bdf"), WorkedExampleLine);
    const std::string said = "Прежняя таблица сохранена в ";
    ASSERT_EQ(run.Out.rfind(said, 0), 0u) << run.Out;
    // What follows the fixed words is the path; the extra 1 drops the line feed at the end.
    const std::string copy = run.Out.substr(said.size(), run.Out.size() - said.size() - 1);
    // The copy lies below the state directory, as the table's own directory could not take it.
    EXPECT_EQ(copy.rfind(state.Copies() + "/", 0), 0u) << copy;
    EXPECT_EQ(ReadBytes(copy), GoodFile(2));
    EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf table.csv");
  });
}

// A leading apostrophe is taken off only before what a spreadsheet would
// take for a formula: an apostrophe of the text itself stays.
TEST(Import, ApostropheComesOffOnlyBeforeAFormulaSign) {
  struct Case {
    std::string Cell, Stored;
  } cases[] = {{"'=cmd", "=cmd"},   {"'+1", "+1"},  {"'-1", "-1"},    {"'@x", "@x"},
               {"''x", "'x"},       {"'x", "'x"},   {"'", "'"},       {"x'=", "x'="},
               {"  '=1  ", "=1"},   {"'Ёж", "'Ёж"}};
  // Only an apostrophe followed by =, +, - or @ is removed, and only at the start of the cell. In
  // "''x" another apostrophe follows, so both stay. Blanks go first: "  '=1  " becomes "'=1" and
  // is then stored as "=1".
  for (const Case &c : cases) {
    TempDir dir;
    WriteBytes(dir / "table.csv", SemicolonHeader + With(1, c.Cell));
    const Outcome run = Plastbdf({"import", dir / "table.csv", dir.Path()});
    ASSERT_EQ(run.Status, 0) << c.Cell << ": " << run.Err;
    // The other fourteen fields must be those of the worked example, so the whole line is
    // compared.
    EXPECT_EQ(ReadBytes(dir / "plast.bdf"), WithField(WorkedExampleLine, 1, Cp1251(c.Stored)))
        << c.Cell;
  }
}

TEST(Import, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  WriteBytes(dir / "table.csv", SemicolonHeader + Row(GoodCells()));
  WriteBytes(dir / "plast.bdf", GoodFile(2));
  // A mode that a newly created file would hardly get by itself, so finding it afterwards means it
  // was carried over from the old table.
  ASSERT_EQ(::chmod((dir / "plast.bdf").c_str(), 0640), 0);
  ASSERT_EQ(Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"}).Status, 0);
  struct stat st;
  ASSERT_EQ(::stat((dir / "plast.bdf").c_str(), &st), 0);
  // The mask keeps the permission bits together with set-user-ID, set-group-ID and sticky, and
  // drops the file type.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), WorkedExampleLine);
}

// One CSV that import must turn down. Err is the complete error output, so a message too many
// fails the test just as a missing one does.
struct Refusal {
  const char *Name;
  std::string Csv;
  std::string Err; // "@" stands for the CSV's path
};

std::string Rows(int n) {
  std::string rows;
  for (int i = 0; i < n; ++i)
    rows += Row(GoodCells());
  return rows;
}

const Refusal kRefusals[] = {
    {"more than 100 records", SemicolonHeader + Rows(101),
     "@:102:1: В таблице может быть не больше 100 записей.\n"},
    {"a character that Windows-1251 lacks", SemicolonHeader + With(1, "Снег ☃"),
     "@:2:1: В названии есть знак, которого нет в кодировке Windows-1251. [Предприятие]\n"},
    {"too few fields",
     SemicolonHeader + Row(GoodCells()) +
         "Запад;Восточное;БВ8;85,5;120;65,3;850,5;;12,5;6,2;3,1;1010;1,25;82,4\r\n",
     "@:3:1: В строке 14 полей, а нужно 15\n"},
    {"too many fields and a single one", SemicolonHeader + With(15, "3,5;") + "one\r\n",
     "@:2:1: В строке 16 полей, а нужно 15\n@:3:1: В строке 1 поле, а нужно 15\n"},
    {"a failing check", SemicolonHeader + With(4, ""),
     "@:2:4: Введите температуру пласта. [Tpl, С]\n"},
    {"no number", SemicolonHeader + With(5, "abc"), "@:2:5: «abc» — не число [Pnas, атм]\n"},
    {"no number that would retitle the terminal", SemicolonHeader + With(5, "\"7\x1b]0;PWNED\a\""),
     "@:2:5: «7\\e]0;PWNED» — не число [Pnas, атм]\n"},
    {"a header that would move the cursor",
     "Предприятие\x1b[1A;" + SemicolonHeader.substr(SemicolonHeader.find(';') + 1) +
         Row(GoodCells()),
     "@:1:1: Заголовок «Предприятие\\e[1A» вместо «Предприятие»\n"},
    {"a text too long", SemicolonHeader + With(3, "Ачимовская толща"),
     "@:2:3: Название пласта длиннее 15 знаков. [Пласт]\n"},
    {"a value too wide that no check looks at", SemicolonHeader + With(8, "-10000"),
     "@:2:8: Значение плотности нефти в ПУ введено неправильно. [PPY, кг/куб.м]\n"},
    {"a value out of range and too wide is said once", SemicolonHeader + With(4, "1e10"),
     "@:2:4: Значение температуры в пласте введено неправильно. [Tpl, С]\n"},
    {"a line break in a text", SemicolonHeader + With(1, "\"Запад\nЮг\""),
     "@:2:1: В названии есть знак, который нельзя записать в файл. [Предприятие]\n"},
    {"a header that is not the table's",
     "Предприятие;Месторождение;Пласт;Tpl;" + SemicolonHeader.substr(SemicolonHeader.find("Pnas")) +
         Row(GoodCells()),
     "@:1:4: Заголовок «Tpl» вместо «Tpl, С»\n"},
    {"no separator gives 15 headers", "a;b;c\r\n" + Row(GoodCells()),
     "@:1:1: В первой строке нет 15 заголовков столбцов, разделённых «;», «,» или табуляцией\n"},
    {"a quote that never closes", SemicolonHeader + Row(GoodCells()) + With(1, "\"Запад"),
     "@:3:1: Кавычки поля не закрыты или за ними стоит лишний знак\n"},
    {"neither UTF-8 nor Windows-1251", Cp1251(SemicolonHeader) + "\x98",
     "@: Файл не в UTF-8 и не в Windows-1251\n"},
    {"every problem of every record",
     SemicolonHeader + With(4, "") + Row(GoodCells()) +
         Row({"Запад", "Восточное", "Ачимовская толща", "x", "120", "65,3", "850,5", "", "12,5",
              "6,2", "3,1", "1010", "1,25", "82,4", "3,5"}),
     // What is no CSV number first; then the judge's answer, as Save would
     // give it, for what is known.
     "@:4:4: «x» — не число [Tpl, С]\n"
     "@:2:4: Введите температуру пласта. [Tpl, С]\n"
     "@:4:3: Название пласта длиннее 15 знаков. [Пласт]\n"},
    {"a value that rounds out of its range", SemicolonHeader + With(7, "700,04"),
     "@:2:7: Значение плотности нефти в СУ введено неправильно. [PCY, кг/куб.м]\n"},
    {"a header whose letters only look alike is still another header",
     "Предприятие;Месторождение;Пласт;Tpl, Ц;" +
         SemicolonHeader.substr(SemicolonHeader.find("Pnas")) + Row(GoodCells()),
     "@:1:4: Заголовок «Tpl, Ц» вместо «Tpl, С»\n"},
    {"an empty row between rows that fail", SemicolonHeader + With(4, "") + ";;;;\r\n" + With(5, ""),
     "@:2:4: Введите температуру пласта. [Tpl, С]\n"
     "@:4:5: Введите давление насыщения. [Pnas, атм]\n"},
};

// GoogleTest finds this overload by the type of its argument; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const Refusal &c, std::ostream *os) { *os << c.Name; }

// Holds no state; it only ties the parameter type to the suite, and each run makes its own
// directory.
class ImportRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ImportRefusal, ListsEveryProblemAndWritesNothing) {
  const Refusal &c = GetParam();
  TempDir dir;
  const std::string before = GoodFile(2);
  WriteBytes(dir / "plast.bdf", before);
  WriteBytes(dir / "table.csv", c.Csv);
  const Outcome run = Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"});
  // Compared as a whole, so the order of the messages counts as well as their wording.
  EXPECT_EQ(run.Err, WithPath(c.Err, dir / "table.csv"));
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), before);
  // No backup and no temporary file: the refusal comes before anything is put beside the table.
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf table.csv");
}

// Runs the test above once for each entry of kRefusals, so a new refusal needs only a new entry
// there.
INSTANTIATE_TEST_SUITE_P(Csv, ImportRefusal, ::testing::ValuesIn(kRefusals), NameOfCase());

// A CSV that does not exist is a mistake in the command line and gives 2; a good CSV that cannot
// be saved gives 1.
TEST(Import, MissingCsvIsAUsageErrorAndAFailedSaveIsAFailure) {
  TempDir dir;
  const Outcome missing = Plastbdf({"import", dir / "none.csv", dir / "plast.bdf"});
  EXPECT_EQ(missing.Err, "plastbdf: " + dir / "none.csv" + ": нет такого файла\n");
  EXPECT_EQ(missing.Status, 2);
  // The failed run must not leave an empty table behind.
  EXPECT_FALSE(Exists(dir / "plast.bdf"));

  WriteBytes(dir / "table.csv", SemicolonHeader + Row(GoodCells()));
  WriteBytes(dir / "plast.bdf", GoodFile(2));
  // The directory still takes new files, so a rename over the table would succeed in spite of this
  // mode. Import has to respect the mode of the table itself.
  ASSERT_EQ(::chmod((dir / "plast.bdf").c_str(), 0444), 0);
  const Outcome protectedTable = Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"});
  EXPECT_EQ(protectedTable.Status, 1);
  EXPECT_EQ(protectedTable.Err, dir / "plast.bdf: Файл " + dir / "plast.bdf" +
                                    " защищён от записи. Файл не изменён.\n");
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), GoodFile(2));
}

TEST(Import, HandMadeFileComesBackAsTheWriterWritesIt) {
  // A left-aligned text, a number with an exponent and a final line end are
  // what the writer normalises; everything else stays.
  std::string line = WithField(WorkedExampleLine, 1, "");
  // The first field was blanked above, and the name now goes to the very start of the line with
  // the blanks after it. In Windows-1251 its five letters are five bytes, so the line keeps its
  // length; in UTF-8 they would be ten and push the later fields out of place.
  line.replace(0, 5, Cp1251("Запад"));
  // Another spelling of the example's 120.
  line = WithField(line, 5, "12e1");
  TempDir dir;
  WriteBytes(dir / "plast.bdf", line + "\r\n");
  // No separator is given here or to import: import finds it from the header line, so the round
  // trip holds in whatever style the locale chooses.
  const Outcome exported = Plastbdf({"export", dir / "plast.bdf"});
  ASSERT_EQ(exported.Status, 0) << exported.Err;
  WriteBytes(dir / "table.csv", exported.Out);
  const Outcome imported = Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"});
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  // The name is aligned as in the example again, 12e1 has become 120, and the line end after the
  // last record is gone.
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), WorkedExampleLine);
}

} // namespace

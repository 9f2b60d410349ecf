// plastbdf import: what it writes, and every refusal, after which the table
// is the same to the byte.
#include <gtest/gtest.h>

#include <utility>

#include <sys/stat.h>

#include "CaseNames.h"
#include "Records.h"
#include "Runs.h"
#include "TestFiles.h"

namespace {

// The cells of the worked example, with decimal commas.
std::vector<std::string> GoodCells() {
  return {"Запад", "Восточное", "БВ8", "85,5", "120",  "65,3", "850,5", "",
          "12,5",  "6,2",       "3,1", "1010", "1,25", "82,4", "3,5"};
}

std::string Row(const std::vector<std::string> &cells, char separator = ';') {
  std::string row;
  for (std::size_t i = 0; i < cells.size(); ++i)
    row += (i > 0 ? std::string(1, separator) : "") + cells[i];
  return row + "\r\n";
}

std::string With(std::size_t column, std::string cell) {
  std::vector<std::string> cells = GoodCells();
  cells[column - 1] = std::move(cell);
  return Row(cells);
}

TEST(Import, CalcStyleCsv) {
  // Calc's own: a byte order mark, ';', decimal commas, CR LF, texts quoted.
  std::string csv = "\xEF\xBB\xBF";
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
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), WorkedExampleLine + "\r\n" + WorkedExampleLine);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf table.csv");
}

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
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf table.csv");
}

// What a spreadsheet writes back when it saves an export: quoted numbers,
// rows it emptied, and headers retyped with letters of the other alphabet.
TEST(Import, TakesWhatASpreadsheetWritesBack) {
  const std::string quoted =
      "Запад;Восточное;БВ8;\"85,5\";120;\"65,3\";\"850,5\";;\"12,5\";\"6,2\";\"3,1\";1010;"
      "\"1,25\";\"82,4\";\"3,5\"\r\n";
  std::string lookAlike = SemicolonHeader;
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
  for (const Case &c : cases) {
    TempDir dir;
    WriteBytes(dir / "table.csv", c.Csv);
    WriteBytes(dir / "plast.bdf", GoodFile(3));
    const Outcome run = Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"});
    EXPECT_EQ(run.Err, "") << c.Name;
    EXPECT_EQ(run.Status, 0) << c.Name;
    std::string expected;
    for (int i = 0; i < c.Records; ++i)
      expected += (i > 0 ? "\r\n" : "") + WorkedExampleLine;
    EXPECT_EQ(ReadBytes(dir / "plast.bdf"), expected) << c.Name;
  }
}

TEST(Import, HeaderAloneIsAnEmptyTable) {
  TempDir dir;
  WriteBytes(dir / "table.csv", "\t" + SemicolonHeader); // a blank before the header
  WriteBytes(dir / "plast.bdf", GoodFile(2));
  const Outcome run = Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), "");
}

TEST(Import, KeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  WriteBytes(dir / "table.csv", SemicolonHeader + Row(GoodCells()));
  WriteBytes(dir / "plast.bdf", GoodFile(2));
  ASSERT_EQ(::chmod((dir / "plast.bdf").c_str(), 0640), 0);
  ASSERT_EQ(Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"}).Status, 0);
  struct stat st;
  ASSERT_EQ(::stat((dir / "plast.bdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), WorkedExampleLine);
}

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

void PrintTo(const Refusal &c, std::ostream *os) { *os << c.Name; }

class ImportRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ImportRefusal, ListsEveryProblemAndWritesNothing) {
  const Refusal &c = GetParam();
  TempDir dir;
  const std::string before = GoodFile(2);
  WriteBytes(dir / "plast.bdf", before);
  WriteBytes(dir / "table.csv", c.Csv);
  const Outcome run = Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"});
  EXPECT_EQ(run.Err, WithPath(c.Err, dir / "table.csv"));
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), before);
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf table.csv");
}

INSTANTIATE_TEST_SUITE_P(Csv, ImportRefusal, ::testing::ValuesIn(kRefusals), NameOfCase());

TEST(Import, MissingCsvIsAUsageErrorAndAFailedSaveIsAFailure) {
  TempDir dir;
  const Outcome missing = Plastbdf({"import", dir / "none.csv", dir / "plast.bdf"});
  EXPECT_EQ(missing.Err, "plastbdf: " + dir / "none.csv" + ": нет такого файла\n");
  EXPECT_EQ(missing.Status, 2);
  EXPECT_FALSE(Exists(dir / "plast.bdf"));

  WriteBytes(dir / "table.csv", SemicolonHeader + Row(GoodCells()));
  const Outcome nowhere = Plastbdf({"import", dir / "table.csv", dir / "no/such/plast.bdf"});
  EXPECT_EQ(nowhere.Status, 1);
  EXPECT_EQ(nowhere.Err.rfind(dir / "no/such/plast.bdf: Не удалось записать файл", 0), 0u)
      << nowhere.Err;
}

TEST(Import, HandMadeFileComesBackAsTheWriterWritesIt) {
  // A left-aligned text, a number with an exponent and a final line end are
  // what the writer normalises; everything else stays.
  std::string line = WithField(WorkedExampleLine, 1, "");
  line.replace(0, 5, Cp1251("Запад"));
  line = WithField(line, 5, "12e1");
  TempDir dir;
  WriteBytes(dir / "plast.bdf", line + "\r\n");
  const Outcome exported = Plastbdf({"export", dir / "plast.bdf"});
  ASSERT_EQ(exported.Status, 0) << exported.Err;
  WriteBytes(dir / "table.csv", exported.Out);
  const Outcome imported = Plastbdf({"import", dir / "table.csv", dir / "plast.bdf"});
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), WorkedExampleLine);
}

} // namespace

// A table the program wrote comes back to the same bytes through its export
// and the import of that export, whatever the format.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "CaseNames.h"
#include "FluidFile.h"
#include "Records.h"
#include "Runs.h"
#include "TestFiles.h"

namespace {

// Builds tables of random records, sends them through the program's own export and import, and
// compares the resulting file with the first one byte for byte. RandomTable holds the one random
// engine from which a round's size, numbers and texts are drawn, so every draw shifts the ones
// after it. A round saves a table, exports it in one of four formats, imports the CSV into another
// directory and runs the check on the original. The second half does the same with one chosen text
// cell per case, and also pins what that cell looks like in the CSV.
class RandomTable {
public:
  // The same seed gives the same sequence of tables, so a failing round can be repeated.
  explicit RandomTable(unsigned seed) : random_(seed) {}

  // Fills a table of n records that pass every check, texts in Cyrillic.
  void Make(int n, FluidTable &table, std::vector<RecordTexts> &texts) {
    // Starts from an empty table, so nothing of an earlier round stays in the rows past n.
    table = EmptyTable();
    texts.assign(static_cast<std::size_t>(n), RecordTexts{});
    table.RecordCount = n;
    for (int i = 0; i < n; ++i) {
      table.Tpl[i] = Decimal(2, 2000, 30000);
      table.Pnas[i] = Decimal(2, 100, 49999);
      table.GN[i] = Decimal(2, 1, 99999);
      table.PCY[i] = Decimal(1, 7001, 10499);
      table.PPY[i] = Chance(4) ? MissingValue : Decimal(1, 5001, 9999);
      const bool noStandard = Chance(5);
      table.MunCY[i] = noStandard ? MissingValue : Decimal(3, 103, 999999);
      // The largest last digit that keeps Mun50 and MunPY under MunCY: for 0.500 it is 499, that
      // is 0.499. The smallest MunCY, 0.103, gives 102, and still 101 if the product is truncated
      // one too low, so the range from 101 is never empty.
      const long long below =
          noStandard ? 999999 : static_cast<long long>(table.MunCY[i] * 1000) - 1;
      // Mun50 may be missing only where MunCY is there, so each record has at least one of the
      // two.
      table.Mun50[i] = !noStandard && Chance(3) ? MissingValue : Decimal(3, 101, below);
      table.MunPY[i] = Chance(3) ? MissingValue : Decimal(3, 101, below);
      table.Pv[i] = Decimal(1, 9000, 14000);
      table.Pg[i] = Decimal(3, 501, 99999);
      table.Ym[i] = Decimal(3, 1, 99999);
      table.Ya[i] = Decimal(3, 1, 99999);
      // Columns count from 1 and the texts of a record from 0, hence the shift by one.
      for (int column = 1; column <= TextFieldCount; ++column)
        texts[static_cast<std::size_t>(i)][static_cast<std::size_t>(column - 1)] =
            Text(FieldOfColumn(column).Width);
    }
  }

  // Returns 0, 1, 100 and sizes in between.
  int Size(int round) {
    // The first three rounds take the edge sizes, so they are covered whatever the seed draws
    // later.
    if (round < 3)
      return std::array{0, 1, MaxFluidRecords}[static_cast<std::size_t>(round)];
    return static_cast<int>(Between(0, MaxFluidRecords));
  }

  // Both ends can come up, and low must not exceed high.
  long long Between(long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random_);
  }
  // True about once in oneIn draws: Chance(4) draws 1 to 4 and accepts the 1.
  bool Chance(int oneIn) { return Between(1, oneIn) == 1; }

private:
  // A value with the field's decimals, low to high in its last digit.
  double Decimal(int decimals, long long low, long long high) {
    // Draws a whole number and divides once, which gives the double nearest to the decimal:
    // Decimal(2, 2000, 30000) runs from 20.00 to 300.00 in steps of 0.01. The index allows 0 to 3
    // decimals.
    const double scale[] = {1, 10, 100, 1000};
    return static_cast<double>(Between(low, high)) / scale[decimals];
  }

  // A Windows-1251 text of up to width characters, blanks only inside it.
  std::string Text(int width) {
    // Converted once. In Windows-1251 a character is one byte, so a random index picks a whole
    // character, which it would not in UTF-8. The separators, quotes, apostrophe and minus make
    // the export quote and guard some cells.
    static const std::string letters =
        Cp1251("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№«»") +
        "ABCxyz0189 ;,\"'-";
    std::string text(static_cast<std::size_t>(Between(0, width)), ' ');
    for (char &c : text)
      c = letters[static_cast<std::size_t>(Between(0, static_cast<long long>(letters.size()) - 1))];
    // A text of blanks alone ends up empty here, and trimming can leave any text shorter than the
    // length drawn.
    while (!text.empty() && text.back() == ' ')
      text.pop_back();
    while (!text.empty() && text.front() == ' ')
      text.erase(0, 1);
    return text;
  }

  // Every helper draws from this engine, so adding, removing or reordering a draw changes all the
  // tables after it.
  std::mt19937 random_;
};

TEST(RoundTrip, ExportThenImportGivesTheSameBytes) {
  RandomTable random(20240601);
  // The rounds take these in turn, round 5 the second one; the empty list is an export with its
  // defaults.
  const std::vector<std::vector<std::string>> formats = {{},
                                                         {"--separator=;", "--decimal-comma"},
                                                         {"--separator", "tab", "--bom"},
                                                         {"--decimal-comma"}};
  // Fixes the locale variable for the test, so that the setting of the machine does not decide the
  // result; the old value comes back at the end.
  ScopedEnv locale("LC_ALL", "C");
  for (int round = 0; round < 40; ++round) {
    FluidTable table;
    std::vector<RecordTexts> texts;
    const int n = random.Size(round);
    random.Make(n, table, texts);
    // A new directory each round, so no file of the round before can be read by mistake.
    TempDir dir;
    const SaveResult saved = SaveFluidFile(table, texts, (dir / "plast.bdf").c_str(), false);
    ASSERT_FALSE(saved.Error) << saved.Error.Message();
    const std::string original = ReadBytes(dir / "plast.bdf");

    std::vector<std::string> args = {"export"};
    const auto &format = formats[static_cast<std::size_t>(round) % formats.size()];
    args.insert(args.end(), format.begin(), format.end());
    args.push_back(dir / "plast.bdf");
    const Outcome exported = Plastbdf(args);
    ASSERT_EQ(exported.Status, 0) << exported.Err;
    WriteBytes(dir / "table.csv", exported.Out);

    std::filesystem::create_directory(dir / "copy");
    // The import is told nothing of the format and has to find the separator, the decimal mark and
    // the byte order mark from the file itself. Round 0 has no records, which is why an empty
    // table must be allowed.
    const Outcome imported = Plastbdf({"import", "--allow-empty", dir / "table.csv", dir / "copy"});
    ASSERT_EQ(imported.Status, 0) << "round " << round << ": " << imported.Err;
    EXPECT_EQ(ReadBytes(dir / "copy/plast.bdf"), original) << "round " << round;

    // The editor would save every one of these records.
    const Outcome checked = Plastbdf({"check", dir / "plast.bdf"});
    EXPECT_EQ(checked.Out, "") << "round " << round;
    EXPECT_EQ(checked.Status, 0) << "round " << round;
  }
}

// One text cell through export and import: the exported cell as a
// spreadsheet sees it, formula signs guarded and separators and quotes
// quoted, and the same bytes after the import.
struct CellCase {
  const char *Name;
  std::string Text;     // the table's text, UTF-8
  std::string Exported; // the cell in the CSV, ';' separated
};

// A text that starts with =, +, -, @ or an apostrophe gets one more apostrophe in front. Guarding
// the apostrophe as well lets the import take away exactly one: '' goes out as ''' and comes back
// as ''. The guard goes on before the quoting, so in the last case it stands inside the quotes.
const CellCase kCellCases[] = {
    {"plain", "Запад", "Запад"},
    {"a formula", "=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
    {"a plus", "+7 999", "'+7 999"},
    {"a minus", "-БВ8", "'-БВ8"},
    {"an at sign", "@SUM(A1)", "'@SUM(A1)"},
    {"an apostrophe of its own", "'Южный", "''Южный"},
    {"two apostrophes", "''", "'''"},
    {"one apostrophe", "'", "''"},
    {"a sign inside", "a=b+c", "a=b+c"},
    {"quotes", "ООО \"Юг\"", "\"ООО \"\"Юг\"\"\""},
    {"the separator", "Южное; Северное", "\"Южное; Северное\""},
    {"a formula with quotes and the separator", "=\"x\";y", "\"'=\"\"x\"\";y\""},
};

// GoogleTest finds this by the argument's type and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const CellCase &c, std::ostream *os) { *os << c.Name; }

class CellRoundTrip : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellRoundTrip, ExportGuardsAndImportGivesTheSameBytes) {
  const CellCase &c = GetParam();
  ScopedEnv locale("LC_ALL", "C");
  GoodTable table(1);
  table.Texts[0][0] = Cp1251(c.Text);
  table.Table.PPY[0] = -5; // a negative number, never guarded
  TempDir dir;
  ASSERT_FALSE(SaveFluidFile(table.Table, table.Texts, (dir / "plast.bdf").c_str(), false).Error);
  const std::string original = ReadBytes(dir / "plast.bdf");
  const Outcome exported = Plastbdf({"export", "--separator=;", dir.Path()});
  ASSERT_EQ(exported.Status, 0) << exported.Err;
  // Skips the header. With one record the rest must be a single row, and the comparison below
  // includes its line end, so anything after it fails too.
  const std::string row = exported.Out.substr(exported.Out.find("\r\n") + 2);
  // The -5 has no apostrophe although it starts with a minus, unlike the text -БВ8: the guard is
  // for text cells.
  EXPECT_EQ(row, c.Exported + ";Поле 1;БВ1;20;120;65.3;850.5;-5;12.5;6.2;3.1;1010;1.25;82.4;3.5\r\n");
  WriteBytes(dir / "table.csv", exported.Out);
  std::filesystem::create_directory(dir / "back");
  const Outcome imported = Plastbdf({"import", dir / "table.csv", dir / "back"});
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  EXPECT_EQ(ReadBytes(dir / "back/plast.bdf"), original);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellRoundTrip, ::testing::ValuesIn(kCellCases), NameOfCase());

} // namespace

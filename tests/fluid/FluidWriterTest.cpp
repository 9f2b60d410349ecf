// Writing the data file: the fit test, the lines as they are written, and
// what a save refuses.
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "FluidReader.h"
#include "FluidWriter.h"
#include "Records.h"
#include "TestFiles.h"

namespace {

// Joins the piece to itself byte by byte, so a count of zero or less gives an empty string.
// std::string(26, 'Я') cannot stand in for it, because that letter takes more than one byte in
// UTF-8; the test repeats the UTF-8 piece first and converts the whole to Windows-1251 afterwards.
std::string Repeat(const std::string &piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

// Pins the layout byte for byte: one record makes a line of 154 bytes with no line end after it.
// The length is asserted first, so a slip in the expected constant shows up as such and not as a
// difference in the writer.
TEST(FluidWriter, WorkedExampleIsOneExactLine) {
  GoodTable sample(1);
  PutGoodRecord(sample.Table, 0);
  sample.Texts[0] = WorkedExampleTexts();
  ASSERT_EQ(WorkedExampleLine.size(), 154u);
  EXPECT_EQ(FormatFluidFile(sample.Table, sample.Texts), WorkedExampleLine);
}

// Each line is followed by CR LF except the last, so n records take 156n - 2 bytes: 154 for one
// record, 310 for two. An empty table would come out as -2 by that formula, which is why 0 is a
// case of its own and stands for an empty file.
TEST(FluidWriter, SizesAndLineEnds) {
  for (int n : {0, 1, 2, 5, MaxFluidRecords}) {
    GoodTable sample(n);
    TempDir dir;
    SaveResult result = SaveFluidFile(sample.Table, sample.Texts,
                                      (dir / "plast.bdf").c_str(), false);
    ASSERT_FALSE(result.Error) << result.Error.Message();
    std::string bytes = ReadBytes(dir / "plast.bdf");
    EXPECT_EQ(bytes.size(), n == 0 ? 0u : 156u * static_cast<unsigned>(n) - 2) << n;
    if (n > 0) {
      EXPECT_NE(bytes.back(), '\n');
    }
    // Every line is 154 bytes, and line ends are always CR LF.
    std::size_t start = 0, lines = 0;
    // Cuts the file at each CR LF pair. A bare LF would not end a line here, so it would make the
    // 154-byte test fail; the last line has no pair after it and runs to the end of the file.
    while (start < bytes.size()) {
      std::size_t end = bytes.find("\r\n", start);
      std::size_t stop = end == std::string::npos ? bytes.size() : end;
      EXPECT_EQ(stop - start, 154u);
      ++lines;
      start = end == std::string::npos ? bytes.size() : end + 2;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(n));
    FluidTable back = EmptyTable();
    ASSERT_FALSE(LoadFluidFile(back, (dir / "plast.bdf").c_str()));
    ASSERT_EQ(back.RecordCount, n);
    // The sample table gives record i a Tpl of 20 + i, so a lost, doubled or swapped record shows
    // after the round trip.
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(back.Tpl[i], 20 + i);
  }
}

// The missing value goes into the file as an ordinary -1, printed with the decimals of its column,
// and must come back as exactly -1.0. Empty texts become blanks: 25, 25 and 15 bytes with one
// blank between them make the 67 blanks that open the line, and the twelve reals add 87 more.
TEST(FluidWriter, MissingValueInEveryRealReadsBackExactly) {
  GoodTable sample(1);
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    RealValue(sample.Table, column, 0) = MissingValue;
  sample.Texts[0] = {"", "", ""};
  std::string line = FormatFluidFile(sample.Table, sample.Texts);
  EXPECT_EQ(line, std::string(25 + 1 + 25 + 1 + 15, ' ') +
                      "  -1.00  -1.00  -1.00   -1.0   -1.0  -1.000  -1.000  -1.000"
                      "   -1.0 -1.000 -1.000 -1.000");
  TempDir dir;
  WriteBytes(dir / "plast.bdf", line);
  FluidTable back = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(back, (dir / "plast.bdf").c_str()));
  ASSERT_EQ(back.RecordCount, 1);
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    EXPECT_EQ(RealValue(back, column, 0), -1.0) << column;
  EXPECT_EQ(TextOf(back, 1, 0), std::string(25, ' '));
  EXPECT_EQ(TextOf(back, 3, 0), std::string(15, ' '));
}

// Saving rounds to the decimals of the column, so a value may change on a round trip: Pg keeps
// three and 1.2346 returns as 1.235, while Tpl keeps two and 20.005 returns as 20.0.
TEST(FluidWriter, KeepsOnlyTheFieldsDecimals) {
  GoodTable sample(1);
  sample.Table.Pg[0] = 1.2346;
  sample.Table.Tpl[0] = 20.005; // binary 20.00499…, so it rounds down
  TempDir dir;
  ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false).Error);
  FluidTable back = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(back, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(back.Pg[0], 1.235);
  EXPECT_EQ(back.Tpl[0], 20.0);
}

// Texts are set against the right edge of their field. The 16-byte OilField comes back with 9
// blanks before it to fill 25 bytes, while texts of 25 and 15 bytes fill their fields and return
// unchanged. Blanks inside a text must survive, since the reader cuts by position.
TEST(FluidWriter, TextsWithInnerBlanksAndFullWidthRoundTrip) {
  GoodTable sample(1);
  sample.Texts[0] = {Cp1251("Сургутнефтегаз Восток Ю-2"), Cp1251("Нижне Вартовское"),
                     Cp1251("ЮВ1 кровля 2 ab")};
  ASSERT_EQ(sample.Texts[0][0].size(), 25u);
  ASSERT_EQ(sample.Texts[0][2].size(), 15u);
  TempDir dir;
  ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false).Error);
  FluidTable back = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(back, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(TextOf(back, 1, 0), sample.Texts[0][0]);
  EXPECT_EQ(TextOf(back, 2, 0), std::string(9, ' ') + sample.Texts[0][1]);
  EXPECT_EQ(TextOf(back, 3, 0), sample.Texts[0][2]);
}

// A real fits by its printed form, not by its magnitude: GN has six characters and two decimals,
// so 999.994 prints as 999.99 and fits, while 999.996 rounds to 1000.00 and needs seven. A minus
// sign takes a character too, so MunPY holds -99.999 but not -100.000. When a text has several
// problems, a line feed is told before a byte outside the code page, and that byte before excess
// length.
TEST(FluidWriter, FindsTheFirstValueThatBreaksTheLayout) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char *Name;
    int Column;
    double Real;        // used for a real column
    std::string Text;   // used for a text column
    FitProblem Expected;
  } cases[] = {
      {"GN that prints as 1000.00", 6, 999.996, "", FitProblem::RealTooWide},
      {"GN just below that", 6, 999.994, "", FitProblem::None},
      {"Pg that prints as 100.000", 13, 99.9996, "", FitProblem::RealTooWide},
      {"Ym that prints as 100.000", 14, 99.9999, "", FitProblem::RealTooWide},
      {"Ya that prints as 100.000", 15, 99.99951, "", FitProblem::RealTooWide},
      {"MunCY that prints as 1000.000", 9, 999.9996, "", FitProblem::RealTooWide},
      {"Mun50 of -150", 10, -150, "", FitProblem::RealTooWide},
      {"MunPY of -100", 11, -100, "", FitProblem::RealTooWide},
      {"MunPY of -99.999", 11, -99.999, "", FitProblem::None},
      {"PPY of -1000", 8, -1000, "", FitProblem::RealTooWide},
      {"PPY of -999.9", 8, -999.9, "", FitProblem::None},
      {"Tpl of 300", 4, 300, "", FitProblem::None},
      {"a NaN", 5, nan, "", FitProblem::RealTooWide},
      {"an infinity", 12, std::numeric_limits<double>::infinity(), "", FitProblem::RealTooWide},
      {"Enterprise of 25 bytes", 1, 0, std::string(25, 'a'), FitProblem::None},
      {"Enterprise of 26 bytes", 1, 0, std::string(26, 'a'), FitProblem::TextTooLong},
      {"OilField of 26 bytes", 2, 0, Cp1251(Repeat("Я", 26)), FitProblem::TextTooLong},
      {"Formation of 15 bytes", 3, 0, std::string(15, 'b'), FitProblem::None},
      {"Formation of 16 bytes", 3, 0, std::string(16, 'b'), FitProblem::TextTooLong},
      {"a line feed in a text", 2, 0, "a\nb", FitProblem::TextBreaksLine},
      {"a zero byte in a text", 3, 0, std::string("a\0b", 3), FitProblem::TextBreaksLine},
      {"the byte Windows-1251 lacks", 3, 0, "a\x98", FitProblem::TextNotInCodePage},
      {"that byte alone", 1, 0, "\x98", FitProblem::TextNotInCodePage},
      {"that byte in a text too long", 2, 0, std::string(30, '\x98'), FitProblem::TextNotInCodePage},
      {"a line feed beside that byte", 2, 0, "\x98\n", FitProblem::TextBreaksLine},
      {"every other byte above 0x7F", 1, 0, Cp1251("Ёё№€‰ЯяЪъ«»"), FitProblem::None},
  };
  for (const Case &c : cases) {
    // The value under test goes into the middle record of three, so an index fixed at the first or
    // last record would be noticed. Columns count from 1 and text columns come first, hence column
    // - 1 as the index into the texts; records count from 0.
    Sample sample(3);
    if (FieldOfColumn(c.Column).IsText())
      sample.Texts[1][static_cast<std::size_t>(c.Column - 1)] = c.Text;
    else
      RealValue(sample.Table, c.Column, 1) = c.Real;
    FluidError error = FindUnfitValue(sample.Table, sample.Texts);
    EXPECT_EQ(error.Problem, c.Expected) << c.Name;
    // The same verdict must come from the test of a single value, so that judging one cell and
    // judging the whole table cannot drift apart.
    EXPECT_EQ(FieldOfColumn(c.Column).IsText() ? TextFit(c.Text, c.Column)
                                               : RealFit(c.Real, c.Column),
              c.Expected)
        << "the value alone: " << c.Name;
    if (c.Expected != FitProblem::None) {
      EXPECT_EQ(error.Kind, FluidErrorKind::ValueDoesNotFit) << c.Name;
      EXPECT_EQ(error.Record, 1) << c.Name;
      EXPECT_EQ(error.Column, c.Column) << c.Name;
    } else {
      EXPECT_FALSE(error) << c.Name;
    }
  }
}

// The search goes record by record and, within a record, by ascending column. Record 1 has both Ya
// (column 15) and Formation (column 3) unfit, and column 3 wins although Ya was set first; GN in
// record 2 is not reached.
TEST(FluidWriter, ReportsRecordsInOrderAndColumnsInOrder) {
  Sample sample(3);
  sample.Table.Ya[1] = 999.0;
  sample.Texts[1][2] = std::string(20, 'x');
  sample.Table.GN[2] = 5000;
  FluidError error = FindUnfitValue(sample.Table, sample.Texts);
  EXPECT_EQ(error.Record, 1);
  EXPECT_EQ(error.Column, 3);
  // Records past RecordCount are never looked at.
  sample.Table.RecordCount = 1;
  EXPECT_FALSE(FindUnfitValue(sample.Table, sample.Texts));
}

// The fit test has to come before the target is touched. The old file keeps its bytes, and the
// directory listing shows that no other file was left beside it.
TEST(FluidWriter, RefusesAValueThatDoesNotFitAndWritesNothing) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  WriteBytes(path, "old bytes");
  Sample sample(2);
  sample.Table.GN[1] = 999.996;
  SaveResult result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Kind, FluidErrorKind::ValueDoesNotFit);
  EXPECT_EQ(result.Error.Record, 1);
  EXPECT_EQ(result.Error.Column, 6);
  EXPECT_EQ(ReadBytes(path), "old bytes");
  EXPECT_EQ(ListDirectory(dir.Path()), "plast.bdf");

  // Nor does a text with a byte that is no character of the code page go in.
  sample.Table.GN[1] = 65.3;
  // GN is back within its width, so this text is the one unfit value left, and the error must name
  // record 0 and column 2.
  sample.Texts[0][1] = "\x98";
  result = SaveFluidFile(sample.Table, sample.Texts, path.c_str(), false);
  EXPECT_EQ(result.Error.Problem, FitProblem::TextNotInCodePage);
  EXPECT_EQ(result.Error.Record, 0);
  EXPECT_EQ(result.Error.Column, 2);
  EXPECT_EQ(ReadBytes(path), "old bytes");
}

} // namespace

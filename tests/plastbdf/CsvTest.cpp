// CSV rows, numbers and text codes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "Csv.h"
#include "TestFiles.h"

namespace {

// A spreadsheet may split at a tab, a comma and a semicolon at once (Calc's
// default): a field holding any of them is quoted whatever the separator.
TEST(CsvWrite, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::vector<std::string> Fields;
    char Separator;
    // Quotes are doubled inside a quoted field: say "hi" gets two around hi and one more at each
    // end. A blank alone, as in "b c", asks for no quoting, and an empty field is written as
    // nothing.
    std::string Expected;
  } cases[] = {
      {{"a", "b c", ""}, ',', "a,b c,\r\n"},
      {{"Pnas, атм", "x;y"}, ',', "\"Pnas, атм\",\"x;y\"\r\n"},
      {{"Pnas, атм", "x;y"}, ';', "\"Pnas, атм\";\"x;y\"\r\n"},
      {{"792,5", "792.5", "-1"}, ';', "\"792,5\";792.5;-1\r\n"},
      {{"a\tb", "c"}, ';', "\"a\tb\";c\r\n"},
      {{"say \"hi\"", "tab\there"}, '\t', "\"say \"\"hi\"\"\"\t\"tab\there\"\r\n"},
      {{"line\nbreak", "cr\r"}, ';', "\"line\nbreak\";\"cr\r\"\r\n"},
      {{"Запад", "БВ8"}, '\t', "Запад\tБВ8\r\n"},
  };
  for (const Case &c : cases) {
    std::string out;
    AppendCsvRow(out, c.Fields, c.Separator);
    EXPECT_EQ(out, c.Expected);
  }
}

TEST(CsvRead, RowsFieldsAndTheirLines) {
  const CsvRows rows = ParseCsv("a;\"b;c\";d\r\n"
                                "\r\n"
                                "  e  ;\"multi\nline\";\"q\"\"q\"\n"
                                ";;\n"
                                "last;row;here",
                                ';');
  // Zero means that no quote was broken, since lines count from 1. The row count is asserted next
  // because the checks below index into Rows.
  ASSERT_EQ(rows.BrokenLine, 0);
  ASSERT_EQ(rows.Rows.size(), 4u);
  EXPECT_EQ(rows.Rows[0].Line, 1);
  EXPECT_EQ(rows.Rows[0].Fields, (std::vector<std::string>{"a", "b;c", "d"}));
  EXPECT_EQ(rows.Rows[1].Line, 3);
  // Blanks around an unquoted field are dropped, a line feed inside quotes is kept, and a doubled
  // quote reads as one.
  EXPECT_EQ(rows.Rows[1].Fields, (std::vector<std::string>{"e", "multi\nline", "q\"q"}));
  EXPECT_EQ(rows.Rows[2].Line, 5);
  // Two separators alone make three empty fields: such a row is kept here, unlike a line with
  // nothing on it.
  EXPECT_EQ(rows.Rows[2].Fields, (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(rows.Rows[3].Line, 6);
  EXPECT_EQ(rows.Rows[3].Fields, (std::vector<std::string>{"last", "row", "here"}));

  EXPECT_EQ(FirstCsvRow("a,b\nc,d,e\n", ','), (std::vector<std::string>{"a", "b"}));
  // With a separator that the text does not use, the whole line comes back as one field.
  EXPECT_EQ(FirstCsvRow("a,b\nc,d,e\n", ';'), (std::vector<std::string>{"a,b"}));
  EXPECT_TRUE(FirstCsvRow("", ';').empty());
}

TEST(CsvRead, BrokenQuotesStopAtTheirLine) {
  struct Case {
    const char *Name;
    std::string Text;
    int BrokenLine;
    std::size_t Rows;
  } cases[] = {
      {"quote never closed", "a;b\nc;\"d\ne;f\n", 2, 1},
      {"text after a closing quote", "a;b\n\"c\"x;d\n", 2, 1},
  };
  for (const Case &c : cases) {
    const CsvRows rows = ParseCsv(c.Text, ';');
    EXPECT_EQ(rows.BrokenLine, c.BrokenLine) << c.Name;
    EXPECT_EQ(rows.Rows.size(), c.Rows) << c.Name;
  }
}

TEST(CsvNumbers, ShortestFormReadsBack) {
  struct Case {
    double Value;
    std::string Point, Comma;
  } cases[] = {
      {85.5, "85.5", "85,5"},    {120, "120", "120"},    {0.1, "0.1", "0,1"},
      {1.162, "1.162", "1,162"}, {-0.0, "-0", "-0"},     {1010, "1010", "1010"},
      {1e-7, "1e-07", "1e-07"},  {-2.5, "-2.5", "-2,5"}, {1e10, "1e+10", "1e+10"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FormatCsvNumber(c.Value, '.'), c.Point);
    EXPECT_EQ(FormatCsvNumber(c.Value, ','), c.Comma);
    // The reader is not told which decimal mark was used; it must take the comma form by itself.
    const std::optional<double> back = ParseCsvNumber(c.Comma);
    ASSERT_TRUE(back.has_value()) << c.Comma;
    EXPECT_EQ(*back, c.Value) << c.Comma;
    // -0.0 compares equal to 0.0, so the sign has to be checked apart from the value.
    EXPECT_EQ(std::signbit(*back), std::signbit(c.Value)) << c.Comma;
  }
}

// The whole text must be one decimal number: at least one digit, at most one decimal mark, and
// digits after an exponent sign. Inner blanks, trailing letters, hexadecimal and the words inf and
// nan are turned down. A value too large for a double becomes the largest finite one with its
// sign, and one too small becomes 0.
TEST(CsvNumbers, WhatReadsAsANumber) {
  struct Case {
    std::string Text;
    std::optional<double> Expected;
  } cases[] = {
      {"12", 12},
      {"12.5", 12.5},
      {"12,5", 12.5},
      {"+3", 3},
      {"-0,25", -0.25},
      {".5", 0.5},
      {"5.", 5},
      {"1e1", 10},
      {"1,5E-1", 0.15},
      {"2e+2", 200},
      {"1e400", DBL_MAX}, // as a grid cell reads it
      {"-1e400", -DBL_MAX},
      {"1e-400", 0},
      {"", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1,2,3", std::nullopt},
      {"1e", std::nullopt},
      {"e5", std::nullopt},
      {"12 5", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {"1 000", std::nullopt},
      {"12а", std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ParseCsvNumber(c.Text), c.Expected) << "«" << c.Text << "»";
}

// Text that is valid UTF-8 is taken as such, otherwise as Windows-1251. A byte order mark settles
// for UTF-8, so bad UTF-8 after it is not tried as Windows-1251. Byte 0x98 has no character in
// Windows-1251, which leaves the last case with no reading at all.
TEST(CsvText, CodesOfTheFile) {
  struct Case {
    const char *Name;
    std::string Bytes;
    std::optional<std::string> Expected;
  } cases[] = {
      {"UTF-8", "Пласт;БВ8", "Пласт;БВ8"},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBFПласт", "Пласт"},
      {"Windows-1251", Cp1251("Пласт;№1"), "Пласт;№1"},
      {"ASCII", "a;b", "a;b"},
      {"a mark before no UTF-8", "\xEF\xBB\xBF" + Cp1251("Пласт"), std::nullopt},
      {"neither code", Cp1251("Пласт") + "\x98", std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DecodeCsvText(c.Bytes), c.Expected) << c.Name;
}

} // namespace

// The file's numbers as text: reals read from their fields and written with
// the fields' decimals, whatever the user's locale.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FixedNumbers.h"
#include "FluidReader.h"
#include "FluidWriter.h"
#include "Records.h"
#include "TestFiles.h"

namespace {

// The writer's numbers are what printf "%.Nf" writes in the C locale, halves
// and near-halves included.
TEST(FixedNumbers, RealsAreWrittenAsPrintfWritesThem) {
  std::vector<double> values = {0.0,    -0.0,   0.125, 0.375, 2.675,  1.005,  -1.005, 0.0005,
                                -0.0004, 999.995, 99.9995, 1e-9, 12.345, 0.045, 1234.5, -7.25};
  std::uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
    const double scale[] = {1, 10, 100, 1000, 0.01};
    values.push_back((unit - 0.3) * scale[i % 5]);
    values.push_back(std::round(unit * 100000) / 1000 + 0.0005); // near halves
  }
  ScopedLocale c("C");
  GoodTable sample(1);
  sample.Texts[0] = {"", "", ""};
  for (double value : values) {
    for (int column : {4, 7, 9}) { // two, one and three decimals
      const FluidField &field = FieldOfColumn(column);
      RealValue(sample.Table, column, 0) = value;
      char expected[64];
      std::snprintf(expected, sizeof expected, "%*.*f", field.Width, field.Decimals, value);
      const std::string line = FormatFluidFile(sample.Table, sample.Texts);
      RealValue(sample.Table, column, 0) = 0;
      if (std::strlen(expected) > static_cast<std::size_t>(field.Width))
        continue; // does not fit: refused before writing
      ASSERT_EQ(line.substr(static_cast<std::size_t>(field.Start), static_cast<std::size_t>(field.Width)),
                expected)
          << value << " in column " << column;
    }
  }
}

// The C library would follow the user's locale after the window starts; the
// file must not.
TEST(FixedNumbers, SameBytesAndValuesUnderRussianLocale) {
  GoodTable sample(3);
  sample.Table.Pg[1] = 1.2346;
  const std::string expected = FormatFluidFile(sample.Table, sample.Texts);
  ASSERT_NE(expected.find("  1.235 "), std::string::npos);

  ScopedLocale russian("ru_RU.UTF-8");
  if (!russian.Ok())
    GTEST_SKIP() << "locale ru_RU.UTF-8 is not generated on this machine";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.2f", 85.5);
  ASSERT_STREQ(probe, "85,50") << "the locale did not switch the C library";
  ASSERT_EQ(std::atof("85.50"), 85.0);

  TempDir dir;
  ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false).Error);
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), expected);
  FluidTable back = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(back, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(back.Pg[1], 1.235);
  EXPECT_EQ(back.Tpl[2], 22.0);
  EXPECT_EQ(back.MunCY[0], 12.5);
  EXPECT_EQ(ParseFileReal(" 850.5"), 850.5);
}

TEST(FixedNumbers, RealFields) {
  struct Case {
    const char *Name;
    const char *Field;
    double Expected;
  } cases[] = {
      {"plain", "  85.50", 85.5},
      {"missing", " -1.000", -1.0},
      {"plus sign", "+2.5", 2.5},
      {"no whole part", ".5", 0.5},
      {"no fraction", "5.", 5.0},
      {"exponent", "1e3", 1000.0},
      {"exponent sign", "25E-1", 2.5},
      {"exponent without digits", "1e", 1.0},
      {"exponent sign only", "1e+", 1.0},
      {"empty", "", 0.0},
      {"blanks", "      ", 0.0},
      {"lone sign and point", " -.", 0.0},
      {"comma ends the number", "1,5", 1.0},
      {"letters end the number", "12ab", 12.0},
      {"hexadecimal", "0x1A", 0.0},
      {"nan", "nan", 0.0},
      {"inf", " -inf", 0.0},
      {"overflow", "1e999", DBL_MAX},
      {"negative overflow", "-1e999", -DBL_MAX},
      {"underflow", "1e-999", 0.0},
      {"tab before", "\t7", 7.0},
  };
  for (const Case &c : cases) {
    double value = ParseFileReal(c.Field);
    EXPECT_EQ(value, c.Expected) << c.Name;
    EXPECT_TRUE(std::isfinite(value)) << c.Name;
  }
}

// What a save judges is what the file holds: for every real field, the
// stored value equals the value read back from the written line, at halves,
// at the rounding that carries into another digit and at the missing value.
TEST(FixedNumbers, StoredRealIsWhatTheFileHoldsWhenReadBack) {
  const double values[] = {MissingValue, 0.0,    700.04, 700.05, 112.345, 112.355, 1.2346,
                           0.0005,       -0.004, 99.9996, 999.5,  12.3456, 850.55, 2.675};
  for (const FluidField &field : FluidFields) {
    if (field.IsText())
      continue;
    for (double value : values) {
      GoodTable sample(1);
      RealValue(sample.Table, field.Column, 0) = value;
      if (FindUnfitValue(sample.Table, sample.Texts))
        continue; // refused before writing
      std::string bytes = sample.Bytes();
      FluidTable back = EmptyTable();
      ASSERT_FALSE(ReadFluidBytes(back, bytes.data(), bytes.size(), "plast.bdf"));
      EXPECT_EQ(StoredReal(value, field.Column), RealValue(back, field.Column, 0))
          << value << " in " << field.Name;
    }
  }
  // Over many values, near halves and far beyond the fields' widths, it is
  // the writer's text read back by the reader.
  std::uint64_t state = 4242;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
    const double scale[] = {1, 1000, 1e6, 1e9, 1e12, 0.001};
    double value = (unit - 0.3) * scale[i % 6];
    if (i % 3 == 0)
      value = std::round(value * 1000) / 1000 + 0.0005; // near halves
    for (const int column : {4, 7, 9}) {
      char text[RealTextRoom];
      const std::size_t length = WriteReal(text, value, FieldOfColumn(column).Decimals);
      const double back = ParseFileReal(std::string_view(text, length));
      ASSERT_EQ(StoredReal(value, column), back) << value << " in column " << column;
      ASSERT_EQ(std::signbit(StoredReal(value, column)), std::signbit(back)) << value;
    }
  }
  EXPECT_TRUE(std::signbit(StoredReal(-0.004, 4))) << "written -0.00";
  EXPECT_EQ(StoredReal(700.04, 7), 700.0);
  EXPECT_EQ(StoredReal(112.345, 4), 112.34); // the double lies just below the half
  EXPECT_EQ(StoredReal(MissingValue, 13), MissingValue);
  EXPECT_EQ(StoredReal(1.2346, 13), 1.235);
}

// The reader tells of a number that the writer would not have written: only
// blanks, an optional minus, digits, a point and digits are its form.
TEST(FixedNumbers, WhatTheWriterWrites) {
  struct Case {
    const char *Field;
    bool Expected;
  } cases[] = {
      {"  85.50", true}, {"-1.0", true},    {"0.5", true},     {"1010.0", true},
      {" -12.345", true}, {"", false},     {"      ", false}, {"792,5", false},
      {"  85.5 ", false}, {"85.", false},   {".5", false},     {"-.5", false},
      {"+1.0", false},   {"1e10", false},   {"1.2.3", false},  {"- 1.0", false},
      {"1O15.5", false}, {"12", false},     {"\t1.0", false},  {"1.0\n", false},
      {"--1.0", false},  {"1.-0", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsFileNumber(c.Field), c.Expected) << "«" << c.Field << "»";
}

TEST(FixedNumbers, ShortestDecimalReadsBack) {
  struct Case {
    double Value;
    const char *Mark;
    const char *Expected;
  } cases[] = {
      {792, ".", "792"},          {86.5, ".", "86.5"},        {86.5, ",", "86,5"},
      {-10000, ".", "-10000"},    {0, ".", "0"},              {-1, ",", "-1"},
      {1e10, ".", "1e+10"},       {1e-7, ",", "1e-07"},       {0.1, "\u066B", "0\u066B1"},
      {DBL_MAX, ".", "1.7976931348623157e+308"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ShortestDecimal(c.Value, c.Mark), c.Expected) << c.Value;
    std::string point = ShortestDecimal(c.Value);
    EXPECT_EQ(std::strtod(point.c_str(), nullptr), c.Value) << point;
  }
}

} // namespace

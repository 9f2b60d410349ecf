/*
 * Checks the conversions between numbers and text, against tables of fixed cases and against the C
 * library over pseudo-random doubles. The conversions read the global
 * FormatSettings.DecimalSeparator, so tests that depend on it first set it through a scope guard,
 * which puts the old one back afterwards. FloatToStr is checked alone, then StrToFloat, then the
 * two as a round trip. The last test sets no separator, because it checks the one taken from the
 * environment.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SysUtils.h"

namespace {

// Sets the regional decimal separator for one scope.
class Separator {
public:
  // The old separator is saved before the body overwrites it, and it comes back even when an
  // ASSERT leaves the test early.
  explicit Separator(char32_t c) : old_(FormatSettings.DecimalSeparator) {
    FormatSettings.DecimalSeparator = c;
  }
  ~Separator() { FormatSettings.DecimalSeparator = old_; }

private:
  char32_t old_;
};

// The form is chosen after rounding to 15 digits: 999999999999999.9 rounds to 1E15 and gets an
// exponent, while 0.00009999999999999999 rounds to 0.0001 and stays plain. Negative zero loses its
// sign.
TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
  struct Case {
    double Value;
    char32_t Sep;
    const char *Expected;
  } cases[] = {
      {0.0, '.', "0"},
      {-0.0, '.', "0"},
      {-1.0, '.', "-1"},
      {85.5, '.', "85.5"},
      {850.0, '.', "850"},
      {1.25, '.', "1.25"},
      {-0.5, '.', "-0.5"},
      {0.1 + 0.2, '.', "0.3"},
      {1.0 / 3.0, '.', "0.333333333333333"},
      {0.0001, '.', "0.0001"},
      {0.00001, '.', "1E-5"},
      {0.000099999, '.', "9.9999E-5"},
      {0.00009999999999999999, '.', "0.0001"},
      {123456789012345.0, '.', "123456789012345"},
      {1234567890123456.0, '.', "1.23456789012346E15"},
      {999999999999999.9, '.', "1E15"},
      {1.23456789012346e17, '.', "1.23456789012346E17"},
      {1e100, '.', "1E100"},
      {DBL_MAX, '.', "1.79769313486232E308"},
      {-2.5e-7, '.', "-2.5E-7"},
      {1.5, ',', "1,5"},
      {1.23e17, ',', "1,23E17"},
      {0.00025, ',', "0,00025"},
  };
  for (const Case &c : cases) {
    Separator sep(c.Sep);
    EXPECT_EQ(FloatToStr(c.Value), c.Expected) << c.Value;
  }
}

// printf's "%.15g" has the same digits and the same choice of form; only its
// exponent is written otherwise ("1e-05" for "1E-5").
std::string GeneralFormatByPrintf(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  const std::size_t e = text.find('e');
  if (e == std::string::npos)
    return text;
  const std::string mantissa = text.substr(0, e);
  // For "1e-05" e is 1, the mantissa is "1" and atoi reads "-05" as -5, giving "1E-5"; a plus sign
  // is dropped the same way.
  const int exponent = std::atoi(text.c_str() + e + 1);
  return mantissa + "E" + std::to_string(exponent);
}

TEST(FloatToStr, AgreesWithPrintfOverManyValues) {
  Separator sep('.');
  std::uint64_t state = 99;
  for (int i = 0; i < 50000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // The shift leaves 53 bits, which a double holds exactly, so unit lies in [0, 1).
    const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
    // The remainder becomes an int before 30 is taken off, as an unsigned difference would wrap;
    // the range is -30 to 30.
    const int exponent = static_cast<int>(state % 61) - 30;
    double value = (unit - 0.5) * std::pow(10.0, exponent);
    if (i % 3 == 0)
      value = std::round(value * 1000) / 1000; // few digits, as the file gives
    // Rounding can give -0.0, which printf writes as "-0" and FloatToStr as "0", so zero is
    // compared apart.
    ASSERT_EQ(FloatToStr(value), value == 0 ? "0" : GeneralFormatByPrintf(value)) << value;
  }
}

// Numbers too large for a double are held at DBL_MAX with their sign. This covers
// 1.79769313486232E308 too, the 15-digit text of DBL_MAX, which lies just above it.
TEST(StrToFloat, AcceptsNumbersWithTheRegionalSeparator) {
  struct Case {
    const char *Text;
    char32_t Sep;
    double Expected;
  } cases[] = {
      {"1.5", '.', 1.5},     {"+2", '.', 2.0},       {"-3.25", '.', -3.25},
      {".5", '.', 0.5},      {"5.", '.', 5.0},       {"1e3", '.', 1000.0},
      {"1E-2", '.', 0.01},   {"-1", '.', -1.0},      {"007", '.', 7.0},
      {"1.5e+2", '.', 150},  {"1e-999", '.', 0.0},   {"1,5", ',', 1.5},
      {"-,25", ',', -0.25},  {"12", ',', 12.0},      {"1e999", '.', DBL_MAX},
      {"-1e999", '.', -DBL_MAX}, {"1.79769313486232E308", '.', DBL_MAX},
      {"1,79769313486232E308", ',', DBL_MAX},
  };
  for (const Case &c : cases) {
    Separator sep(c.Sep);
    EXPECT_EQ(StrToFloat(c.Text), c.Expected) << c.Text;
  }
}

TEST(StrToFloat, RejectsEverythingElse) {
  struct Case {
    const char *Text;
    char32_t Sep;
  } cases[] = {
      {"", '.'},     {"-", '.'},     {".", '.'},      {"+.", '.'},     {"1..2", '.'},
      {"1.2.3", '.'}, {"1,5", '.'},  {"1e", '.'},     {"1e+", '.'},    {"e5", '.'},
      {"0x1A", '.'}, {"nan", '.'},   {"inf", '.'},    {"-inf", '.'},   {"1e", ','},
      {"infinity", '.'}, {" 1", '.'},  {"1 ", '.'},     {"1 000", '.'},  {"--1", '.'},
      {"1.5", ','},  {"1,5,0", ','}, {"١", '.'},
  };
  for (const Case &c : cases) {
    Separator sep(c.Sep);
    try {
      double value = StrToFloat(c.Text);
      ADD_FAILURE() << "'" << c.Text << "' gave " << value;
    } catch (const EConvertError &e) {
      EXPECT_EQ(e.Message, std::string("'") + c.Text + "' is not a valid floating point value");
    }
  }
}

// Every value the file reader can give is shown as a text that Save converts
// back: the value rounded to 15 significant digits, within the doubles.
TEST(StrToFloat, TakesBackWhatFloatToStrWrites) {
  std::vector<double> values = {DBL_MAX, -DBL_MAX, DBL_MIN, -DBL_MIN, DBL_TRUE_MIN,
                                -DBL_TRUE_MIN, DBL_MIN / 3, 4.5e-320, -0.0, 0.0,
                                std::nextafter(DBL_MAX, 0.0), 9.999999999999995e307,
                                -1.0, 1e15, 999999999999999.5};
  std::uint64_t state = 7;
  for (int i = 0; i < 100000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    double value;
    std::uint64_t bits = state;
    // Copying random bits reaches the whole range of exponents; infinities and NaN are left out
    // below.
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value))
      values.push_back(value);
  }
  for (char32_t separator : {U'.', U','}) {
    Separator sep(separator);
    for (double value : values) {
      char rounded[64];
      // One digit before the point and 14 after it make 15 significant digits, as many as
      // FloatToStr keeps.
      std::snprintf(rounded, sizeof rounded, "%.14e", value);
      double expected = std::strtod(rounded, nullptr);
      if (std::isinf(expected))
        expected = std::copysign(DBL_MAX, expected);
      const String text = FloatToStr(value);
      double back = 0;
      ASSERT_NO_THROW(back = StrToFloat(text)) << text;
      ASSERT_EQ(back, expected) << text;
      // ASSERT_EQ takes -0.0 and 0.0 as equal, so the sign is checked apart; -0.0 comes back
      // positive because its text is "0".
      ASSERT_EQ(std::signbit(back), std::signbit(value) && value != 0) << text;
    }
  }
}

TEST(Trim, RemovesControlsAndBlanksAtBothEnds) {
  EXPECT_EQ(Trim("  a b \t\n"), "a b");
  EXPECT_EQ(Trim("\x01x\x1f"), "x");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("   "), "");
  // The bytes of Cyrillic letters are 0x80 and above and must not pass for controls where char is
  // signed.
  EXPECT_EQ(Trim("  Нижне Вартовское "), "Нижне Вартовское");
}

TEST(IntToStr, Decimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(100), "100");
  EXPECT_EQ(IntToStr(-5), "-5");
}

// Run by the regional-settings entries of ctest, each under its own locale.
TEST(RegionalSettings, ReadFromTheEnvironment) {
  const char *expected = std::getenv("PLASTEDIT_EXPECT_SEPARATOR");
  if (expected == nullptr)
    GTEST_SKIP() << "runs under a set locale from its own ctest entry";
  EXPECT_EQ(CharToUtf8(FormatSettings.DecimalSeparator), expected);
  EXPECT_EQ(FloatToStr(1.5), std::string("1") + expected + "5");
}

} // namespace

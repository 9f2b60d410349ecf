// The one trim and the one number grammar of a cell, which the grid and the
// CSV of plastbdf share, each with its own decimal marks.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

#include "CellText.h"

namespace {

TEST(CellText, TrimRemovesBlanksAndControlsAtBothEnds) {
  // The case with NUL bytes is built with its length, since a plain literal would end at the first
  // of them.
  struct Case {
    std::string Text, Expected;
  } cases[] = {
      {"  a b \t\n", "a b"},   {"\x01x\x1f", "x"}, {"", ""},        {"   ", ""},
      {" \x7F ", "\x7F"},      {"\xC2\xA0x", "\xC2\xA0x"}, // DEL and a no-break space stay
      {"  Нижне Вартовское ", "Нижне Вартовское"}, {std::string("\0a\0", 3), "a"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TrimCell(c.Text), c.Expected) << "«" << c.Text << "»";
}

// The Arabic mark, U+066B, takes two bytes in UTF-8, so it shows that a mark is matched as a text
// and not as a single byte.
enum Marks { Point, Comma, Either, Arabic };

std::optional<double> Parse(const std::string &text, Marks marks) {
  switch (marks) {
  case Point:
    return ParseCellNumber(text, {"."});
  case Comma:
    return ParseCellNumber(text, {","});
  case Either:
    return ParseCellNumber(text, {".", ","});
  case Arabic:
    return ParseCellNumber(text, {"\u066B"});
  }
  // Satisfies the return type after a switch whose cases all return.
  return std::nullopt;
}

TEST(CellText, NumbersWithTheMarksGiven) {
  // A number too large gives the largest double with its sign, and one too small gives 0, but
  // neither is refused. 1.79769313486232E308 lies just above DBL_MAX: it is what FloatToStr writes
  // for DBL_MAX with 15 digits, so it must read back as that value. A mark needs a digit on at
  // least one side, and blanks are refused because trimming is a separate step. The last letter of
  // "12а" is Cyrillic.
  struct Case {
    std::string Text;
    Marks With;
    std::optional<double> Expected;
  } cases[] = {
      {"12", Point, 12},          {"12.5", Point, 12.5},       {"12,5", Point, std::nullopt},
      {"12,5", Comma, 12.5},      {"12.5", Comma, std::nullopt}, {"12.5", Either, 12.5},
      {"12,5", Either, 12.5},     {"1.2,5", Either, std::nullopt}, {"+3", Point, 3},
      {"-,25", Comma, -0.25},     {".5", Point, 0.5},          {"5.", Point, 5},
      {"1e3", Point, 1000},       {"1E-2", Point, 0.01},       {"1,5E-1", Either, 0.15},
      {"2e+2", Comma, 200},       {"007", Point, 7},           {"1\u066B5", Arabic, 1.5},
      {"1.5", Arabic, std::nullopt}, {"1\u066B", Arabic, 1},   {"\u066B", Arabic, std::nullopt},
      {"1e999", Point, DBL_MAX},  {"-1e999", Either, -DBL_MAX}, {"1e-999", Point, 0},
      {"1.79769313486232E308", Point, DBL_MAX},
      {"", Either, std::nullopt}, {"-", Either, std::nullopt},  {".", Either, std::nullopt},
      {"+.", Point, std::nullopt}, {"1..2", Point, std::nullopt}, {"1.2.3", Point, std::nullopt},
      {"1e", Point, std::nullopt}, {"1e+", Point, std::nullopt}, {"e5", Point, std::nullopt},
      {"--1", Point, std::nullopt}, {"0x1A", Point, std::nullopt}, {"nan", Point, std::nullopt},
      {"inf", Point, std::nullopt}, {" 1", Point, std::nullopt}, {"1 ", Point, std::nullopt},
      {"1 000", Either, std::nullopt}, {"12а", Either, std::nullopt}, {"١", Point, std::nullopt},
      {"1e5.5", Point, std::nullopt},
  };
  // Comparing the optionals checks both the refusal and the exact value at once.
  for (const Case &c : cases)
    EXPECT_EQ(Parse(c.Text, c.With), c.Expected) << "«" << c.Text << "» with marks " << c.With;
  // Minus zero equals zero in a comparison, so the table above could not show a lost sign.
  EXPECT_TRUE(std::signbit(*Parse("-0", Point)));
}

} // namespace

/*
 * Checks how a count agrees with its Russian noun, first through CountOf alone and then inside the
 * message of a ShortLine error, which builds its wording from Path, Line and Length.
 */
#include <gtest/gtest.h>

#include "FluidError.h"
#include "Plural.h"

namespace {

// The last digit picks the form, but 11 to 14 take the third: 21 gives "знак", 11 and 111 give
// "знаков".
TEST(Plural, FormAgreesWithTheNumber) {
  const struct {
    long long N;
    const char *Expected;
  } cases[] = {
      {0, "0 знаков"},   {1, "1 знак"},     {2, "2 знака"},     {4, "4 знака"},
      {5, "5 знаков"},   {11, "11 знаков"}, {12, "12 знаков"},  {14, "14 знаков"},
      {21, "21 знак"},   {22, "22 знака"},  {25, "25 знаков"},  {101, "101 знак"},
      {111, "111 знаков"}, {148, "148 знаков"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CountOf(c.N, "знак", "знака", "знаков"), c.Expected) << c.N;
}

TEST(Plural, ShortLineMessageCountsItsCharacters) {
  FluidError error;
  error.Kind = FluidErrorKind::ShortLine;
  error.Path = "/d/plast.bdf";
  error.Line = 3;
  for (auto [length, said] : {std::pair{1, "только 1 знак,"}, std::pair{2, "только 2 знака,"},
                              std::pair{11, "только 11 знаков,"}}) {
    error.Length = length;
    EXPECT_EQ(error.Message(), "Файл /d/plast.bdf прочитан не до конца: в строке 3 " +
                                   std::string(said) + " а нужно не меньше 148");
  }
}

} // namespace

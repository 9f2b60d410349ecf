/*
 * Chooses one of three Russian word forms from the last two digits of a number.
 */
#include "Plural.h"

std::string_view PluralForm(long long n, std::string_view one, std::string_view few,
                            std::string_view many) {
  const long long last2 = (n < 0 ? -n : n) % 100;
  const long long last = last2 % 10;
  // Must precede the tests of the last digit: 111 ends in 1 but takes many, while 121 takes one.
  if (last2 >= 11 && last2 <= 14)
    return many;
  if (last == 1)
    return one;
  if (last >= 2 && last <= 4)
    return few;
  return many;
}

std::string CountOf(long long n, std::string_view one, std::string_view few,
                    std::string_view many) {
  return std::to_string(n) + " " + std::string(PluralForm(n, one, few, many));
}

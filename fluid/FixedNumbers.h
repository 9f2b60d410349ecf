// The numbers of the data file as text: a real read from its field the way
// the file has always been read, and written with the field's decimals in the
// C locale, whatever the user's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The powers of ten up to 10^15, each an exact double.
inline constexpr double PowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Reads one real of a file field the way the file has always been read: blanks,
// a sign, digits, a point, digits and an exponent; anything else ends it.
// Never yields NaN or an infinity; a field with no number reads as 0.
double ParseFileReal(std::string_view field);

// Tells whether a real field holds what the writer writes: blanks, an
// optional minus, digits, a point and digits, and nothing else. Any other
// text still reads as ParseFileReal says, but may not be what was meant.
bool IsFileNumber(std::string_view field);

// Reads a real field of width W with D decimals laid out as the writer lays
// it out ("  -12.50"); any other text goes to the general reader, which gives
// the same value. With fileNumber, also tells IsFileNumber of the field,
// which the writer's layout is at once.
template <int W, int D>
[[gnu::always_inline]] inline double ParseRealField(const char *f, bool *fileNumber = nullptr) {
  constexpr int point = W - D - 1;
  const auto other = [f, fileNumber] {
    const std::string_view field(f, W);
    if (fileNumber != nullptr)
      *fileNumber = IsFileNumber(field);
    return ParseFileReal(field);
  };
  if (f[point] != '.')
    return other();
  int i = 0;
  while (i < point && f[i] == ' ')
    ++i;
  const bool negative = i < point && f[i] == '-';
  i += negative;
  if (i == point)
    return other();
  std::uint64_t mantissa = 0;
  for (; i < point; ++i) {
    const unsigned d = static_cast<unsigned char>(f[i] - '0');
    if (d > 9)
      return other();
    mantissa = mantissa * 10 + d;
  }
  for (int j = point + 1; j < W; ++j) {
    const unsigned d = static_cast<unsigned char>(f[j] - '0');
    if (d > 9)
      return other();
    mantissa = mantissa * 10 + d;
  }
  if (fileNumber != nullptr)
    *fileNumber = true;
  const double value = static_cast<double>(mantissa) / PowersOfTen[D];
  return negative ? -value : value;
}

// Room for any double written with up to 15 decimals.
inline constexpr std::size_t RealTextRoom = 400;

// Writes value with the field's decimals into buffer, as printf "%.Nf" does
// in the C locale, without an allocation; returns its length.
std::size_t WriteReal(char (&buffer)[RealTextRoom], double value, int decimals);

// Returns the same text as a string.
std::string FormatReal(double value, int decimals);

// Returns the value that the file holds for a real of column 4 to 15 once it
// is written and read back: its field's text of it, read as the reader reads
// a field. What is judged before a save is this value, never the one typed.
double StoredReal(double value, int column);

// Writes value as the shortest decimal that reads back as the same double,
// with mark for its decimal point ("792", "86.5", "1e+10").
std::string ShortestDecimal(double value, std::string_view mark = ".");

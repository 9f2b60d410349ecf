#include "FixedNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <locale.h>
#include <system_error>

#include "FluidTable.h"

namespace {

bool IsCBlank(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

} // namespace

namespace {

// Gives the digits of |value| rounded to decimals, as one integer, where a
// product in doubles is sure to round as the exact value does: false for
// what only an exact conversion can round.
bool RoundedDigits(double value, int decimals, std::uint64_t &rounded) {
  const double scaled = std::fabs(value) * PowersOfTen[decimals];
  if (!std::isfinite(value) || scaled >= 1e9)
    return false;
  // The product is off by far less than 1e-6, so unless it lies that close
  // to a half, it rounds the way the exact value does.
  const auto whole = static_cast<std::uint64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) <= 1e-6)
    return false;
  rounded = whole + (fraction > 0.5 ? 1 : 0);
  return true;
}

} // namespace

std::size_t WriteReal(char (&buffer)[RealTextRoom], double value, int decimals) {
  if (std::uint64_t rounded = 0; RoundedDigits(value, decimals, rounded)) {
    // The digits from the last, with a zero before the point at least.
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + rounded % 10);
      rounded /= 10;
    } while (rounded != 0 || count <= decimals);
    std::size_t length = 0;
    if (std::signbit(value))
      buffer[length++] = '-';
    for (int i = count - 1; i >= 0; --i) {
      if (i == decimals - 1)
        buffer[length++] = '.';
      buffer[length++] = digits[i];
    }
    return length;
  }
  auto [end, ec] = std::to_chars(buffer, buffer + RealTextRoom, value, std::chars_format::fixed,
                                 decimals);
  if (ec != std::errc()) {
    std::fill(std::begin(buffer), std::end(buffer), '#');
    return RealTextRoom;
  }
  return static_cast<std::size_t>(end - buffer);
}

std::string FormatReal(double value, int decimals) {
  char buffer[RealTextRoom];
  return std::string(buffer, WriteReal(buffer, value, decimals));
}

double StoredReal(double value, int column) {
  // What cannot be written is refused by the fit test, not changed here.
  if (!std::isfinite(value))
    return value;
  const int decimals = FieldOfColumn(column).Decimals;
  // The reader divides the writer's digits by the power of ten, both exact:
  // the same value without the text between.
  if (std::uint64_t rounded = 0; RoundedDigits(value, decimals, rounded))
    return std::copysign(static_cast<double>(rounded) / PowersOfTen[decimals], value);
  char buffer[RealTextRoom];
  const std::size_t length = WriteReal(buffer, value, decimals);
  return ParseFileReal(std::string_view(buffer, length));
}

bool IsFileNumber(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ')
    ++i;
  if (i < field.size() && field[i] == '-')
    ++i;
  const std::size_t whole = i;
  while (i < field.size() && IsDigit(field[i]))
    ++i;
  if (i == whole || i == field.size() || field[i] != '.')
    return false;
  const std::size_t fraction = ++i;
  while (i < field.size() && IsDigit(field[i]))
    ++i;
  return i > fraction && i == field.size();
}

std::string ShortestDecimal(double value, std::string_view mark) {
  char buffer[32]; // the longest shortest form of a double is 24 characters
  const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
  std::string text;
  for (const char *c = buffer; c != result.ptr; ++c)
    if (*c == '.')
      text += mark;
    else
      text += *c;
  return text;
}

double ParseFileReal(std::string_view field) {
  const char *p = field.data();
  const char *const end = p + field.size();
  while (p < end && IsCBlank(*p))
    ++p;
  const char *const begin = p;
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-'))
    ++p;
  std::uint64_t mantissa = 0; // exact while there are at most 15 digits
  int digits = 0, decimals = 0;
  for (unsigned d; p < end && (d = static_cast<unsigned char>(*p - '0')) <= 9; ++p, ++digits)
    mantissa = mantissa * 10 + d;
  if (p < end && *p == '.') {
    ++p;
    for (unsigned d; p < end && (d = static_cast<unsigned char>(*p - '0')) <= 9; ++p)
      mantissa = mantissa * 10 + d, ++digits, ++decimals;
  }
  if (digits == 0)
    return 0.0;
  bool exponent = false;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char *q = p + 1;
    if (q < end && (*q == '+' || *q == '-'))
      ++q;
    if (q < end && IsDigit(*q)) {
      while (q < end && IsDigit(*q))
        ++q;
      p = q;
      exponent = true;
    }
  }
  if (!exponent && digits <= 15) {
    // Both operands are exact doubles, so the one rounding of the division
    // gives the nearest double, as strtod does.
    const double value = static_cast<double>(mantissa) / PowersOfTen[decimals];
    return negative ? -value : value;
  }
  // A plain decimal number still: strtod_l converts it in the C locale and
  // handles overflow and underflow.
  std::string number(begin, p);
  double value = ::strtod_l(number.c_str(), nullptr, CLocale());
  if (std::isinf(value))
    value = std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

// The text of a cell, as the grid and the CSV of plastbdf both take it: what
// is trimmed off it, and how it reads as a number.
#pragma once

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

// Returns text without its leading and trailing characters of code 32 or below
// (blanks and control characters).
constexpr std::string_view TrimCell(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
    text.remove_suffix(1);
  return text;
}

// Reads a cell's whole text as a number: an optional sign, digits with at
// most one decimal mark among them, at least one digit, and an optional
// exponent of e or E, a sign and digits; nothing else, not even a blank.
// marks lists the decimal marks taken (UTF-8, each one or more bytes). A
// magnitude beyond the largest double reads as the largest double, so that
// the text written for it reads back.
inline std::optional<double> ParseCellNumber(std::string_view text,
                                             std::initializer_list<std::string_view> marks) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string plain; // the number with a point, for the C conversion
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    plain += text[i++];
  int digits = 0;
  bool marked = false;
  while (i < text.size()) {
    if (isDigit(text[i])) {
      plain += text[i++];
      ++digits;
      continue;
    }
    std::size_t mark = 0;
    if (!marked)
      for (std::string_view m : marks)
        if (!m.empty() && text.substr(i).starts_with(m))
          mark = m.size();
    if (mark == 0)
      break;
    plain += '.';
    i += mark;
    marked = true;
  }
  if (digits == 0)
    return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      plain += text[i++];
    int exponentDigits = 0;
    while (i < text.size() && isDigit(text[i])) {
      plain += text[i++];
      ++exponentDigits;
    }
    if (exponentDigits == 0)
      return std::nullopt;
  }
  if (i != text.size())
    return std::nullopt;
  // Never the user's locale: the mark is a point here whatever it was.
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const double value = ::strtod_l(plain.c_str(), nullptr, c);
  if (std::isinf(value))
    return std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

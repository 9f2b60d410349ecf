// Checks the grid's number conversions: every finite double comes back from
// its text rounded to 15 significant digits (the largest double where that
// rounds beyond it), and any text either converts, as strtod would read it
// with a point, or is refused with the conversion error.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <locale.h>

#include "SysUtils.h"

namespace {

locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

double Clamped(double value) {
  return std::isinf(value) ? std::copysign(DBL_MAX, value) : value;
}

void CheckRoundTrip(double value) {
  char rounded[64];
  std::snprintf(rounded, sizeof rounded, "%.14e", value);
  const double expected = Clamped(::strtod_l(rounded, nullptr, CLocale()));
  double back = 0;
  try {
    back = StrToFloat(FloatToStr(value));
  } catch (const EConvertError &) {
    std::abort(); // the grid's own text for a value is refused
  }
  if (!(back == expected))
    std::abort();
}

void CheckText(const std::string &text) {
  double value = 0;
  try {
    value = StrToFloat(text);
  } catch (const EConvertError &e) {
    if (e.Message != "'" + text + "' is not a valid floating point value")
      std::abort();
    return;
  }
  const String separator = CharToUtf8(FormatSettings.DecimalSeparator);
  std::string plain = text;
  if (std::size_t at = plain.find(separator); at != std::string::npos)
    plain.replace(at, separator.size(), ".");
  if (!std::isfinite(value) || !(value == Clamped(::strtod_l(plain.c_str(), nullptr, CLocale()))))
    std::abort();
}

} // namespace

// The first byte picks the regional separator; the next eight are a double;
// the whole input is also a text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  static const char32_t separators[] = {U'.', U',', U'\u066B'};
  FormatSettings.DecimalSeparator = separators[data[0] % 3];
  if (size >= 1 + sizeof(double)) {
    double value;
    std::memcpy(&value, data + 1, sizeof value);
    if (std::isfinite(value))
      CheckRoundTrip(value);
  }
  CheckText(std::string(reinterpret_cast<const char *>(data) + 1, size - 1));
  return 0;
}

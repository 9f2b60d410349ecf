// Checks the data file's number conversions against the C library in the C
// locale: the fixed-width writer against snprintf("%W.Df"), and the reader's
// number scan against strtod, on the bytes of one field.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <locale.h>

#include "FluidFile.h"

namespace {

locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// What strtod gives for the field, where the file's decimal numbers are
// concerned: hexadecimal numbers, infinities and NaNs are no such number, and
// a magnitude beyond the doubles is the largest one.
double ReferenceValue(const std::string &field) {
  const char *p = field.c_str();
  while (IsBlank(*p))
    ++p;
  const char *sign = p;
  if (*p == '+' || *p == '-')
    ++p;
  if (!((*p >= '0' && *p <= '9') || *p == '.'))
    return 0.0;
  std::string number = field;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    number = std::string(sign, p + 1); // the "0" before the x
  double value = ::strtod_l(number.c_str(), nullptr, CLocale());
  if (std::isinf(value))
    value = std::copysign(DBL_MAX, value);
  return value;
}

void CheckWriter(const FluidField &field, double value) {
  static FluidTable table;
  table.RecordCount = 1;
  for (const FluidField &f : FluidFields)
    if (!f.IsText())
      RealValue(table, f.Column, 0) = 0.0;
  RealValue(table, field.Column, 0) = value;
  const std::vector<RecordTexts> texts(1);
  char expected[400];
  std::snprintf(expected, sizeof expected, "%*.*f", field.Width, field.Decimals, value);
  const bool fits = std::isfinite(value) && std::strlen(expected) <= static_cast<size_t>(field.Width);
  if (static_cast<bool>(FindUnfitValue(table, texts)) == fits)
    std::abort(); // the fit test and the C library disagree
  if (!fits)
    return;
  const std::string line = FormatFluidFile(table, texts);
  if (line.compare(static_cast<size_t>(field.Start), static_cast<size_t>(field.Width), expected) != 0)
    std::abort();
}

void CheckReader(const std::string &field) {
  const double value = ParseFileReal(field);
  const double expected = ReferenceValue(field);
  if (!std::isfinite(value) || !(value == expected))
    std::abort();
}

} // namespace

// The first byte picks the field, the next eight are a double for the
// writer, and up to the field's width of the rest is a field for the reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1)
    return 0;
  const FluidField &field = FluidFields[TextFieldCount + data[0] % (FluidFieldCount - TextFieldCount)];
  ++data, --size;
  if (size >= sizeof(double)) {
    double value;
    std::memcpy(&value, data, sizeof value);
    CheckWriter(field, value);
    // Also a value near the field's own scale, where rounding decides.
    CheckWriter(field, std::fmod(value, 1e4));
    data += sizeof value;
    size -= sizeof value;
  }
  CheckReader(std::string(reinterpret_cast<const char *>(data),
                          std::min(size, static_cast<size_t>(field.Width))));
  return 0;
}

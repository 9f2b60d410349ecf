/*
 * Converts between UTF-8 texts, characters and numbers written in the user's regional format.
 * ReadRegionalSettings puts the locale's decimal separator into FormatSettings, and StrToFloat and
 * FloatToStr fetch it from there through SeparatorText; until it has run, they use a point.
 * Trimming and the number grammar come from TrimCell and ParseCellNumber.
 */
#include "SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include <QLocale>
#include <QString>

#include "CellText.h"

TFormatSettings FormatSettings;

void ReadRegionalSettings() {
  const QString point = QLocale::system().decimalPoint();
  const auto codes = point.toUcs4();
  // A separator that is not exactly one character, an empty one included, falls back to the point.
  FormatSettings.DecimalSeparator = codes.size() == 1 ? codes[0] : U'.';
}

String CharToUtf8(char32_t c) {
  return QString::fromUcs4(&c, 1).toStdString();
}

std::u32string Utf8Characters(const String &text) {
  const QList<uint> codes = QString::fromStdString(text).toUcs4();
  return std::u32string(codes.begin(), codes.end());
}

namespace {
// Returns the regional separator as UTF-8, converted once per setting.
const String &SeparatorText() {
  // Zero differs from the initial point, so the first call converts.
  static char32_t cached = 0;
  static String text;
  if (cached != FormatSettings.DecimalSeparator) {
    cached = FormatSettings.DecimalSeparator;
    text = CharToUtf8(cached);
  }
  return text;
}
} // namespace

String Trim(const String &text) { return String(TrimCell(text)); }

double StrToFloat(const String &text) {
  if (const std::optional<double> value = ParseCellNumber(text, {SeparatorText()}))
    return *value;
  throw EConvertError("'" + text + "' is not a valid floating point value");
}

bool TryStrToFloat(const String &text, double &Value) {
  try {
    // A throw leaves StrToFloat before the assignment, which keeps Value as it was.
    Value = StrToFloat(text);
    return true;
  } catch (const EConvertError &) {
    return false;
  }
}

String FloatToStr(double value) {
  if (std::isnan(value))
    return "NAN";
  if (std::isinf(value))
    return value < 0 ? "-INF" : "INF";
  // Negative zero compares equal too and is written without its sign.
  if (value == 0)
    return "0";
  // The shortest digits that give the value back are its digits rounded to
  // 15 places whenever there are no more than 15 of them; only longer ones
  // need the slower rounding conversion.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                 std::chars_format::scientific);
  (void)ec;
  std::string_view shortest(buffer, static_cast<std::size_t>(end - buffer));
  std::size_t e = shortest.find('e');
  // The first digit and the point take two places, so 15 digits put the e at 16. The sum 0.1 + 0.2
  // is 3.0000000000000004e-01 with the e at 18; it is converted again to 15 digits, loses its
  // zeros below and ends as 0.3.
  if (e > 16) { // more than 15 digits and the point
    auto [end15, ec15] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 14);
    (void)ec15;
    shortest = std::string_view(buffer, static_cast<std::size_t>(end15 - buffer));
    e = shortest.find('e');
  }
  std::string digits(shortest.substr(0, 1));
  if (e > 1)
    digits.append(shortest.substr(2, e - 2));
  int exponent = std::atoi(std::string(shortest.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0')
    digits.pop_back();

  const String &separator = SeparatorText();
  String out = value < 0 ? "-" : "";
  // Plain notation serves from 0.0001 up to, but not including, 1E15; 0.00001 becomes 1E-5.
  if (exponent >= -4 && exponent < 15) {
    if (exponent >= 0) {
      // The exponent tells how many digits stand before the separator. For 1200 the digits are 12
      // and whole is 4, so two zeros follow; for 12.5 they are 125 and whole is 2, so the
      // separator goes after 12.
      const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        out += digits + std::string(whole - digits.size(), '0');
      } else {
        out += digits.substr(0, whole) + separator + digits.substr(whole);
      }
    } else {
      // For 0.00125 the exponent is -3, which puts two zeros between the separator and 125.
      out += "0" + separator + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1)
      out += separator + digits.substr(1);
    out += "E" + std::to_string(exponent);
  }
  return out;
}

String IntToStr(int value) { return std::to_string(value); }

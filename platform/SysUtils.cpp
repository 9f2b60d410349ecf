#include "SysUtils.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iconv.h>
#include <limits>
#include <locale.h>
#include <string_view>

#include <QLocale>
#include <QString>

TFormatSettings FormatSettings;

void ReadRegionalSettings() {
  const QString point = QLocale::system().decimalPoint();
  const auto codes = point.toUcs4();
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
  static char32_t cached = 0;
  static String text;
  if (cached != FormatSettings.DecimalSeparator) {
    cached = FormatSettings.DecimalSeparator;
    text = CharToUtf8(cached);
  }
  return text;
}
} // namespace

String Trim(const String &text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
    ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
    --end;
  return text.substr(begin, end - begin);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

[[noreturn]] void NotAFloat(const String &text) {
  throw EConvertError("'" + text + "' is not a valid floating point value");
}

} // namespace

double StrToFloat(const String &text) {
  const String &separator = SeparatorText();
  std::string plain; // the number with a point, for the C conversion
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    plain += text[i++];
  int digits = 0;
  bool separatorSeen = false;
  while (i < text.size()) {
    if (IsDigit(text[i])) {
      plain += text[i++];
      ++digits;
    } else if (!separatorSeen && text.compare(i, separator.size(), separator) == 0) {
      plain += '.';
      i += separator.size();
      separatorSeen = true;
    } else {
      break;
    }
  }
  if (digits == 0)
    NotAFloat(text);
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
      plain += text[i++];
    int exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      plain += text[i++];
      ++exponentDigits;
    }
    if (exponentDigits == 0)
      NotAFloat(text);
  }
  if (i != text.size())
    NotAFloat(text);
  // A magnitude beyond the largest double is the largest double, so that the
  // text FloatToStr gives for it converts back.
  const double value = ::strtod_l(plain.c_str(), nullptr, CLocale());
  if (std::isinf(value))
    return std::copysign(std::numeric_limits<double>::max(), value);
  return value;
}

bool TryStrToFloat(const String &text, double &Value) {
  try {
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
  if (exponent >= -4 && exponent < 15) {
    if (exponent >= 0) {
      const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        out += digits + std::string(whole - digits.size(), '0');
      } else {
        out += digits.substr(0, whole) + separator + digits.substr(whole);
      }
    } else {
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

namespace {
bool Convert(const std::string &in, std::string &out, const char *to, const char *from) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1))
    return false;
  out.assign(in.size() * 4 + 4, '\0');
  char *src = const_cast<char *>(in.data());
  std::size_t srcLeft = in.size();
  char *dst = out.data();
  std::size_t dstLeft = out.size();
  std::size_t rc = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  ::iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return rc != static_cast<std::size_t>(-1);
}
} // namespace

bool ToWindows1251(const String &utf8, std::string &cp1251) {
  return Convert(utf8, cp1251, "WINDOWS-1251", "UTF-8");
}

String FromWindows1251(const std::string &cp1251) {
  std::string utf8;
  if (Convert(cp1251, utf8, "UTF-8", "WINDOWS-1251"))
    return utf8;
  // The one byte the code page leaves undefined (0x98) shows as U+FFFD, which
  // cannot go back into the file unnoticed.
  utf8.clear();
  for (char byte : cp1251) {
    std::string one;
    utf8 += Convert(std::string(1, byte), one, "UTF-8", "WINDOWS-1251") ? one : "\uFFFD";
  }
  return utf8;
}

// Texts, numbers and exceptions as the window code uses them. Strings are
// UTF-8; the table and its file are Windows-1251, which the fluid data
// converts.
#pragma once

#include <exception>
#include <string>

using String = std::string;

// The base of every failure that carries a message for the user.
class Exception : public std::exception {
public:
  explicit Exception(String message) : Message(std::move(message)) {}
  const char *what() const noexcept override { return Message.c_str(); }
  String Message;
};

// A text that is no number.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// The user's regional number format, read from the environment at start.
struct TFormatSettings {
  char32_t DecimalSeparator = U'.';
};
extern TFormatSettings FormatSettings;

// Reads the decimal separator of the user's locale (LC_ALL, LC_NUMERIC, LANG).
void ReadRegionalSettings();

// Removes leading and trailing characters of code 32 or below.
String Trim(const String &text);

// Converts a number written with the regional decimal separator; throws
// EConvertError "'%s' is not a valid floating point value" otherwise. A
// magnitude beyond the largest double gives the largest double.
double StrToFloat(const String &text);

// Converts as StrToFloat does; returns false, Value untouched, for a text
// that is no number.
bool TryStrToFloat(const String &text, double &Value);

// Writes a value in the general format with 15 significant digits.
String FloatToStr(double value);

// Writes an integer in decimal.
String IntToStr(int value);

// Encodes one character as UTF-8.
String CharToUtf8(char32_t c);

// Decodes UTF-8 into its characters.
std::u32string Utf8Characters(const String &text);

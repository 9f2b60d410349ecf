// Windows-1251, the code page of the data file, and UTF-8, the code of every
// other text: conversions through the C library's iconv.
#pragma once

#include <string>
#include <string_view>

// Converts UTF-8 to Windows-1251; false when the text is no UTF-8 or holds a
// character that the code page lacks.
bool Utf8ToWindows1251(std::string_view utf8, std::string &cp1251);

// Converts Windows-1251 to UTF-8; false when a byte stands for no character
// there (0x98).
bool Windows1251ToUtf8(std::string_view cp1251, std::string &utf8);

// Tells whether every byte of the text is a character of Windows-1251.
bool IsWindows1251(std::string_view cp1251);

// Tells whether the text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// The byte that Windows-1251 leaves undefined: a text that holds it cannot go
// into the file.
inline constexpr char UndefinedWindows1251Byte = '\x98';

// Converts UTF-8 to Windows-1251 whatever it holds: each character that the
// code page lacks, and each byte that is no UTF-8, becomes the undefined
// byte, so that the text keeps its width and the fit test refuses it.
std::string EncodeWindows1251(std::string_view utf8);

// Converts Windows-1251 to UTF-8 whatever it holds: the undefined byte
// becomes U+FFFD, which EncodeWindows1251 turns back into it.
std::string DecodeWindows1251(std::string_view cp1251);

// Returns the errno of the C library's converters between these codes when
// one cannot be opened, so that a failed conversion is not blamed on a text;
// 0 when all open.
int CodePageConverterError();

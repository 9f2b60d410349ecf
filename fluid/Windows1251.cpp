#include "Windows1251.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace {

// Converts the whole text; false when iconv stops before its end. The input
// may be a view of out.
bool Convert(std::string_view in, std::string &out, const char *to, const char *from,
             std::size_t growth) {
  std::string converted(in.size() * growth, '\0');
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    out.clear();
    return false;
  }
  char *src = const_cast<char *>(in.data());
  std::size_t srcLeft = in.size();
  char *dst = converted.data();
  std::size_t dstLeft = converted.size();
  const std::size_t rc = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  ::iconv_close(cd);
  converted.resize(converted.size() - dstLeft);
  out.swap(converted);
  return rc != static_cast<std::size_t>(-1) && srcLeft == 0;
}

// One character of Windows-1251 is at most three bytes of UTF-8 (U+2116 №).
constexpr std::size_t Utf8PerByte = 3;

} // namespace

bool Utf8ToWindows1251(std::string_view utf8, std::string &cp1251) {
  return Convert(utf8, cp1251, "WINDOWS-1251", "UTF-8", 1);
}

bool Windows1251ToUtf8(std::string_view cp1251, std::string &utf8) {
  return Convert(cp1251, utf8, "UTF-8", "WINDOWS-1251", Utf8PerByte);
}

bool IsWindows1251(std::string_view cp1251) {
  // Asked of iconv once for each byte, so that the code page has one source;
  // asked again while the converter does not open.
  static std::array<bool, 256> defined{};
  static bool known = false;
  if (!known) {
    std::string ignored;
    for (std::size_t byte = 0; byte < defined.size(); ++byte) {
      const char c = static_cast<char>(byte);
      defined[byte] = Windows1251ToUtf8(std::string_view(&c, 1), ignored);
    }
    known = defined['A'];
  }
  for (char c : cp1251)
    if (!defined[static_cast<unsigned char>(c)])
      return false;
  return true;
}

int CodePageConverterError() {
  static constexpr const char *Pairs[][2] = {
      {"WINDOWS-1251", "UTF-8"}, {"UTF-8", "WINDOWS-1251"}, {"UTF-32LE", "UTF-8"}};
  for (const auto &pair : Pairs) {
    iconv_t cd = ::iconv_open(pair[0], pair[1]);
    if (cd == reinterpret_cast<iconv_t>(-1))
      return errno != 0 ? errno : EINVAL;
    ::iconv_close(cd);
  }
  return 0;
}

bool IsUtf8(std::string_view text) {
  // UTF-32 takes every well-formed character and refuses surrogates,
  // overlong forms and anything past U+10FFFF.
  std::string ignored;
  return Convert(text, ignored, "UTF-32LE", "UTF-8", 4);
}

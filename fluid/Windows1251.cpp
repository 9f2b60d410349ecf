#include "Windows1251.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>
#include <vector>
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

namespace {

// The code page as a table, asked of iconv once for each byte, so that it has
// one source: the character of each byte, 0 where it defines none.
struct CodePage {
  std::array<char32_t, 256> Characters{};
  std::vector<std::pair<char32_t, unsigned char>> Bytes; // above 0x7F, by character
  std::array<unsigned char, 256> Undefined{};             // 1 for a byte that stands for none

  CodePage() {
    for (std::size_t byte = 0; byte < Characters.size(); ++byte) {
      const char c = static_cast<char>(byte);
      std::string utf32;
      if (byte < 0x80)
        Characters[byte] = static_cast<char32_t>(byte);
      else if (Convert(std::string_view(&c, 1), utf32, "UTF-32LE", "WINDOWS-1251", 4) &&
               utf32.size() == 4)
        Characters[byte] = static_cast<char32_t>(static_cast<unsigned char>(utf32[0])) |
                           static_cast<char32_t>(static_cast<unsigned char>(utf32[1])) << 8 |
                           static_cast<char32_t>(static_cast<unsigned char>(utf32[2])) << 16 |
                           static_cast<char32_t>(static_cast<unsigned char>(utf32[3])) << 24;
      if (byte >= 0x80 && Characters[byte] != 0)
        Bytes.emplace_back(Characters[byte], static_cast<unsigned char>(byte));
    }
    std::sort(Bytes.begin(), Bytes.end());
    for (std::size_t byte = 0; byte < Undefined.size(); ++byte)
      Undefined[byte] = Defines(static_cast<unsigned char>(byte)) ? 0 : 1;
  }

  bool Defines(unsigned char byte) const { return byte < 0x80 || Characters[byte] != 0; }
};

// Returns the code page, asked of iconv again while its converter does not
// open, so that a converter missing for a while is not taken for the code page.
const CodePage &Table() {
  static CodePage table;
  static bool known = false;
  if (!known) {
    table = CodePage();
    known = table.Defines(0xC0); // А
  }
  return table;
}

void AppendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads one character of UTF-8 at text[i] and moves past it; 0 for a byte
// that begins no well-formed character, which is passed alone.
char32_t NextUtf8(std::string_view text, std::size_t &i) {
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  int length = 0;
  char32_t c = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, c = lead & 0x1Fu, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, c = lead & 0x0Fu, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, c = lead & 0x07u, least = 0x10000;
  if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
    ++i;
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    if ((next & 0xC0) != 0x80) {
      ++i;
      return 0;
    }
    c = c << 6 | (next & 0x3Fu);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return 0;
  }
  i += static_cast<std::size_t>(length);
  return c;
}

} // namespace

bool IsWindows1251(std::string_view cp1251) {
  const std::array<unsigned char, 256> &undefined = Table().Undefined;
  // Without a branch a byte: texts are short, and most are whole.
  unsigned bad = 0;
  for (char c : cp1251)
    bad |= undefined[static_cast<unsigned char>(c)];
  return bad == 0;
}

int CodePageConverterError() {
  static constexpr const char *Pairs[][2] = {
      {"WINDOWS-1251", "UTF-8"}, {"UTF-8", "WINDOWS-1251"}, {"UTF-32LE", "UTF-8"},
      {"UTF-32LE", "WINDOWS-1251"}};
  for (const auto &pair : Pairs) {
    iconv_t cd = ::iconv_open(pair[0], pair[1]);
    if (cd == reinterpret_cast<iconv_t>(-1))
      return errno != 0 ? errno : EINVAL;
    ::iconv_close(cd);
  }
  return 0;
}

std::string EncodeWindows1251(std::string_view utf8) {
  const CodePage &table = Table();
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    const char32_t c = NextUtf8(utf8, i);
    const auto found = std::lower_bound(table.Bytes.begin(), table.Bytes.end(),
                                        std::pair<char32_t, unsigned char>(c, 0));
    out += c != 0 && found != table.Bytes.end() && found->first == c
               ? static_cast<char>(found->second)
               : UndefinedWindows1251Byte;
  }
  return out;
}

std::string DecodeWindows1251(std::string_view cp1251) {
  const CodePage &table = Table();
  std::string out;
  out.reserve(cp1251.size() * 2);
  for (char c : cp1251) {
    const char32_t character = table.Characters[static_cast<unsigned char>(c)];
    AppendUtf8(out, table.Defines(static_cast<unsigned char>(c)) ? character : U'\uFFFD');
  }
  return out;
}

bool IsUtf8(std::string_view text) {
  // UTF-32 takes every well-formed character and refuses surrogates,
  // overlong forms and anything past U+10FFFF.
  std::string ignored;
  return Convert(text, ignored, "UTF-32LE", "UTF-8", 4);
}

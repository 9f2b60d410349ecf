/*
 * Walks a text one UTF-8 character at a time, copying printable characters and replacing the
 * others with escapes. CharacterLength both validates and decodes; when it returns 0, the loop
 * escapes a single byte and resumes at the next, so damage in one place does not swallow the
 * characters after it. A backslash is copied as it is, so the result cannot be reliably turned
 * back into the original.
 */
#include "PrintableText.h"

namespace {

void AppendByte(std::string &out, unsigned char byte) {
  constexpr char digits[] = "0123456789abcdef";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

// Returns the length of the well-formed UTF-8 character at text[i], or 0.
std::size_t CharacterLength(std::string_view text, std::size_t i, char32_t &code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  char32_t least;
  if (lead < 0x80)
    return code = lead, 1;
  // Leads C0 and C1 could only begin overlong forms, and F5 and above only codes beyond U+10FFFF,
  // so they fall through to 0 like stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, least = 0x80, code = lead & 0x1Fu;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, least = 0x800, code = lead & 0x0Fu;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, least = 0x10000, code = lead & 0x07u;
  else
    return 0;
  // A character cut off by the end of the text is refused before its missing bytes are read.
  if (i + length > text.size())
    return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80)
      return 0;
    // Each continuation byte adds six bits: D0 9F gives 0x10, then 0x41F.
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  // No overlong form, no surrogate, nothing beyond U+10FFFF.
  if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
    return 0;
  return length;
}

} // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const std::size_t length = CharacterLength(text, i, code);
    if (length == 0) {
      AppendByte(out, static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    switch (code) {
    case U'\t':
      out += "\\t";
      break;
    case U'\n':
      out += "\\n";
      break;
    case U'\r':
      out += "\\r";
      break;
    case 0x1B:
      out += "\\e";
      break;
    default:
      // C1 controls take two bytes in UTF-8, so U+0085 comes out as \xc2\x85.
      if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) {
        for (std::size_t k = 0; k < length; ++k)
          AppendByte(out, static_cast<unsigned char>(text[i + k]));
      } else {
        out.append(text.substr(i, length));
      }
    }
    i += length;
  }
  return out;
}

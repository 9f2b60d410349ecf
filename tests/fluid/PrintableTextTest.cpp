// Paths and cell texts made safe for one line of a terminal or a box.
#include <gtest/gtest.h>

#include <string>

#include "PrintableText.h"

namespace {

// Line feed, carriage return, tab and escape get short names and other control characters become
// \xHH. Bytes that are not valid UTF-8 are escaped one by one, while valid characters pass, except
// C1 controls such as C2 9B. A backslash is not doubled, so a real line feed and a typed \n look
// alike afterwards: the result is for display and cannot be turned back.
TEST(PrintableText, ControlCharactersAndBrokenBytesAreShownAsEscapes) {
  struct Case {
    const char *Name;
    // Some literals below are split because a hex escape swallows following hex digits: "\x9b2J"
    // would take the 2 as well.
    std::string Text;
    std::string Shown;
  } cases[] = {
      {"plain", "/home/anna/fields/west/plast.bdf", "/home/anna/fields/west/plast.bdf"},
      {"Cyrillic and signs", "Пласт БВ8 №1 «Ё» 85,5 °C", "Пласт БВ8 №1 «Ё» 85,5 °C"},
      {"empty", "", ""},
      {"line end forges a line", "a\nb.bdf:1:1: x", "a\\nb.bdf:1:1: x"},
      {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
      {"cursor up, erase line", "d\x1b[1A\x1b[2K", "d\\e[1A\\e[2K"},
      {"title sequence", "7\x1b]0;PWNED\a", "7\\e]0;PWNED\\x07"},
      {"zero byte", std::string("a\0b", 3), "a\\x00b"},
      {"delete", "a\x7f", "a\\x7f"},
      {"unit separator", "\x1f", "\\x1f"},
      {"C1 control, CSI", "a\xc2\x9b" "2J", "a\\xc2\\x9b2J"},
      {"lone continuation byte", "a\x80z", "a\\x80z"},
      {"Windows-1251 bytes", "\xcf\xeb\xe0\xf1\xf2", "\\xcf\\xeb\\xe0\\xf1\\xf2"},
      {"cut character at the end", "ab\xd0", "ab\\xd0"},
      {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"four-byte character", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"no-break space stays", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
      {"backslash stays", "a\\nb", "a\\nb"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(PrintableText(c.Text), c.Shown) << c.Name;
}

} // namespace

// Windows-1251 and UTF-8 through iconv.
#include <gtest/gtest.h>

#include <cerrno>

#include <string>

#include "IconvFailure.h"
#include "TestFiles.h"
#include "Windows1251.h"

namespace {

// Byte 0 is skipped and 0x98 is refused, so of the 255 values tried 254 come back.
TEST(Windows1251, EveryDefinedByteRoundTrips) {
  int defined = 0;
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    std::string utf8, back;
    const bool known = Windows1251ToUtf8(one, utf8);
    // The fit test and the converter must judge a byte alike, or a text could pass the one and
    // fail in the other.
    EXPECT_EQ(known, IsWindows1251(one)) << byte;
    if (!known)
      continue;
    ++defined;
    ASSERT_TRUE(Utf8ToWindows1251(utf8, back)) << byte;
    EXPECT_EQ(back, one) << byte;
  }
  EXPECT_EQ(defined, 254); // all but 0x98, and 0 stays out of the loop
  EXPECT_FALSE(IsWindows1251("ab\x98"));
}

TEST(Windows1251, Texts) {
  std::string out;
  ASSERT_TRUE(Utf8ToWindows1251("Пласт БВ8 №1 «Ё»", out));
  // The literal is cut before 8 and 1 because a hex escape takes in all hex digits that follow it:
  // 0xC2 and the digit 8 would run together into one escape.
  EXPECT_EQ(out, "\xCF\xEB\xE0\xF1\xF2 \xC1\xC2"
                 "8 \xB9"
                 "1 \xAB\xA8\xBB");
  // One string is both source and target, so the converter has to read its input before it
  // replaces the output.
  ASSERT_TRUE(Windows1251ToUtf8(out, out));
  EXPECT_EQ(out, "Пласт БВ8 №1 «Ё»");
  EXPECT_TRUE(Utf8ToWindows1251("", out));
  EXPECT_EQ(out, "");

  EXPECT_FALSE(Utf8ToWindows1251("снег ☃", out)) << "the code page has no snowman";
  // 0xCF opens a two-byte sequence and needs a byte from 0x80 to 0xBF next, which 0xEB is not.
  EXPECT_FALSE(Utf8ToWindows1251("\xCF\xEB", out)) << "Windows-1251 is no UTF-8";
  EXPECT_FALSE(Windows1251ToUtf8("a\x98", out));
}

TEST(Windows1251, WellFormedUtf8) {
  // Three rows have the right bit pattern but a forbidden value: 0xC0 0x80 would be U+0000 in two
  // bytes, 0xED 0xA0 0x80 would be U+D800, and 0xF4 0x90 0x80 0x80 would be U+110000.
  struct Case {
    const char *Name;
    std::string Text;
    bool Expected;
  } cases[] = {
      {"empty", "", true},
      {"ASCII", "Tpl, C", true},
      {"Cyrillic", "Предприятие", true},
      {"four bytes", "\xF0\x9F\x98\x80", true},
      {"Windows-1251", Cp1251("Пласт"), false},
      {"overlong", "\xC0\x80", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"cut short", "\xD0", false},
      {"lone continuation", "\x80", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsUtf8(c.Text), c.Expected) << c.Name;
}

// Whatever a grid cell holds goes into the file's code page one byte per
// character, and what the code page lacks becomes the byte it leaves
// undefined, which the fit test refuses.
TEST(Windows1251, EncodesWhateverATextHolds) {
  // The count of 0x98 bytes tells a character from stray bytes: the four bytes of a whole emoji
  // become one, the three bytes of the surrogate become three.
  struct Case {
    const char *Name;
    std::string Utf8;
    std::string Expected;
  } cases[] = {
      {"Cyrillic and signs", "Запад ёЁ №«»", "\xC7\xE0\xEF\xE0\xE4 \xB8\xA8 \xB9\xAB\xBB"},
      {"the euro sign", "€", "\x88"},
      {"ASCII and controls", "a\tb\x01 ", "a\tb\x01 "},
      {"a letter the code page lacks", "Ωмега", "\x98\xEC\xE5\xE3\xE0"},
      {"a character of four bytes", "a😀b", "a\x98" "b"},
      {"the replacement character", "\uFFFD1", "\x98" "1"},
      {"Windows-1251 bytes that are no UTF-8", "\xCF\xEB", "\x98\x98"},
      {"a sequence cut short", "x\xD0", "x\x98"},
      {"an overlong form", "\xC0\x80", "\x98\x98"},
      {"a surrogate", "\xED\xA0\x80", "\x98\x98\x98"},
      {"empty", "", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(EncodeWindows1251(c.Utf8), c.Expected) << c.Name;
}

TEST(Windows1251, DecodesEveryByteAndTheUndefinedOneComesBack) {
  EXPECT_EQ(DecodeWindows1251("\xC7\xE0\xEF\xE0\xE4"), "Запад");
  EXPECT_EQ(DecodeWindows1251("a\x98z"), "a\uFFFDz");
  // The length is given because the literal starts with a zero byte, where a plain C string would
  // end.
  EXPECT_EQ(DecodeWindows1251(std::string("\0\x7F", 2)), std::string("\0\x7F", 2));
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string utf8 = DecodeWindows1251(one);
    EXPECT_TRUE(IsUtf8(utf8)) << byte;
    // 0x98 closes the circle too: it decodes to U+FFFD, and U+FFFD encodes to 0x98.
    EXPECT_EQ(EncodeWindows1251(utf8), one) << byte;
    std::string strict;
    if (Windows1251ToUtf8(one, strict)) {
      EXPECT_EQ(utf8, strict) << "one code page: " << byte;
    }
  }
  const std::string all = Cp1251("Предприятие «Ёлка» №5");
  EXPECT_EQ(DecodeWindows1251(all), "Предприятие «Ёлка» №5");
  EXPECT_EQ(UndefinedWindows1251Byte, '\x98');
  EXPECT_FALSE(IsWindows1251(std::string(1, UndefinedWindows1251Byte)));
}

// A converter that does not open is told as that, and forgotten once it
// opens again.
TEST(Windows1251, ConverterThatCannotBeOpenedIsToldAndNotRemembered) {
  EXPECT_EQ(CodePageConverterError(), 0);
  const std::string west = Cp1251("Запад");
  {
    // The failure lasts until the end of this block, so the same calls are tried during it and
    // after it.
    ScopedIconvFailure failure(EINVAL);
    EXPECT_EQ(CodePageConverterError(), EINVAL);
    std::string out;
    EXPECT_FALSE(Utf8ToWindows1251("Запад", out));
    (void)IsWindows1251(west); // asks for the code page while it cannot be had
    (void)DecodeWindows1251(west);
  }
  EXPECT_EQ(CodePageConverterError(), 0);
  EXPECT_TRUE(IsWindows1251(west));
  EXPECT_EQ(DecodeWindows1251(west), "Запад");
  EXPECT_EQ(EncodeWindows1251("Запад"), west);
  EXPECT_FALSE(IsWindows1251("\x98"));
}

} // namespace

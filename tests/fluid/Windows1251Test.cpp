// Windows-1251 and UTF-8 through iconv.
#include <gtest/gtest.h>

#include <cerrno>

#include <string>

#include "TestFiles.h"
#include "IconvFailure.h"
#include "Windows1251.h"

namespace {

TEST(Windows1251, EveryDefinedByteRoundTrips) {
  int defined = 0;
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    std::string utf8, back;
    const bool known = Windows1251ToUtf8(one, utf8);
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
  EXPECT_EQ(out, "\xCF\xEB\xE0\xF1\xF2 \xC1\xC2"
                 "8 \xB9"
                 "1 \xAB\xA8\xBB");
  ASSERT_TRUE(Windows1251ToUtf8(out, out));
  EXPECT_EQ(out, "Пласт БВ8 №1 «Ё»");
  EXPECT_TRUE(Utf8ToWindows1251("", out));
  EXPECT_EQ(out, "");

  EXPECT_FALSE(Utf8ToWindows1251("снег ☃", out)) << "the code page has no snowman";
  EXPECT_FALSE(Utf8ToWindows1251("\xCF\xEB", out)) << "Windows-1251 is no UTF-8";
  EXPECT_FALSE(Windows1251ToUtf8("a\x98", out));
}

TEST(Windows1251, WellFormedUtf8) {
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

// A converter that does not open is told as that, and forgotten once it
// opens again.
TEST(Windows1251, ConverterThatCannotBeOpenedIsToldAndNotRemembered) {
  EXPECT_EQ(CodePageConverterError(), 0);
  {
    ScopedIconvFailure failure(EINVAL);
    EXPECT_EQ(CodePageConverterError(), EINVAL);
    std::string out;
    EXPECT_FALSE(Utf8ToWindows1251("Запад", out));
  }
  EXPECT_EQ(CodePageConverterError(), 0);
  EXPECT_TRUE(IsWindows1251(Cp1251("Запад")));
  EXPECT_FALSE(IsWindows1251("\x98"));
}

} // namespace

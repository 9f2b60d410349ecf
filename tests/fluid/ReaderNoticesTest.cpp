// What start-up and plastbdf check say of a file read, but not as the writer
// writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ReaderNotices.h"
#include "Records.h"

namespace {

// Builds a finding in column 8 for a record counted from 0, on the line one higher. The notices
// show position 97 for this column and 53 for column 3, though both places hold the same 0, so the
// position follows from the column.
MisreadNumber Misread(int record, const char *text, double value) {
  return {record, 8, {record + 1, 0}, text, value};
}

// Numbers come first, then texts, then the UTF-8 suspicion, and a kind without findings gives no
// paragraph. Five findings are listed and the rest only counted: twelve numbers end with "и ещё
// 7", exactly five have no such line.
TEST(ReaderNotices, EachKindInItsOrderAndFiveLinesOfEach) {
  struct Case {
    const char *Name;
    int Numbers, Texts;
    bool Utf8;
    // Starts and Ends must have one entry per expected paragraph, as the loop below indexes both
    // by the paragraph's number.
    std::vector<std::string> Starts; // the start of each paragraph
    std::vector<std::string> Ends;   // and its end
  } cases[] = {
      {"nothing to tell", 0, 0, false, {}, {}},
      {"all three", 1, 1, true,
       {"В файле /t/plast.bdf есть числа не в формате файла; они прочитаны так:\n"
        "строка 1, позиция 97: «792,1» прочитано как 792\n",
        "В названиях есть байты, которых нет в кодировке Windows-1251; они показаны как «\uFFFD», "
        "и таблица не сохранится, пока их не исправить:\nстрока 1, позиция 53, запись 1, "
        "Пласт: «\uFFFD0»",
        "Похоже, файл сохранён в кодировке UTF-8, а не Windows-1251"},
       {"\nСохранить запишет прочитанные значения.", "«\uFFFD0»",
        "Похоже, файл сохранён в кодировке UTF-8, а не Windows-1251"}},
      {"UTF-8 alone", 0, 0, true, {std::string(Utf8Suspicion)}, {std::string(Utf8Suspicion)}},
      {"texts alone, five of them", 0, 5, false, {"В названиях"}, {"«\uFFFD4»"}},
      {"six texts", 0, 6, false, {"В названиях"}, {"«\uFFFD4»\nи ещё 1"}},
      {"five numbers", 5, 0, false, {"В файле"},
       {"«792,5» прочитано как 792\nСохранить запишет прочитанные значения."}},
      {"twelve numbers", 12, 0, false, {"В файле"},
       {"«792,5» прочитано как 792\nи ещё 7\nСохранить запишет прочитанные значения."}},
  };
  for (const Case &c : cases) {
    ReaderFindings findings;
    for (int i = 0; i < c.Numbers; ++i)
      findings.Numbers.push_back(Misread(i, ("  792," + std::to_string(i + 1)).c_str(), 792));
    for (int i = 0; i < c.Texts; ++i)
      findings.Texts.push_back({i, 3, {i + 1, 0}, "             \x98" + std::to_string(i)});
    findings.LooksLikeUtf8 = c.Utf8;
    const std::vector<std::string> notices = ReaderNotices(findings, "/t/plast.bdf");
    ASSERT_EQ(notices.size(), c.Starts.size()) << c.Name;
    for (std::size_t i = 0; i < notices.size(); ++i) {
      // rfind with position 0 can match only at the very start, so this is a prefix test.
      EXPECT_EQ(notices[i].rfind(c.Starts[i], 0), 0u) << c.Name << ": " << notices[i];
      EXPECT_TRUE(notices[i].ends_with(c.Ends[i])) << c.Name << ": " << notices[i];
      const auto lines = std::count(notices[i].begin(), notices[i].end(), '\n');
      EXPECT_LE(lines, 1 + 5 + 2) << "the heading, five findings, the rest and the ending";
    }
  }
}

// Blanks before the text are dropped and blanks after it kept, so a field of blanks gives empty
// quotes. Bytes are read as Windows-1251, which has no character for 0x98 and shows U+FFFD there.
TEST(ReaderNotices, FieldTextsAndValuesAsAPersonReadsThem) {
  struct Case {
    std::string Field, Quoted;
  } cases[] = {
      {"  792,5", "«792,5»"},
      {"      ", "«»"},
      {"85.5  ", "«85.5  »"},          // blanks after it are its own
      {"\xC0\xC2" "1\x98", "«АВ1\uFFFD»"}, // Windows-1251 shown as such
      {"1\x1b[2J", "«1\\e[2J»"},       // no control character reaches a box or a terminal
      {" \xD0\x91", "«Р‘»"},           // UTF-8 bytes read as Windows-1251
  };
  for (const Case &c : cases)
    EXPECT_EQ(QuotedFieldText(c.Field), c.Quoted) << c.Field;
  // The value is handed in, not parsed here: the warning only has to put the field's text and the
  // number side by side.
  EXPECT_EQ(MisreadNumberWarning(Misread(0, " 1O15.5", 1)),
            "«1O15.5» — не число в формате файла; прочитано как 1");
  EXPECT_EQ(MisreadNumberWarning(Misread(0, " 86.5x", 86.5)),
            "«86.5x» — не число в формате файла; прочитано как 86.5");
  ReaderFindings findings;
  findings.Numbers.push_back(Misread(2, " 86.5x", 86.5));
  EXPECT_NE(ReaderNotices(findings, "p", ",")[0].find("строка 3, позиция 97: «86.5x» прочитано как 86,5\n"),
            std::string::npos)
      << "the box writes the value with the user's decimal mark";
  EXPECT_NE(ReaderNotices(findings, "a\nb")[0].find("В файле a\\nb есть"), std::string::npos)
      << "a path made printable";
}

} // namespace

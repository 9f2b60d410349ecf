/*
 * Words a load's findings as Russian paragraphs for the user, at most one for each kind of
 * finding. Bytes from the file enter a message only through QuotedFieldText, and the path through
 * PrintableText, so neither can break the layout of the lines. The two longer paragraphs share
 * Where for positions and Listed for cutting long lists short.
 */
#include "ReaderNotices.h"

#include "FixedNumbers.h"
#include "FluidTable.h"
#include "PrintableText.h"
#include "Windows1251.h"

namespace {

std::string Where(const RecordPlace &place, int column) {
  return "строка " + std::to_string(place.Line) + ", позиция " +
         std::to_string(LinePosition(place, column));
}

// Lists up to NoticeLines findings, one a line, and counts the rest.
template <class Finding, class Line>
std::string Listed(const std::vector<Finding> &findings, Line line) {
  // Each entry brings its own leading line break, so the result joins directly onto a heading.
  // Seven findings give five lines and a last one counting 2 more.
  std::string text;
  for (std::size_t i = 0; i < findings.size() && i < NoticeLines; ++i)
    text += "\n" + line(findings[i]);
  if (findings.size() > NoticeLines)
    text += "\nи ещё " + std::to_string(findings.size() - NoticeLines);
  return text;
}

} // namespace

std::string QuotedFieldText(std::string_view cp1251) {
  // The writer right-aligns texts and numbers, so leading blanks are padding. Trailing blanks
  // stay, and a field of blanks alone is quoted as «».
  while (!cp1251.empty() && cp1251.front() == ' ')
    cp1251.remove_prefix(1);
  // Decoding comes first because PrintableText expects UTF-8 and would escape raw Windows-1251
  // letters as stray bytes.
  return "«" + PrintableText(DecodeWindows1251(cp1251)) + "»";
}

std::string MisreadNumberWarning(const MisreadNumber &number) {
  return QuotedFieldText(number.Text) + " — не число в формате файла; прочитано как " +
         ShortestDecimal(number.Value);
}

std::vector<std::string> ReaderNotices(const ReaderFindings &findings, std::string_view path,
                                       std::string_view mark) {
  std::vector<std::string> notices;
  const std::string file = PrintableText(path);
  if (!findings.Numbers.empty())
    notices.push_back("В файле " + file + " есть числа не в формате файла; они прочитаны так:" +
                      Listed(findings.Numbers,
                             [mark](const MisreadNumber &n) {
                               // mark affects only the value read; the quoted text keeps the
                               // decimal mark that stands in the file.
                               return Where(n.Place, n.Column) + ": " + QuotedFieldText(n.Text) +
                                      " прочитано как " + ShortestDecimal(n.Value, mark);
                             }) +
                      "\nСохранить запишет прочитанные значения.");
  if (!findings.Texts.empty())
    notices.push_back(
        "В названиях есть байты, которых нет в кодировке Windows-1251; они показаны как «\uFFFD», "
        "и таблица не сохранится, пока их не исправить:" +
        Listed(findings.Texts, [](const UndefinedText &t) {
          // Record is 0-based and shown from 1. It is given beside the line because a line longer
          // than a record can hold several.
          return Where(t.Place, t.Column) + ", запись " + std::to_string(t.Record + 1) + ", " +
                 FieldOfColumn(t.Column).Header + ": " + QuotedFieldText(t.Text);
        }));
  if (findings.LooksLikeUtf8)
    notices.emplace_back(Utf8Suspicion);
  return notices;
}

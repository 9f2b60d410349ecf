// The help page made from the field list, the file layout and the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "FluidHelp.h"
#include "RecordNotes.h"

namespace {

// Returns the section of the page that starts at anchor name, up to the next
// section, or an empty text when there is none.
std::string Section(const std::string &page, const std::string &name) {
  // The closing quote is part of the search, so that a name cannot match a longer one that begins
  // with it.
  const std::string start = "<a name=\"" + name + "\">";
  const std::size_t begin = page.find(start);
  if (begin == std::string::npos)
    return {};
  // The search starts at the anchor, so a heading tag that stands before the anchor does not end
  // the section at once. The last section has no following heading and runs to the end of the
  // page.
  const std::size_t end = page.find("<h2>", begin);
  return page.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// The shortest decimal text of a bound, written here independently of the page.
std::string Decimal(double value, char separator = '.') {
  // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars ignores
  // the locale and writes no closing null, which is why the text is built up to result.ptr.
  char buffer[32];
  const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
  std::string text(buffer, result.ptr);
  for (char &c : text)
    if (c == '.')
      c = separator;
  return text;
}

// The allowed range of a step as the page must state it.
std::string ExpectedRange(const CheckStep &step, char separator = '.') {
  // An included bound gives "≤" and an excluded one "&lt;", escaped as the page's HTML has it: 20
  // and 300, both included, give "20 ≤ Tpl ≤ 300", while 0.5 and 100, both excluded, give "0.5
  // &lt; Pg &lt; 100".
  const std::string name = FieldOfColumn(step.Column).Name;
  return Decimal(step.Low.Value, separator) + (step.Low.Included ? " ≤ " : " &lt; ") + name +
         (step.High.Included ? " ≤ " : " &lt; ") + Decimal(step.High.Value, separator);
}

std::string Escaped(std::string text) {
  // Each newline becomes its own tag, so an empty line in a message turns into "<br><br>". The tag
  // holds no newline, so searching on from the same place still ends.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
    text.replace(at, 1, "<br>");
  return text;
}

std::vector<std::string> Matches(const std::string &page, const std::regex &pattern) {
  std::vector<std::string> found;
  // The pattern needs one group in brackets, since the group's text and not the whole match is
  // collected. The iterator refers to the page and the pattern without copying them; both live
  // until the call ends, even when the caller passes a temporary, and the results are copies.
  for (auto it = std::sregex_iterator(page.begin(), page.end(), pattern);
       it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  return found;
}

TEST(FluidHelp, HasASectionForEachColumnInOrderAndEveryLinkLeadsToOne) {
  const std::string page = FluidHelpPage();
  const std::vector<std::string> anchors = Matches(page, std::regex("<a name=\"([^\"]*)\">"));
  ASSERT_EQ(anchors.size(), FluidFields.size() + 1) << "the fields and the file layout";
  for (const FluidField &field : FluidFields) {
    // Columns count from 1 and anchors from 0. The comparison holds only while the page lists its
    // sections in column order, with nothing that has an anchor before them.
    EXPECT_EQ(anchors[static_cast<std::size_t>(field.Column - 1)], field.Name);
    const std::string section = Section(page, field.Name);
    EXPECT_NE(section.find(std::to_string(field.Column) + ". " + field.Header), std::string::npos)
        << field.Name;
    EXPECT_NE(section.find(field.Meaning), std::string::npos) << field.Name;
    if (!field.IsText()) {
      EXPECT_NE(section.find(std::string("<td>") + field.Unit + "</td>"), std::string::npos)
          << field.Name;
    }
  }
  EXPECT_EQ(anchors.back(), FileLayoutAnchor);
  const std::vector<std::string> links = Matches(page, std::regex("<a href=\"#([^\"]*)\">"));
  EXPECT_EQ(links.size(), 2 * FluidFields.size() + 1)
      << "the contents and the file layout link each field; the contents link the layout";
  for (const std::string &link : links)
    EXPECT_NE(std::find(anchors.begin(), anchors.end(), link), anchors.end()) << link;
}

TEST(FluidHelp, EachFieldStatesTheBoundsAndWarningsOfTheChecks) {
  const std::string page = FluidHelpPage();
  int ranges = 0;
  // Each check is looked for in the section of the column it is reported on; checks that also
  // concern other columns have a test of their own below.
  for (const CheckStep &step : CheckSteps) {
    const std::string section = Section(page, FieldOfColumn(step.Column).Name);
    EXPECT_NE(section.find("<td>" + std::to_string(step.Number) + "</td>"), std::string::npos)
        << "step " << step.Number;
    EXPECT_NE(section.find(Escaped(step.Message)), std::string::npos) << "step " << step.Number;
    if (step.Kind == CheckKind::OutOfRange) {
      ++ranges;
      EXPECT_NE(section.find(ExpectedRange(step)), std::string::npos)
          << "step " << step.Number << ": " << ExpectedRange(step);
    }
  }
  // The count keeps the loop from passing with nothing compared: if the range checks lost their
  // kind or one was dropped, no search above would fail, but this number would.
  EXPECT_EQ(ranges, 12) << "every real has its range";
  // These two are spelled out by hand, because ExpectedRange reads the same table as the page and
  // would follow a wrong bound there without complaint.
  EXPECT_NE(Section(page, "Tpl").find("20 ≤ Tpl ≤ 300"), std::string::npos);
  EXPECT_NE(Section(page, "Pg").find("0.5 &lt; Pg &lt; 100"), std::string::npos);
}

TEST(FluidHelp, FollowsAChangedBound) {
  // The steps are copied, so the changes below stay out of the table that the other tests and the
  // default page use.
  std::vector<CheckStep> steps(std::begin(CheckSteps), std::end(CheckSteps));
  for (CheckStep &step : steps)
    if (step.Kind == CheckKind::OutOfRange && step.Column == 4)
      step.High = {350, false};
    else if (step.Kind == CheckKind::OutOfRange && step.Column == 13)
      step.Low = {0.25, true};
  const std::string page = FluidHelpPage({}, steps);
  const std::string tpl = Section(page, "Tpl");
  EXPECT_NE(tpl.find("20 ≤ Tpl &lt; 350"), std::string::npos);
  // This looks for the bare digits, so no other text in this section, such as a note or a place in
  // the file, may come to contain "300".
  EXPECT_EQ(tpl.find("300"), std::string::npos) << "the old bound is gone";
  EXPECT_NE(Section(page, "Pg").find("0.25 ≤ Pg &lt; 100"), std::string::npos);
  // Made after the page with changed steps, this one also shows that the changed bounds are not
  // kept from one call to the next.
  EXPECT_NE(Section(FluidHelpPage(), "Tpl").find("20 ≤ Tpl ≤ 300"), std::string::npos)
      << "the program's own checks are the default";
}

TEST(FluidHelp, WritesBoundsWithTheGivenDecimalSeparator) {
  HelpAdditions additions;
  additions.DecimalSeparator = ",";
  const std::string page = FluidHelpPage(additions);
  for (const CheckStep &step : CheckSteps) {
    if (step.Kind == CheckKind::OutOfRange) {
      EXPECT_NE(Section(page, FieldOfColumn(step.Column).Name).find(ExpectedRange(step, ',')),
                std::string::npos)
          << ExpectedRange(step, ',');
    }
  }
  // This range and the one after it are written out by hand, so that the comma is checked against
  // fixed text too, and in a number that belongs to no range.
  EXPECT_NE(Section(page, "MunCY").find("0,1 &lt; MunCY &lt; 1000"), std::string::npos);
  EXPECT_NE(Section(page, "Tpl").find("меньше -0,999999"), std::string::npos)
      << "the threshold of an absent value";
}

struct FieldCase {
  const char *Name;
  const char *InFile;  // the place in a file line
  const char *Filling; // whether it must be given
};

// The rows hold the different Russian forms that follow a number, "1 знак", "2 знака" and "25
// знаков", and the different rules for leaving a field empty: always allowed, never allowed, or
// allowed when another viscosity is given.
const FieldCase FieldCases[] = {
    {"Enterprise", "знаки 1–25 строки (25 знаков), текст прижат вправо", "можно оставить пустым"},
    {"Formation", "знаки 53–67 строки (15 знаков), текст прижат вправо", "можно оставить пустым"},
    {"Tpl", "знаки 69–74 строки (6 знаков), 2 знака после точки", "обязательное значение"},
    {"PCY", "знаки 90–95 строки (6 знаков), 1 знак после точки", "обязательное значение"},
    {"PPY", "знаки 97–102 строки (6 знаков), 1 знак после точки", "можно оставить пустым"},
    {"MunCY", "знаки 104–110 строки (7 знаков), 3 знака после точки",
     "можно оставить пустым, если введено одно из значений MunCY, Mun50, MunPY"},
    {"Mun50", "знаки 112–118 строки (7 знаков), 3 знака после точки",
     "можно оставить пустым, если введено одно из значений MunCY, Mun50, MunPY"},
    {"MunPY", "знаки 120–126 строки (7 знаков), 3 знака после точки",
     "можно оставить пустым, если введено одно из значений MunCY, Mun50, MunPY"},
    {"Ya", "знаки 149–154 строки (6 знаков), 3 знака после точки", "обязательное значение"},
};

TEST(FluidHelp, GivesEachFieldsPlaceInTheFileAndWhetherItMustBeGiven) {
  const std::string page = FluidHelpPage();
  for (const FieldCase &c : FieldCases) {
    const std::string section = Section(page, c.Name);
    EXPECT_NE(section.find(c.InFile), std::string::npos) << c.Name;
    // The cell's closing tag matters: "можно оставить пустым" also begins the longer text of the
    // three viscosities, and without the tag the plain rule would be found in their sections as
    // well.
    EXPECT_NE(section.find(std::string("<td>") + c.Filling + "</td>"), std::string::npos)
        << c.Name;
  }
  const std::string layout = Section(page, std::string(FileLayoutAnchor));
  for (const FluidField &field : FluidFields) {
    // Start counts from 0, while the page counts characters from 1 and includes the last one. For
    // Tpl, Start 68 and Width 6 give 68 + 1 = 69 and 68 + 6 = 74, shown as "69–74".
    const std::string row = "<td>" + std::to_string(field.Column) + "</td><td><a href=\"#" +
                            field.Name + "\">" + field.Name + "</a></td><td>" +
                            std::to_string(field.Start + 1) + "–" +
                            std::to_string(field.Start + field.Width) + "</td><td>" +
                            std::to_string(field.Width) + "</td><td>" +
                            (field.IsText() ? "текст" : std::to_string(field.Decimals)) + "</td>";
    EXPECT_NE(layout.find(row), std::string::npos) << row;
  }
  // The line is as long as the end of its last field: Ya takes characters 149–154.
  EXPECT_NE(layout.find("в строке 154 знака"), std::string::npos);
}

TEST(FluidHelp, NamesTheOrderTestsAndWhereTheCursorGoes) {
  const std::string page = FluidHelpPage();
  // A check that compares two columns must be told in the sections of both, so the tests below
  // look for the same condition in more than one section. Only a section whose column is not the
  // one the cursor goes to adds where it goes.
  const std::string munCY = Section(page, "MunCY"), mun50 = Section(page, "Mun50"),
                    munPY = Section(page, "MunPY");
  // Step 14 puts the cursor on Mun50, one of the two values it compares.
  EXPECT_NE(munCY.find("Mun50 ≥ MunCY, и оба значения больше -0.99999; курсор встаёт в "
                       "столбец Mun50"),
            std::string::npos);
  // The closing tag right after the condition proves that no remark about the cursor follows it.
  EXPECT_NE(mun50.find("Mun50 ≥ MunCY, и оба значения больше -0.99999</td>"), std::string::npos)
      << "the cursor stays in Mun50's own column";
  EXPECT_NE(munCY.find("MunPY ≥ MunCY"), std::string::npos);
  EXPECT_EQ(mun50.find("MunPY ≥ MunCY"), std::string::npos) << "step 15 is not Mun50's";
  // Step 10 concerns each of the three viscosities, the last one too.
  for (const std::string *section : {&munCY, &mun50, &munPY})
    EXPECT_NE(section->find("<td>10</td><td>все значения MunCY, Mun50, MunPY меньше 0"),
              std::string::npos)
        << *section;
  // The condition has two parts because PPY may be left empty: its range counts only once the
  // value is above 0.
  EXPECT_NE(Section(page, "PPY").find("PPY больше 0, и не выполнено 500 &lt; PPY &lt; 1000"),
            std::string::npos);
  EXPECT_NE(Section(page, "Ya").find("Ya не введено: значение равно -1"), std::string::npos);
}

// Text fields have no range; their warnings come from the tests of whether a value fits its place
// in the file. The 2 passed to UnfitMessage is the column of OilField.
TEST(FluidHelp, TextFieldsTellTheirWarnings) {
  const std::string section = Section(FluidHelpPage(), "OilField");
  for (FitProblem problem :
       {FitProblem::TextTooLong, FitProblem::TextNotInCodePage, FitProblem::TextBreaksLine})
    EXPECT_NE(section.find(Escaped(std::string(UnfitMessage(problem, 2)))), std::string::npos)
        << static_cast<int>(problem);
  // Written out by hand, this shows that the blank line in the message reaches the page as two
  // breaks.
  EXPECT_NE(section.find("Название месторождения длиннее 25 знаков.<br><br>См. Справка"),
            std::string::npos);
}

TEST(FluidHelp, PutsTheAdditionsWhereTheyBelong) {
  // The intro, the field notes and the section bodies are HTML and must appear as given, while a
  // section's title is plain text. The "&" in the first title tells the two apart: it has to come
  // out as "&amp;" in the contents.
  HelpAdditions additions;
  additions.Intro = "<p>intro</p>";
  for (const FluidField &field : FluidFields)
    additions.FieldNotes[static_cast<std::size_t>(field.Column - 1)] =
        std::string("<p>note of ") + field.Name + "</p>";
  additions.Sections = {{"one", "Первый & второй", "<p>body one</p>"},
                        {"two", "Третий", "<p>body two</p>"}};
  const std::string page = FluidHelpPage(additions);
  // When the intro is missing, the comparison in the next line fails, since find then returns
  // npos, the greatest value of its type.
  EXPECT_LT(page.find("<h1>"), page.find("<p>intro</p>"));
  EXPECT_LT(page.find("<p>intro</p>"), page.find("Содержание"));
  for (const FluidField &field : FluidFields)
    EXPECT_NE(Section(page, field.Name).find(std::string("<p>note of ") + field.Name + "</p>"),
              std::string::npos)
        << field.Name;
  EXPECT_NE(page.find("<li><a href=\"#one\">Первый &amp; второй</a></li>"), std::string::npos);
  EXPECT_NE(Section(page, "one").find("<p>body one</p>"), std::string::npos);
  EXPECT_NE(Section(page, "two").find("<p>body two</p>"), std::string::npos);
  // Added sections come after the file layout, which is otherwise the last one on the page.
  EXPECT_LT(page.find("<a name=\"file\">"), page.find("<a name=\"one\">"));
}

struct TextCase {
  const char *Text, *Html;
};

TEST(FluidHelp, EscapesTextForHtml) {
  // The last case is a path with "&" and "<" in it: file names may hold such characters, and
  // unescaped they would be read as markup.
  const TextCase cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a < b & c > \"d\"", "a &lt; b &amp; c &gt; &quot;d&quot;"},
      {"one\n\ntwo", "one<br><br>two"},
      {"/home/u&<x>/plast.bdf", "/home/u&amp;&lt;x&gt;/plast.bdf"},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(HtmlText(c.Text), c.Html) << c.Text;
}

struct NumberCase {
  double Value;
  const char *Separator, *Text;
};

TEST(FluidHelp, WritesNumbersInTheirShortestForm) {
  // Whole numbers such as 1000 must not turn into an exponent. The threshold is computed as the
  // subtraction gives it, so its text stays this short only while the result is the double nearest
  // to -0.999999; a neighbouring double would need more digits.
  const NumberCase cases[] = {
      {0.5, ".", "0.5"},        {1000, ".", "1000"},     {LeastViscosity, ",", "0,1"},
      {-1, ".", "-1"},          {PresenceThreshold - 1.0, ".", "-0.999999"},
      {0, ",", "0"},            {1400, ",", "1400"},
  };
  for (const NumberCase &c : cases)
    EXPECT_EQ(HelpNumber(c.Value, c.Separator), c.Text) << c.Value;
}

} // namespace

namespace {

// The notes' conditions as the page must state them, with the point.
const char *const kNotedWhen[] = {
    "Ym + Ya &gt; 100",
    "b &lt; 1 или b &gt; 3",
    "Pnas &lt; 0.25·Pb или Pnas &gt; 4·Pb",
    "Pg &lt; 0.97·ρmin или Pg &gt; 1.03·ρmax",
    "Tpl &gt; 50 и MunPY ≥ Mun50",
};

std::string WithComma(std::string text) {
  // Only a point between two digits changes: "0.25·Pb" becomes "0,25·Pb", while the point that
  // ends a sentence stays. The bounds keep i - 1 and i + 1 inside the text, and i + 1 < size()
  // also holds for an empty one, where size() - 1 would wrap around. The casts are needed because
  // bytes of Russian letters can be negative as char, which isdigit does not allow.
  for (std::size_t i = 1; i + 1 < text.size(); ++i)
    if (text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
        std::isdigit(static_cast<unsigned char>(text[i + 1])))
      text[i] = ',';
  return text;
}

TEST(FluidHelp, TheNotesSectionIsMadeFromTheNoteTable) {
  // The conditions are matched to the table's rows by position. A row added without its condition
  // stops the build here; a changed order is found only by the comparisons in the loop.
  static_assert(std::size(kNotedWhen) == NoteRowCount);
  for (const char *separator : {".", ","}) {
    // The separator is compared as a string, since comparing the pointers would not compare the
    // text.
    const auto local = [separator](std::string text) {
      return std::string(separator) == "," ? WithComma(std::move(text)) : text;
    };
    const HelpSection section = NotesHelpSection(separator, "<p>where</p>");
    EXPECT_EQ(section.Anchor, NotesAnchor);
    EXPECT_EQ(section.Title, "Примечания");
    EXPECT_NE(section.Body.find("<p>where</p>"), std::string::npos);
    for (std::size_t i = 0; i < NoteRowCount; ++i) {
      const NoteRow &row = NoteRows[i];
      const std::string n = std::to_string(i + 1);
      const std::size_t begin = section.Body.find("<h3><a name=\"note-" + n + "\">" + n + ". " +
                                                  HtmlText(row.Name) + "</a></h3>");
      // An assertion that ends the test, because substr below throws when it is given npos as the
      // start.
      ASSERT_NE(begin, std::string::npos) << row.Name;
      // Searching from begin + 1 passes over this note's own heading. After the last note find
      // returns npos, and npos - begin is still longer than what is left, so substr takes all up
      // to the end.
      const std::string part = section.Body.substr(begin, section.Body.find("<h3>", begin + 1) - begin);
      const std::string cell = FieldOfColumn(row.Column).Name;
      EXPECT_NE(part.find("<td>" + std::to_string(row.Column) + " (<a href=\"#" + cell + "\">" +
                          cell + "</a>)</td>"),
                std::string::npos)
          << row.Name;
      for (int column : row.Fields) {
        // A 0 marks an unused place in the row's list and names no column, so it must not reach
        // FieldOfColumn.
        if (column != 0) {
          EXPECT_NE(part.find("<a href=\"#" + std::string(FieldOfColumn(column).Name) + "\">"),
                    std::string::npos)
              << row.Name << " needs " << column;
        }
      }
      EXPECT_NE(part.find("<td>" + local(HtmlText(row.Formula)) + "</td>"), std::string::npos)
          << row.Name;
      EXPECT_NE(part.find("<td>" + local(HtmlText(row.Source)) + "</td>"), std::string::npos)
          << row.Name;
      // kNotedWhen is already written as HTML, with "&lt;" and "&gt;", so it does not go through
      // HtmlText as the formula and the source do; a second escape would give "&amp;lt;".
      EXPECT_NE(part.find("<td>" + local(kNotedWhen[i]) + "</td>"), std::string::npos)
          << row.Name << "\n" << part;
    }
    // One comparison covers both turns: with the point "54.2" must be present, so both sides are
    // false; with the comma it must be absent, so both are true.
    EXPECT_EQ(section.Body.find("54.2") == std::string::npos, std::string(separator) == ",")
        << "the prose's numbers have the mark too";
  }
}

} // namespace

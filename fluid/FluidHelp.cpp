/*
 * Builds the help page as one HTML string from the field table, the check steps and the note
 * table, so a change to those tables changes the text with them. FluidHelpPage writes the contents
 * list first and then the sections in the same order; each field's section takes its wording of
 * the checks from FailsWhen, which gets its phrases from PresenceWords. NotesHelpSection makes a
 * separate section that reaches the page only when a caller puts it among the added ones. Plain
 * text goes through HtmlText once, on its way into the markup; helpers that return HTML must not
 * be escaped again.
 */
#include "FluidHelp.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "FluidFile.h"
#include "Plural.h"
#include "RecordNotes.h"

namespace {

// Returns a std::string so that callers can join it to literals with +.
std::string Name(int column) { return FieldOfColumn(column).Name; }

// Russian needs three forms of the noun: 1 знак, 2 знака, 5 знаков; CountOf is given all of them.
std::string Characters(long long n) { return CountOf(n, "знак", "знака", "знаков"); }

// Writes the values of a notion of presence that count as given, or as not.
class PresenceWords {
public:
  // Keeps only a view, so the separator's text must outlive this object; FluidHelpPage passes a
  // member of its additions, which last through the call.
  explicit PresenceWords(std::string_view separator) : separator_(separator) {}

  struct Words {
    std::string Given, Absent;
  };

  // Returns both phrases of a notion, e.g. "не меньше -0.999999".
  Words Of(Presence test) const {
    switch (test) {
    case Presence::Always:
      return {"любое", "никакое"};
    case Presence::Ordinary:
      // The bound on the value itself is the constant less 1; the viscosity case does the same.
      // Printing the bare constant would show a bound 1 too high.
      return Compared("не меньше ", "меньше ", PresenceThreshold - 1.0);
    case Presence::Viscosity:
      return Compared("больше ", "не больше ", ViscosityThreshold - 1.0);
    case Presence::Supplied:
      return Compared("не меньше ", "меньше ", 0);
    case Presence::Positive:
      return Compared("больше ", "не больше ", 0);
    case Presence::NotMissing:
      return Compared("не равно ", "равно ", MissingValue);
    }
    return {};
  }

  // Returns the allowed range of a step, e.g. "20 ≤ Tpl ≤ 300".
  std::string Range(const CheckStep &step) const {
    // The signs are written as HTML here, because Row puts the text of this condition into the
    // page unescaped.
    return N(step.Low.Value) + (step.Low.Included ? " ≤ " : " &lt; ") + Name(step.Column) +
           (step.High.Included ? " ≤ " : " &lt; ") + N(step.High.Value);
  }

  // Returns the reminder of what an empty cell reads as.
  std::string EmptyCell() const { return " (пустая ячейка читается как " + N(MissingValue) + ")"; }

  // Returns a number with the page's decimal separator, as HTML.
  std::string N(double value) const { return HtmlText(HelpNumber(value, separator_)); }

private:
  Words Compared(const char *given, const char *absent, double threshold) const {
    return {given + N(threshold), absent + N(threshold)};
  }
  std::string_view separator_;
};

// Tells whether a step looks at the value of a column.
bool Concerns(const CheckStep &step, int column) {
  switch (step.Kind) {
  case CheckKind::Absent:
  case CheckKind::OutOfRange:
    return step.Column == column;
  // For this kind Column and Other are the two ends of a run of columns, both included: 3 and 5
  // take in 4 as well. For NotBelow the same two members are just a pair, and columns between them
  // are not concerned.
  case CheckKind::NoneSupplied:
    return step.Column <= column && column <= step.Other;
  case CheckKind::NotBelow:
    return step.Column == column || step.Other == column;
  }
  return false;
}

std::string Names(int first, int last) {
  std::string names;
  for (int column = first; column <= last; ++column)
    names += (column == first ? "" : ", ") + Name(column);
  return names;
}


// Says in words when a step fails.
std::string FailsWhen(const CheckStep &step, const PresenceWords &words) {
  // Each sentence states the failure, not the rule, since it stands under the heading "Ошибка,
  // если". The result is HTML: the signs and numbers in it are escaped already.
  switch (step.Kind) {
  case CheckKind::Absent:
    return Name(step.Column) + " не введено: значение " + words.Of(step.Test).Absent + words.EmptyCell();
  case CheckKind::OutOfRange:
    // With Always there is no value that the step passes over, so the condition on presence is
    // left out and the range stands alone.
    if (step.Test == Presence::Always)
      return "не выполнено " + words.Range(step);
    // Here a value that does not count as given is not held against the range, so the sentence
    // needs both parts: given, and outside.
    return Name(step.Column) + " " + words.Of(step.Test).Given + ", и не выполнено " +
           words.Range(step);
  case CheckKind::NoneSupplied:
    return "все значения " + Names(step.Column, step.Other) + " " + words.Of(step.Test).Absent +
           words.EmptyCell();
  case CheckKind::NotBelow:
    // Equal values fail too, hence ≥; the step says nothing when either of the two is not given.
    return Name(step.Column) + " ≥ " + Name(step.Other) + ", и оба значения " +
           words.Of(step.Test).Given;
  }
  return {};
}

// Only the message is plain text and gets escaped; step and when must come as HTML.
std::string Row(std::string_view step, std::string_view when, std::string_view message) {
  return "<tr><td>" + std::string(step) + "</td><td>" + std::string(when) + "</td><td>" +
         HtmlText(message) + "</td></tr>\n";
}

// Escapes nothing, because some values hold links; callers pass plain text through HtmlText first.
std::string Definition(std::string_view term, std::string_view value) {
  return "<tr><td><b>" + std::string(term) + "</b></td><td>" + std::string(value) +
         "</td></tr>\n";
}

// The order decides the answer: a step that demands the column itself wins over a group in which
// one value is enough. If several groups hold the column, only the first one is named.
std::string Filling(int column, std::span<const CheckStep> steps) {
  if (FieldOfColumn(column).IsText())
    return "можно оставить пустым";
  for (const CheckStep &step : steps)
    if (step.Kind == CheckKind::Absent && step.Column == column)
      return "обязательное значение";
  for (const CheckStep &step : steps)
    if (step.Kind == CheckKind::NoneSupplied && Concerns(step, column))
      return "можно оставить пустым, если введено одно из значений " +
             Names(step.Column, step.Other);
  return "можно оставить пустым";
}

std::string PlaceInLine(const FluidField &field) {
  // Start counts from 0 and the page from 1, so the first place is Start + 1 and the last is Start
  // + Width: a Start of 10 and a Width of 8 give "11–18".
  std::string place = "знаки " + std::to_string(field.Start + 1) + "–" +
                      std::to_string(field.Start + field.Width) + " строки (" +
                      Characters(field.Width) + ")";
  if (field.IsText())
    return place + ", текст прижат вправо";
  return place + ", " + CountOf(field.Decimals, "знак", "знака", "знаков") +
         " после точки, число прижато вправо";
}

// Lists the steps in the order given, then the refusals that come when the file is written. Those
// are not among the steps, so they are added here by the field's type, with the warning taken from
// UnfitMessage.
std::string Checks(const FluidField &field, std::span<const CheckStep> steps,
                   const PresenceWords &words) {
  std::string rows;
  for (const CheckStep &step : steps) {
    if (!Concerns(step, field.Column))
      continue;
    std::string when = FailsWhen(step, words);
    // A step over several columns is listed under each of them, but the cursor goes to one; the
    // others need to be told which.
    if (step.Focus != field.Column)
      when += "; курсор встаёт в столбец " + Name(step.Focus);
    rows += Row(std::to_string(step.Number), when, step.Message);
  }
  const char *const written = "при записи";
  if (field.IsText()) {
    rows += Row(written, "текст длиннее " + Characters(field.Width),
                UnfitMessage(FitProblem::TextTooLong, field.Column));
    rows += Row(written, "в тексте знак, которого нет в кодировке Windows-1251",
                UnfitMessage(FitProblem::TextNotInCodePage, field.Column));
    rows += Row(written, "в тексте перевод строки или нулевой знак",
                UnfitMessage(FitProblem::TextBreaksLine, field.Column));
  } else {
    // After "с" the noun takes the instrumental, so CountOf gets other forms here than in
    // Characters.
    rows += Row(written,
                "число с " + CountOf(field.Decimals, "знаком", "знаками", "знаками") +
                    " после точки не помещается в " + Characters(field.Width),
                UnfitMessage(FitProblem::RealTooWide, field.Column));
  }
  return "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
         "<tr><th>Шаг</th><th>Ошибка, если</th><th>Предупреждение</th></tr>\n" +
         rows + "</table>\n";
}

std::string FieldTitle(const FluidField &field) {
  return std::to_string(field.Column) + ". " + HtmlText(field.Header);
}

std::string FieldSection(const FluidField &field, std::string_view note,
                         std::span<const CheckStep> steps, const PresenceWords &words) {
  // The anchor is the field's bare name; the contents list, the layout table and the links of the
  // notes all point at it.
  std::string section = "<h2><a name=\"" + std::string(field.Name) + "\">" + FieldTitle(field) +
                        "</a></h2>\n<table cellpadding=\"2\">\n";
  section += Definition("Столбец", std::to_string(field.Column));
  section += Definition("Поле", field.Name);
  section += Definition("Смысл", HtmlText(field.Meaning));
  // An empty unit means that the field has none, and the row is dropped.
  if (*field.Unit != '\0')
    section += Definition("Единица", HtmlText(field.Unit));
  section += Definition("В файле", PlaceInLine(field));
  section += Definition("Заполнение", Filling(field.Column, steps));
  section += "</table>\n<h3>Проверки при сохранении</h3>\n";
  section += Checks(field, steps, words);
  return section + std::string(note) + "\n";
}

std::string FileLayout() {
  std::string rows;
  for (const FluidField &field : FluidFields)
    rows += "<tr><td>" + std::to_string(field.Column) + "</td><td><a href=\"#" + field.Name +
            "\">" + field.Name + "</a></td><td>" + std::to_string(field.Start + 1) + "–" +
            std::to_string(field.Start + field.Width) + "</td><td>" +
            std::to_string(field.Width) + "</td><td>" +
            (field.IsText() ? std::string("текст") : std::to_string(field.Decimals)) +
            "</td></tr>\n";
  // The missing value is written with HelpNumber's default point and not the page's separator,
  // because the sentence tells what stands in the file.
  return "<h2><a name=\"" + std::string(FileLayoutAnchor) + "\">Файл " + DataFileName +
         "</a></h2>\n"
         "<p>Таблица хранится в текстовом файле в кодировке Windows-1251: одна строка на "
         "запись, не больше " +
         std::to_string(MaxFluidRecords) + " строк, в строке " + Characters(FluidLineLength) +
         ". Поля идут в порядке столбцов, каждое на своих местах, между полями один пробел; "
         "тексты и числа прижаты вправо. Числа записаны с точкой и с постоянным числом знаков "
         "после неё; не введённое число записано как " +
         HelpNumber(MissingValue) + ". Строки разделены парой знаков CR LF, "
         "после последней строки её нет.</p>\n"
         "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
         "<tr><th>Столбец</th><th>Поле</th><th>Знаки</th><th>Ширина</th>"
         "<th>Знаков после точки</th></tr>\n" +
         rows + "</table>\n";
}

std::string Link(std::string_view anchor, std::string_view title) {
  return "<li><a href=\"#" + std::string(anchor) + "\">" + std::string(title) + "</a></li>\n";
}

// Writes the decimal points of a text's numbers with the separator.
std::string WithSeparator(std::string_view text, std::string_view separator) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  // A point is replaced only between two digits, so "54.2" becomes "54,2" with a comma, while a
  // full stop or the point in "3. " stays. The tests on i come first and keep the neighbours
  // inside the text.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '.' && i > 0 && i + 1 < text.size() && digit(text[i - 1]) && digit(text[i + 1]))
      out += separator;
    else
      out += text[i];
  return out;
}

// Returns one side of a relation's range as the condition of its note,
// e.g. "Pg &lt; 0.97·ρmin".
std::string Beyond(const NoteRow &row, const Bound &bound, bool high, const char *base,
                   std::string_view separator) {
  // The note is given outside the range, so the sign is the reverse of the bound's: a low bound of
  // 0.97 that is included is broken only by "<", one that is excluded already by "≤".
  const char *sign = high ? (bound.Included ? " &gt; " : " ≥ ") : (bound.Included ? " &lt; " : " ≤ ");
  // Without a base the bound is a plain number; with one it is a multiple of it. A factor of 1 is
  // not written: base ρmin gives "ρmin", not "1·ρmin". The base goes in as it is, so it must be
  // valid HTML.
  std::string limit = *base == '\0' ? HtmlText(HelpNumber(bound.Value, separator))
                      : bound.Value == 1 ? std::string(base)
                                         : HtmlText(HelpNumber(bound.Value, separator)) + "·" + base;
  return HtmlText(row.ValueName) + sign + limit;
}

// Says in symbols when a relation gives its note.
std::string NotedWhen(const NoteRow &row, std::string_view separator) {
  std::string when;
  // An infinite bound marks a side without a limit and gets no words. With both sides limited the
  // two conditions are joined by "или".
  if (!std::isinf(row.Low.Value))
    when = Beyond(row, row.Low, false, row.LowBaseName, separator);
  if (!std::isinf(row.High.Value))
    when += (when.empty() ? "" : " или ") + Beyond(row, row.High, true, row.HighBaseName, separator);
  // Column 0 means that no other value has to pass a threshold first.
  if (row.WhenColumn != 0)
    when = Name(row.WhenColumn) + (row.WhenAbove.Included ? " ≥ " : " &gt; ") +
           HtmlText(HelpNumber(row.WhenAbove.Value, separator)) + " и " + when;
  return when;
}

// A 0 among the fields is an unused place. The comma depends on what is written so far and not on
// the position, so a skipped place leaves no stray comma.
std::string NoteFields(const NoteRow &row) {
  std::string fields;
  for (int column : row.Fields)
    if (column != 0)
      fields += std::string(fields.empty() ? "" : ", ") + "<a href=\"#" + Name(column) + "\">" +
                Name(column) + "</a>";
  return fields;
}

} // namespace

HelpSection NotesHelpSection(std::string_view separator, std::string_view where) {
  // WithSeparator runs over the finished body, the where text and the markup included, so a point
  // between two digits in a link or an attribute would be changed as well.
  std::string body =
      "<p>Проверки при сохранении смотрят на каждое значение отдельно. Примечания смотрят, "
      "согласуются ли значения одной записи между собой: они находят значения, которые "
      "проходят проверки, но вместе едва ли возможны, — например газовый фактор, набранный "
      "как 542 вместо 54.2. Примечание — только совет: Сохранить, Удалить запись, вставка и "
      "plastbdf import работают с ним так же, как без него.</p>\n"
      "<p>Примечание считается, только когда каждое нужное ему значение проходит свои шаги "
      "проверки наличия и диапазона (для PPY это PPY &gt; 0 и его диапазон, для вязкости — "
      "значение больше " +
      HtmlText(HelpNumber(ViscosityThreshold - 1.0, separator)) +
      " и её диапазон); шаги, сравнивающие вязкости, не важны. Значения берутся такими, "
      "какими их запишет файл, с его числом знаков после точки.</p>\n" +
      std::string(where) + "\n";
  // Relations count from 1 on the page: row 0 is headed "1." and anchored at "note-1". Moving a
  // row in the table therefore changes the targets of links to the notes.
  for (std::size_t i = 0; i < NoteRowCount; ++i) {
    const NoteRow &row = NoteRows[i];
    const FluidField &field = FieldOfColumn(row.Column);
    body += "<h3><a name=\"note-" + std::to_string(i + 1) + "\">" + std::to_string(i + 1) + ". " +
            HtmlText(row.Name) + "</a></h3>\n<table cellpadding=\"2\">\n";
    body += Definition("Ячейка", std::to_string(field.Column) + " (<a href=\"#" + field.Name +
                                     "\">" + field.Name + "</a>)");
    body += Definition("Нужны", NoteFields(row));
    body += Definition("Формула", HtmlText(row.Formula));
    body += Definition("Примечание, если", NotedWhen(row, separator));
    body += Definition("Откуда", HtmlText(row.Source));
    body += "</table>\n";
  }
  // The numbers of the formulas and of the texts, with the page's mark.
  return {std::string(NotesAnchor), "Примечания", WithSeparator(body, separator)};
}

// Goes over the source once, so the & of an entity just written is not escaped again. UTF-8 passes
// through whole, since no byte of a multi-byte character equals one of these ASCII signs.
std::string HtmlText(std::string_view text) {
  std::string html;
  html.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&':
      html += "&amp;";
      break;
    case '<':
      html += "&lt;";
      break;
    case '>':
      html += "&gt;";
      break;
    case '"':
      html += "&quot;";
      break;
    case '\n':
      html += "<br>";
      break;
    default:
      html += c;
    }
  }
  return html;
}

std::string HelpNumber(double value, std::string_view separator) {
  return ShortestDecimal(value, separator);
}

std::string FluidHelpPage(const HelpAdditions &additions, std::span<const CheckStep> steps) {
  const PresenceWords words(additions.DecimalSeparator);
  std::string contents = "<ul>\n";
  for (const FluidField &field : FluidFields)
    contents += Link(field.Name, FieldTitle(field) + " — " + HtmlText(field.Meaning));
  contents += Link(FileLayoutAnchor, std::string("Файл ") + DataFileName);
  // Titles are plain text and escaped; anchors go in as they are, here and at the section's
  // heading. An added anchor must differ from the field names and from FileLayoutAnchor, or its
  // link becomes ambiguous.
  for (const HelpSection &section : additions.Sections)
    contents += Link(section.Anchor, HtmlText(section.Title));
  contents += "</ul>\n";

  std::string page = "<html><head><title>Справка</title></head><body>\n<h1>Справка</h1>\n" +
                     additions.Intro + "\n<h2>Содержание</h2>\n" + contents;
  // Columns count from 1 and the array from 0, so the note of column 1 is entry 0.
  for (const FluidField &field : FluidFields)
    page += FieldSection(field, additions.FieldNotes[static_cast<std::size_t>(field.Column - 1)],
                         steps, words);
  page += FileLayout();
  for (const HelpSection &section : additions.Sections)
    page += "<h2><a name=\"" + section.Anchor + "\">" + HtmlText(section.Title) + "</a></h2>\n" +
            section.Body + "\n";
  return page + "</body></html>\n";
}

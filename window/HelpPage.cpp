/*
 * Writes the window's help as HTML, taking facts from the running form and the shared tables where
 * it can. HelpPage gathers a keys paragraph for each field and the sections built by the helpers,
 * then hands both to FluidHelpPage for the finished page. What a column accepts is found by
 * AdmittedKeys, which sends sample keys through the form's own filter and words the outcome. The
 * section helpers return markup, so plain text such as warnings and paths passes through HtmlText
 * on its way in. The form and its grid must exist before the page is asked for.
 */
#include "HelpPage.h"

#include <iterator>

#include "FixedNumbers.h"
#include "FluidHelp.h"
#include "GridTexts.h"
#include "Plural.h"
#include "RecordChecks.h"
#include "Settings.h"

namespace {

// A key tried on a filter, and how the page names it.
struct TriedKey {
  char32_t Key;
  const char *Name;
};

// The keys worth naming. Letters stand for every letter: the filters test
// classes of characters, never single letters.
constexpr TriedKey TriedKeys[] = {
    {U'.', "точка «.»"},  {U',', "запятая «,»"}, {U'-', "минус «-»"}, {U'+', "плюс «+»"},
    {U'e', "буква e"},    {U' ', "пробел"},      {8, "Backspace"},
};
// Latin and Cyrillic, small and capital: a filter that took just one alphabet or one case would
// not count as taking letters.
constexpr char32_t Letters[] = {U'a', U'Z', U'ж', U'Я'};

// Returns what a key typed in the column puts in the cell: 0 for nothing.
char32_t Typed(TFormNas &Form, int column, char32_t key) {
  // The filter edits its argument in place, and key is this function's own copy, so the probe's
  // result is whatever the filter left there: the same key, a replacement, or 0.
  Form.FilterColumnKey(column, key);
  return key;
}

// A key that the filter swaps for another does not count as admitted. With a comma as the regional
// mark, a typed point comes back as a comma, so the point gives false and the comma gives true.
bool Admits(TFormNas &Form, int column, char32_t key) { return Typed(Form, column, key) == key; }

String Separator() { return CharToUtf8(FormatSettings.DecimalSeparator); }

// The table is worked out from the filters, but the paragraphs about shortcuts and pasting are
// fixed prose, to be edited by hand when the window's key handling changes. The links in the first
// column use the field's Name as anchor, so the page has to give the field's section that same
// name. The decimal mark is the one in force when the page is built.
String KeysSection(TFormNas &Form) {
  String rows;
  for (const FluidField &field : FluidFields)
    rows += "<tr><td><a href=\"#" + String(field.Name) + "\">" + HtmlText(field.Header) +
            "</a></td><td>" + HtmlText(AdmittedKeys(Form, field.Column)) + "</td></tr>\n";
  return "<p>Курсор всегда стоит в открытой ячейке: набранное сразу попадает в неё. "
         "Какие клавиши принимает каждый столбец:</p>\n"
         "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
         "<tr><th>Столбец</th><th>Клавиши</th></tr>\n" +
         rows +
         "</table>\n"
         "<p>Столбцы чисел не смотрят, что уже набрано: вторая точка или минус посередине "
         "пропускаются, а ошибку покажет Сохранить. Числа в таблице показаны с десятичным "
         "разделителем ваших региональных настроек, «" +
         HtmlText(Separator()) +
         "», и Сохранить читает число только с ним; точка и запятая, набранные в столбце "
         "чисел, набираются как «" +
         HtmlText(Separator()) +
         "».</p>\n"
         "<p><b>Tab</b> переводит курсор в следующую ячейку, из конца строки — в начало "
         "следующей, из последней ячейки таблицы — в первую; <b>Shift+Tab</b> — в "
         "предыдущую. Из таблицы Tab не уходит: к кнопкам ведут <b>Ctrl+Tab</b> и "
         "<b>Ctrl+Shift+Tab</b>. <b>Enter</b> оставляет курсор в той же ячейке. <b>Esc</b> "
         "возвращает ячейке текст, который был в ней, когда курсор в неё встал. "
         "<b>Ctrl+S</b> сохраняет таблицу, как кнопка Сохранить, <b>Ctrl+N</b> добавляет "
         "запись, как кнопка Новый, а <b>Ctrl+Delete</b> удаляет запись, на которой стоит "
         "курсор, как кнопка Удалить запись. "
         "<b>Ctrl+Z</b> (или "
         "Отменить в меню ячейки) отменяет последнее изменение таблицы: набранное в ячейке, "
         "пока курсор стоял в ней, вставленный или очищенный блок, Новый, Удалить запись; "
         "<b>Ctrl+Shift+Z</b> и <b>Ctrl+Y</b> (Повторить) делают отменённое снова. После "
         "этого курсор стоит в первой ячейке, которую изменение затронуло. "
         "<b>F1</b> открывает эту справку на разделе столбца, где стоит курсор; <b>Esc</b> "
         "закрывает её.</p>\n"
         "<p>Текст, вставленный в одну ячейку (Ctrl+V, Вставить в меню ячейки, средняя кнопка "
         "мыши, метод ввода), попадает в неё, только если весь он проходит правила столбца, "
         "как ячейка вставленного блока; иначе не вставляется ничего, и предупреждение "
         "называет столбец и текст.</p>\n";
}

// Tells, from the check table, of a PCY that passes as typed and fails as
// the file holds it.
String RoundingExample() {
  // The example needs a lower bound that is itself refused. Adding 0.4 of the last stored digit
  // gives a number above the bound that rounds back onto it: with a bound of 700 and 3 decimals,
  // 700.0004 is stored as 700.000 and fails. Were the bound included, the rounded value would pass
  // and show nothing. SaveSection sets the result in the middle of a sentence, so the check table
  // has to keep such a step for column 7.
  for (const CheckStep &step : CheckSteps) {
    if (step.Kind != CheckKind::OutOfRange || step.Column != 7 || step.Low.Included)
      continue;
    const int decimals = FieldOfColumn(step.Column).Decimals;
    const double typed = step.Low.Value + 0.4 / PowersOfTen[decimals];
    return "PCY " + HtmlText(HelpNumber(typed, Separator())) + " записывается как " +
           HtmlText(HelpNumber(step.Low.Value, Separator())) + " и не проходит шаг " +
           std::to_string(step.Number);
  }
  return {};
}

// The range of steps is read from the two ends of CheckSteps, which therefore must not be empty
// and must stay sorted by Number for the sentence to be true. The caption is quoted from the same
// constant by name, so renaming it there changes the help too.
String SaveSection() {
  const String first = std::to_string(std::begin(CheckSteps)->Number);
  const String last = std::to_string(std::prev(std::end(CheckSteps))->Number);
  return "<p><b>Сохранить</b> сначала читает числа всех записей. Если в ячейке не число, "
         "сохранение останавливается с сообщением об ошибке.</p>\n"
         "<p>Потом каждая запись, по порядку, проходит шаги проверки с " +
         first + " по " + last +
         ", тоже по порядку; что проверяет каждый шаг, сказано в разделе столбца. Первая же "
         "ошибка показывает предупреждение с заголовком «" +
         HtmlText(WarningCaption) +
         "», ставит курсор на ячейку, которую нужно исправить, и сохранение "
         "останавливается. Затем так же проверяется, что каждое значение помещается в своё "
         "поле файла.</p>\n"
         "<p>Числа проверяются такими, какими их запишет файл: округлёнными до стольких знаков "
         "после точки, сколько их в поле. Так, " +
         RoundingExample() +
         ". После сохранения в каждой ячейке чисел стоит записанное значение.</p>\n"
         "<p>Только когда проверку прошли все записи, файл переписывается целиком. Новый файл "
         "сначала пишется рядом и лишь потом заменяет прежний, так что при сбое прежний файл "
         "остаётся целым. Пока проверка не пройдена, файл не меняется.</p>\n";
}

// The quoted warning brings its own full stop, which is why none follows the closing quotation
// mark.
String DeleteSection() {
  return "<p><b>Удалить запись</b> без вопроса удаляет запись, выбранную последней (ту, в "
         "строку которой последний раз вставал курсор), и сразу сохраняет таблицу, как "
         "Сохранить. Если какая-то запись не проходит проверку, запись из окна уже удалена, а "
         "из файла — только при следующем удачном сохранении. Курсор после удаления стоит в том "
         "же столбце записи, занявшей место удалённой. <b>Ctrl+Z</b> возвращает запись на её "
         "место и файлу — то, что было в нём до удаления.</p>\n"
         "<p>Если название в другой записи не помещается в файл, ничего не удаляется: "
         "предупреждение называет ту запись, её номер и названия, и столбец, а курсор остаётся "
         "на месте.</p>\n"
         "<p>Если с начала работы не выбрана ни одна запись, появляется предупреждение «" +
         HtmlText(SelectRecordToDelete) + "»</p>\n";
}

// The record limit and the refusal are taken from shared constants, so raising MaxFluidRecords
// needs no change to this text.
String NewSection() {
  return "<p><b>Новый</b> добавляет в конец таблицы пустую запись и ничего не сохраняет; "
         "курсор встаёт в её первую ячейку, так что название можно набирать сразу. "
         "Записей может быть не больше " +
         std::to_string(MaxFluidRecords) + "; дальше Новый отвечает «" + HtmlText(TooManyRecordsWarning) +
         "»</p>\n";
}

// The question is quoted from SaveChangesQuestion, while the names of its answers are spelled out
// here and have to be kept in step by hand.
String CloseSection() {
  return "<p><b>Закрыть</b> закрывает программу. Пока в таблице есть несохранённые "
         "изменения, в заголовке окна после пути к файлу стоит «*», и перед закрытием "
         "программа спрашивает «" +
         HtmlText(SaveChangesQuestion) +
         "»: Сохранить сохраняет таблицу, как кнопка Сохранить, и закрывает окно, только "
         "если файл записан; Не сохранять закрывает окно, не сохраняя; Отмена и Esc "
         "оставляют окно открытым. Так же действуют кнопка закрытия окна и Alt+F4.</p>\n";
}

// The full path is escaped because it contains a directory the user chose, whose name may hold
// characters that mean something in HTML. The bare file name goes in as it is, so DataFileName
// must stay free of such characters. The path shown is the one in use when the page is built.
String DataFileSection() {
  const String file = DataFileName;
  return "<p>Программа работает с файлом " + file +
         " в каталоге таблицы: в том, что назван в командной строке (<b>plastedit "
         "КАТАЛОГ</b>), в том, что выбран в начале работы, когда программа запущена из меню, "
         "иначе в том, из которого её запустили; сейчас это " +
         HtmlText(DataFilePath) +
         ". Если файла нет, таблица пуста, и первое сохранение создаёт его.</p>\n"
         "<p>Если число в файле записано не так, как его пишет программа (например, с "
         "запятой), если в названии есть байт, которого нет в кодировке Windows-1251, или если "
         "файл похож на сохранённый в UTF-8, программа говорит об этом в начале работы, в одном "
         "окне вместе с ошибкой чтения, если она была. Такое число прочитано, как читалось "
         "всегда: до первого знака, который не может стоять в числе.</p>\n"
         "<p>Если файл прочитан не целиком (например, в нём слишком короткая строка), "
         "программа говорит об этом и показывает записи, прочитанные до ошибки. Первое "
         "сохранение после этого оставляет прежний файл рядом, под именем " +
         file + ".bak, и сообщает об этом.</p>\n";
}

// The minimum width is read from the grid itself. CountOf gets genitive forms here because the
// number follows a comparative in Russian: 1 needs "пикселя", while 2 and 5 both need "пикселей",
// hence the repeated last form.
String WidthsSection(TFormNas &Form) {
  return "<p>Ширину столбца можно изменить, перетащив правую границу его заголовка. Двойной "
         "щелчок по границе подгоняет столбец под самый длинный текст в нём.</p>\n"
         "<p>Окно можно растянуть или развернуть во весь экран: таблица растёт вместе с ним, "
         "а кнопки остаются у нижнего края.</p>\n"
         "<p>Ширина столбцов, место и размер окна хранятся для вашей учётной записи в файле " +
         HtmlText(SettingsFileName()) +
         " и восстанавливаются при следующем запуске. Больше в этом файле ничего нет; без "
         "него каждый столбец снова по ширине своего заголовка, но не уже " +
         CountOf(Form.StringGrid1->DefaultColWidth, "пикселя", "пикселей", "пикселей") +
         ", а окно открывается посередине экрана.</p>\n";
}

// Just the part of the notes section that concerns this window and the command line; HelpPage
// passes it to NotesHelpSection, which makes the section.
String NotesWhere() {
  return "<p>В таблице ячейка, к которой относится примечание, подкрашена: светло-жёлтый фон и "
         "чёрный текст, одни и те же при любом оформлении. Пока указатель мыши стоит на такой "
         "ячейке, всплывающая подсказка и строка состояния показывают примечание вместо "
         "подсказки столбца. Примечания следуют за каждой правкой сразу. Команда "
         "<b>plastbdf check --notes</b> выводит те же примечания строками "
         "ПУТЬ:СТРОКА:ПОЗИЦИЯ: примечание: ТЕКСТ, и код выхода от них не меняется.</p>";
}

// Nothing here is derived: the number of values, the formula for b, the starting axes and the
// marker shapes are written out, so a change to the graph window has to be repeated in this text.
String GraphSection() {
  return "<p><b>Ctrl+G</b> или <b>Графики…</b> в контекстном меню ячейки открывают рядом с "
         "таблицей окно «График»: одно свойство каждой записи против другого, чтобы увидеть "
         "запись, которая стоит в стороне от других. Два списка выбирают оси из двенадцати "
         "чисел записи и объёмного коэффициента нефти b = (PCY + GN·Pg)/PPY; сначала по "
         "горизонтали GN, по вертикали Pnas.</p>\n"
         "<p>Каждая запись, у которой есть оба значения, — одна точка; сколько записей не "
         "показано, сказано под графиком. Текущая запись обведена кружком. Записи с "
         "примечанием или не прошедшие проверку нарисованы отдельно, красными "
         "треугольниками. График следует за таблицей при каждой правке.</p>\n"
         "<p>Подсказка над точкой называет запись и два её значения. Щелчок по точке ставит "
         "курсор таблицы на её запись, в столбец вертикальной оси (для b — в столбец PPY), и "
         "возвращает в окно таблицы. Контекстное меню графика сохраняет его в файл PNG или "
         "SVG.</p>\n";
}

} // namespace

// Returns plain text, not markup, so callers escape it before putting it in the page. Because the
// live filter is asked, a changed filter shows up here without an edit, as long as it treats
// characters by class.
String AdmittedKeys(TFormNas &Form, int column) {
  bool allLetters = true;
  for (char32_t letter : Letters)
    allLetters = allLetters && Admits(Form, column, letter);
  // Digits are tried one by one, since the phrase "цифры 0–9" promises the whole range.
  bool allDigits = true;
  for (char32_t digit = U'0'; digit <= U'9'; ++digit)
    allDigits = allDigits && Admits(Form, column, digit);
  // A column that takes both letters and digits is treated as a text column, with no need to list
  // punctuation. What limits it is the field's width in the file, so that is named instead. The
  // noun forms here are those for a plain count: 21 знак, 22 знака, 25 знаков.
  if (allLetters && allDigits)
    return "любые знаки; в поле помещается " +
           CountOf(FieldOfColumn(column).Width, "знак", "знака", "знаков");
  String keys;
  // Puts the comma before every name but the first, so the order of the calls below is the order
  // in the sentence.
  const auto add = [&keys](const String &name) { keys += (keys.empty() ? "" : ", ") + name; };
  if (allDigits)
    add("цифры 0–9");
  if (allLetters)
    add("буквы");
  // Three outcomes: a key left alone is listed by name, a replaced one is listed with what it
  // turns into, and a dropped one is left out. With a comma as the regional mark, the point is
  // listed as typed as «,» and the comma simply by name.
  for (const TriedKey &tried : TriedKeys) {
    const char32_t typed = Typed(Form, column, tried.Key);
    if (typed == tried.Key)
      add(tried.Name);
    else if (typed != 0)
      add(String(tried.Name) + " (набирается как «" + CharToUtf8(typed) + "»)");
  }
  const char32_t separator = FormatSettings.DecimalSeparator;
  bool named = false;
  // A regional mark that is neither point nor comma has no entry in TriedKeys, so the loop above
  // cannot list it. This looks for it among the tried keys first, so that a usual mark is not
  // listed twice.
  for (const TriedKey &tried : TriedKeys)
    named = named || tried.Key == separator;
  if (!named && Admits(Form, column, separator))
    add("«" + CharToUtf8(separator) + "»");
  // With no key listed, the sentence still reads properly: "никаких" stands in for the list.
  return (keys.empty() ? String("никаких") : keys) + "; другие знаки не вводятся";
}

// Takes a snapshot: the separator, the key rules, the column width and the file path are those of
// the moment of the call, so a page built earlier does not follow later changes.
String HelpPage(TFormNas &Form) {
  HelpAdditions additions;
  additions.DecimalSeparator = Separator();
  additions.Intro =
      "<p>Таблица теплофизических свойств пластовых флюидов: по записи на пласт. Ниже о "
      "каждом столбце: что в нём, где оно в файле, какие клавиши он принимает и что "
      "проверяет Сохранить; затем о файле и о работе с окном.</p>";
  // Columns count from 1 and FieldNotes from 0, so the note for column 1 goes to index 0 and that
  // for column 15 to index 14. Using field.Column rather than a running counter keeps notes with
  // their fields whatever the order of FluidFields.
  for (const FluidField &field : FluidFields)
    additions.FieldNotes[static_cast<std::size_t>(field.Column - 1)] =
        "<p><b>Клавиши:</b> " + HtmlText(AdmittedKeys(Form, field.Column)) + ".</p>";
  // Each entry gives an identifier, a title and the finished markup. The identifiers share the
  // page with the field names that KeysSection links to, so a new one must not equal a field's
  // Name.
  additions.Sections = {
      {"keys", "Ввод в ячейки", KeysSection(Form)},
      {"save", "Сохранить", SaveSection()},
      {"delete", "Удалить запись", DeleteSection()},
      {"new", "Новый", NewSection()},
      {"close", "Закрыть", CloseSection()},
      {"data", "Где хранится таблица", DataFileSection()},
      {"widths", "Ширина столбцов", WidthsSection(Form)},
      NotesHelpSection(additions.DecimalSeparator, NotesWhere()),
      {"graph", "Графики", GraphSection()},
  };
  return FluidHelpPage(additions);
}

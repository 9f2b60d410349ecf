// Reading the data file: the lines, their fields, what stops a load, and
// where each record was found.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "FixedNumbers.h"
#include "FluidReader.h"
#include "Records.h"
#include "SystemCallProbe.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

// Texts come back with their leading blanks, at full field width: 20 + 5, 16 + 9 and 12 + 3 bytes,
// one byte per letter in Windows-1251. Columns count from 1 and records from 0. The reals are
// compared exactly, not within a tolerance.
TEST(FluidReader, WorkedExampleReadsBack) {
  TempDir dir;
  WriteBytes(dir / "plast.bdf", WorkedExampleLine);
  FluidTable table = EmptyTable();
  FluidError error = LoadFluidFile(table, (dir / "plast.bdf").c_str());
  ASSERT_FALSE(error) << error.Message();
  ASSERT_EQ(table.RecordCount, 1);
  EXPECT_EQ(TextOf(table, 1, 0), std::string(20, ' ') + Cp1251("Запад"));
  EXPECT_EQ(TextOf(table, 2, 0), std::string(16, ' ') + Cp1251("Восточное"));
  EXPECT_EQ(TextOf(table, 3, 0), std::string(12, ' ') + Cp1251("БВ8"));
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    EXPECT_EQ(RealValue(table, column, 0), GoodReals[column - FirstRealColumn])
        << "column " << column;
}

// Builds file content from lines of the given lengths: each line is a good
// record cut or padded with blanks to that length.
std::string LineOfLength(std::size_t length) {
  std::string line = WorkedExampleLine;
  // resize cuts as well as pads: 147 drops the last 7 characters of the 154, and 300 adds 146
  // blanks.
  line.resize(length, ' ');
  return line;
}

// Pins the limits of a line piece: at least 148 characters and at most 254, with the line end
// counted as one. So 147 characters pass with a line feed after them and fail at the end of the
// file, and 146 with CR LF make 147 and fail. A zero byte ends the counted length, which is why
// one at offset 100 gives a length of 100, while one after the fields does no harm.
TEST(FluidReader, LineShapes) {
  const std::string good = WorkedExampleLine;
  struct Case {
    const char *Name;
    std::string Bytes;
    int Records;
    FluidErrorKind Kind;
    // The line of the file, counted from 1; 0 when there is no error. The pieces of a long line
    // share one number.
    int Line;
    // The length of the piece that stopped the load, not of the whole line: 300 characters and CR
    // LF leave 300 - 254 + 1 = 47. For "short" and CR LF it is 6.
    int Length;
  } cases[] = {
      {"empty file", "", 0, FluidErrorKind::None, 0, 0},
      {"final CR LF adds no record", good + "\r\n" + good + "\r\n", 2, FluidErrorKind::None, 0, 0},
      {"lone LF", good + "\n" + good, 2, FluidErrorKind::None, 0, 0},
      {"empty line between records", good + "\r\n\r\n" + good, 1, FluidErrorKind::ShortLine, 2, 1},
      {"empty line at the end", good + "\r\n\r\n", 1, FluidErrorKind::ShortLine, 2, 1},
      {"147 characters at the end", good + "\r\n" + LineOfLength(147), 1, FluidErrorKind::ShortLine, 2, 147},
      {"147 characters and a line feed", LineOfLength(147) + "\r\n" + good, 2, FluidErrorKind::None, 0, 0},
      {"148 characters", LineOfLength(148), 1, FluidErrorKind::None, 0, 0},
      {"253 characters and a line feed", LineOfLength(253) + "\n" + good, 2, FluidErrorKind::None, 0, 0},
      {"254 characters and a line feed", LineOfLength(254) + "\n", 1, FluidErrorKind::LongLine, 1, 1},
      {"300 characters", LineOfLength(300) + "\r\n" + good, 1, FluidErrorKind::LongLine, 1, 47},
      {"long line whose rest is a record", LineOfLength(254) + LineOfLength(154), 2, FluidErrorKind::None, 0, 0},
      {"NUL inside the fields", good.substr(0, 100) + '\0' + good.substr(101) + "\n" + good, 0, FluidErrorKind::ShortLine, 1, 100},
      {"NUL after the fields", good + "xx" + '\0' + "yy\n" + good, 2, FluidErrorKind::None, 0, 0},
      {"lone CR is a character", LineOfLength(147) + "\r" + "\r\n" + good, 2, FluidErrorKind::None, 0, 0},
      {"lone CR counts in the length", LineOfLength(146) + "\r" + "\r\n" + good, 2, FluidErrorKind::None, 0, 0},
      {"CR LF is one character", LineOfLength(146) + "\r\n" + good, 0, FluidErrorKind::ShortLine, 1, 147},
      {"bad line in the middle", good + "\r\n" + good + "\r\nshort\r\n" + good, 2, FluidErrorKind::ShortLine, 3, 6},
  };
  for (const Case &c : cases) {
    TempDir dir;
    WriteBytes(dir / "plast.bdf", c.Bytes);
    FluidTable table = EmptyTable();
    FluidError error = LoadFluidFile(table, (dir / "plast.bdf").c_str());
    EXPECT_EQ(table.RecordCount, c.Records) << c.Name;
    EXPECT_EQ(error.Kind, c.Kind) << c.Name << ": " << error.Message();
    EXPECT_EQ(error.Line, c.Line) << c.Name;
    // Length and Path are compared just for errors; Kind and Line are checked in each case.
    if (c.Kind != FluidErrorKind::None) {
      EXPECT_EQ(error.Length, c.Length) << c.Name;
      EXPECT_EQ(error.Path, dir / "plast.bdf") << c.Name;
      // "строк" is the stem shared by "строка" and "строке", so the check holds for the short-line
      // and the long-line wording alike.
      EXPECT_NE(error.Message().find("строк"), std::string::npos) << c.Name;
      EXPECT_NE(error.Message().find(std::to_string(c.Line)), std::string::npos) << c.Name;
    }
  }
}

// Ya starts at offset 148, so a line of 150 characters leaves two of its six, a blank and the 3.
// The line is long enough to load, and Ym, which ends before the cut, keeps its full value.
TEST(FluidReader, ShortLastFieldReadsWhatRemains) {
  TempDir dir;
  WriteBytes(dir / "plast.bdf", LineOfLength(150) + "\n");
  FluidTable table = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(table, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(table.Ya[0], 3.0); // "  3" of "  3.500"
  EXPECT_EQ(table.Ym[0], 82.4);
}

// Fields are found by position alone, so any character may stand between them.
TEST(FluidReader, SeparatorsAreNotLookedAt) {
  std::string line = WorkedExampleLine;
  for (const FluidField &field : FluidFields)
    if (field.Column < FluidFieldCount)
      line[static_cast<std::size_t>(field.Start + field.Width)] = '|';
  TempDir dir;
  WriteBytes(dir / "plast.bdf", line);
  FluidTable table = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(table, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(table.Ya[0], 3.5);
  EXPECT_EQ(table.Tpl[0], 85.5);
}

// The table is filled to its limit, and the error names the first line that was not loaded, here
// 101 of 105.
TEST(FluidReader, MoreRecordsThanTheTableHolds) {
  std::string bytes;
  for (int i = 0; i < MaxFluidRecords + 5; ++i)
    bytes += (i ? "\r\n" : "") + WorkedExampleLine;
  TempDir dir;
  WriteBytes(dir / "plast.bdf", bytes);
  FluidTable table = EmptyTable();
  FluidError error = LoadFluidFile(table, (dir / "plast.bdf").c_str());
  EXPECT_EQ(table.RecordCount, MaxFluidRecords);
  EXPECT_EQ(error.Kind, FluidErrorKind::TooManyRecords);
  EXPECT_EQ(error.Line, 101);
  EXPECT_NE(error.Message().find("101"), std::string::npos);

  // Exactly a hundred, with a final line end, is a complete load.
  bytes.clear();
  for (int i = 0; i < MaxFluidRecords; ++i)
    bytes += WorkedExampleLine + "\r\n";
  WriteBytes(dir / "plast.bdf", bytes);
  // The same table is loaded again while it still holds the hundred records of the first load. The
  // line end after the last record must not count as the start of a 101st.
  EXPECT_FALSE(LoadFluidFile(table, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(table.RecordCount, MaxFluidRecords);
}

// Without a line feed the file is one long line, and each piece of 254 characters is long enough
// to count as a record. The table is full after 100 pieces, 25,400 bytes of the 4 MiB.
TEST(FluidReader, HugeFileIsNotReadWhole) {
  // Only the start of a file can matter; a long tail changes nothing.
  TempDir dir;
  std::string bytes(4 * 1024 * 1024, 'x');
  WriteBytes(dir / "plast.bdf", bytes);
  FluidTable table = EmptyTable();
  SystemCallProbe probe;
  FluidError error = LoadFluidFile(table, (dir / "plast.bdf").c_str());
  EXPECT_EQ(table.RecordCount, MaxFluidRecords);
  EXPECT_EQ(error.Kind, FluidErrorKind::TooManyRecords);
  // Knowing that there is a 101st record takes at least one byte beyond the first 25,400, so the
  // lower bound is strict. It also shows that the probe really counts.
  EXPECT_GT(probe.BytesRead(), 100u * 254u);
  EXPECT_LE(probe.BytesRead(), FluidReadLimit);
}

TEST(FluidReader, TextsKeepALoneCarriageReturn) {
  std::string line = WorkedExampleLine;
  // Offset 3 lies in the leading blanks of the first text. The carriage return must stay there as
  // an ordinary character: it neither ends the line nor disappears, which would shift the later
  // fields and spoil Ya.
  line[3] = '\r';
  TempDir dir;
  WriteBytes(dir / "plast.bdf", line + "\r\n" + WorkedExampleLine);
  FluidTable table = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(table, (dir / "plast.bdf").c_str()));
  ASSERT_EQ(table.RecordCount, 2);
  EXPECT_EQ(TextOf(table, 1, 0), "   \r" + std::string(16, ' ') + Cp1251("Запад"));
  EXPECT_EQ(table.Ya[0], 3.5);
}

// The type must be settled before any reading: a FIFO without a writer can block for ever, and
// /dev/zero has no end. Zero bytes read proves more than the error alone.
TEST(FluidReader, NonRegularFilesAreRefusedUnread) {
  for (const SpecialFile &c : SpecialFiles) {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    ASSERT_TRUE(MakeSpecialFile(c, path)) << c.Name;
    FluidTable table = EmptyTable();
    SystemCallProbe probe;
    FluidError error = LoadFluidFile(table, path.c_str());
    EXPECT_EQ(error.Kind, FluidErrorKind::NotRegularFile) << c.Name;
    EXPECT_EQ(error.Message(), "Файл " + path + " не является обычным файлом") << c.Name;
    EXPECT_EQ(table.RecordCount, 0) << c.Name;
    EXPECT_EQ(probe.BytesRead(), 0u) << c.Name;
  }
}

TEST(FluidReader, StampTellsTheFileRead) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  FluidTable table = EmptyTable();
  FileStamp stamp;
  // Set beforehand, so that the comparison with an empty stamp shows the load clearing it when
  // there is no file.
  stamp.Exists = true;
  ASSERT_FALSE(LoadFluidFile(table, path.c_str(), &stamp));
  EXPECT_EQ(stamp, FileStamp{}) << "no file";
  // The third line is too short, so this load ends in an error; the stamp must be filled in all
  // the same.
  WriteBytes(path, GoodFile(2) + "\r\nshort");
  EXPECT_EQ(LoadFluidFile(table, path.c_str(), &stamp).Kind, FluidErrorKind::ShortLine);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(stamp.Exists);
  EXPECT_EQ(stamp.Inode, st.st_ino);
  EXPECT_EQ(stamp.Size, st.st_size);
  EXPECT_EQ(stamp.ModifiedNanoseconds, st.st_mtim.tv_nsec);
  // A stamp taken by the load and one taken from the path alone must agree for an unchanged file,
  // otherwise comparing the two would report changes that did not happen.
  EXPECT_EQ(stamp, StampOfFile(path.c_str()));
}

TEST(FluidReader, MissingFileIsAnEmptyTableAndNoError) {
  TempDir dir;
  FluidTable table = EmptyTable();
  // A count left from earlier use. The load must bring it to 0 even though there is nothing to
  // read.
  table.RecordCount = 3;
  FluidError error = LoadFluidFile(table, (dir / "plast.bdf").c_str());
  EXPECT_FALSE(error);
  EXPECT_EQ(table.RecordCount, 0);
}

// A directory in the file's place makes the read fail for root too, so this test needs no change
// of user, unlike the one for permissions.
TEST(FluidReader, UnreadableFileIsReported) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "plast.bdf").c_str(), 0755), 0);
  FluidTable table = EmptyTable();
  FluidError error = LoadFluidFile(table, (dir / "plast.bdf").c_str());
  EXPECT_EQ(error.Kind, FluidErrorKind::ReadFailed);
  // The errno is kept in the error, so a caller can tell this cause from a missing permission,
  // which gives EACCES under the same Kind.
  EXPECT_EQ(error.SystemError, EISDIR);
  EXPECT_EQ(table.RecordCount, 0);
  EXPECT_NE(error.Message().find(dir / "plast.bdf"), std::string::npos);
}

TEST(FluidReader, FileWithoutReadPermissionIsReported) {
  // Root passes over permission bits, so mode 0 would stop nothing if this ran as root.
  AsUnprivilegedUser([] {
    TempDir dir;
    WriteBytes(dir / "plast.bdf", WorkedExampleLine);
    ASSERT_EQ(::chmod((dir / "plast.bdf").c_str(), 0), 0);
    FluidTable table = EmptyTable();
    FluidError error = LoadFluidFile(table, (dir / "plast.bdf").c_str());
    EXPECT_EQ(error.Kind, FluidErrorKind::ReadFailed);
    EXPECT_EQ(error.SystemError, EACCES);
  });
}

// A place is the line in the file and the offset within that line at which the record's piece
// starts. Pieces of a long line keep its line number and move on by 254: a line of three records
// gives offsets 0, 254 and 508.
TEST(RecordPlace, EveryRecordKnowsItsLineAndStart) {
  const std::string good = WorkedExampleLine;
  using Places = std::vector<std::pair<int, int>>;
  struct Case {
    const char *Name;
    std::string Bytes;
    // Pairs stand in for RecordPlace so that gtest can compare and print them.
    Places Expected; // line, offset of each record
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF between lines", good + "\r\n" + good + "\r\n" + good, {{1, 0}, {2, 0}, {3, 0}}},
      {"lone LF and a final line end", good + "\n" + good + "\r\n", {{1, 0}, {2, 0}}},
      {"long line whose rest is a record",
       good + std::string(100, ' ') + good + "\r\n" + good,
       {{1, 0}, {1, 254}, {2, 0}}},
      {"line of three records",
       good + std::string(100, ' ') + good + std::string(100, 'x') + good,
       {{1, 0}, {1, 254}, {1, 508}}},
      {"records before a short line", good + "\r\n" + good + "\r\nshort", {{1, 0}, {2, 0}}},
  };
  for (const Case &c : cases) {
    TempDir dir;
    WriteBytes(dir / "plast.bdf", c.Bytes);
    FluidTable table = EmptyTable();
    std::vector<RecordPlace> places{{9, 9}}; // replaced, not added to
    // The returned error is left alone, since the case with a short line is expected to have one.
    LoadFluidFile(table, (dir / "plast.bdf").c_str(), places);
    Places got;
    for (const RecordPlace &place : places)
      got.emplace_back(place.Line, place.Offset);
    EXPECT_EQ(got, c.Expected) << c.Name;
    // There is one place for each record in the table, so places[i] belongs to record i.
    EXPECT_EQ(static_cast<int>(places.size()), table.RecordCount) << c.Name;
  }
}

// Asking for places must change neither the error nor the table, so the same file is loaded with
// and without them.
TEST(RecordPlace, ErrorsAreTheReadersOwn) {
  TempDir dir;
  WriteBytes(dir / "plast.bdf", WorkedExampleLine + "\r\nshort");
  FluidTable a = EmptyTable(), b = EmptyTable();
  std::vector<RecordPlace> places;
  const FluidError plain = LoadFluidFile(a, (dir / "plast.bdf").c_str());
  const FluidError placed = LoadFluidFile(b, (dir / "plast.bdf").c_str(), places);
  EXPECT_EQ(placed.Kind, FluidErrorKind::ShortLine);
  EXPECT_EQ(placed.Line, 2);
  EXPECT_EQ(placed.Message(), plain.Message());
  EXPECT_EQ(b.RecordCount, 1);
  // memcmp takes in the whole table, so the parts past RecordCount must match as well. It relies
  // on both tables starting from EmptyTable().
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "the same table either way";
  ASSERT_EQ(places.size(), 1u) << "the record before the error has its place";
  EXPECT_EQ(places[0].Line, 1);

  // So with every detail asked for at once.
  FluidTable c = EmptyTable();
  FileStamp stamp;
  ReaderFindings findings;
  const FluidError all = LoadFluidFile(c, (dir / "plast.bdf").c_str(), &stamp, &places, &findings);
  EXPECT_EQ(all.Message(), plain.Message());
  EXPECT_EQ(std::memcmp(&a, &c, sizeof a), 0);
  EXPECT_EQ(places.size(), 1u);
  EXPECT_TRUE(stamp.Exists);
}

// Describes one finding, for comparing lists of them.
std::string Described(const MisreadNumber &n) {
  // Gives, for example, "record 1 column 4 at 1:323 «1O15.5» 1". The record counts from 0; the
  // line and the position in it count from 1. The position is that of the field in the whole line:
  // 254 for the first piece, 68 for the start of Tpl, and 1.
  return "record " + std::to_string(n.Record) + " column " + std::to_string(n.Column) + " at " +
         std::to_string(n.Place.Line) + ":" + std::to_string(LinePosition(n.Place, n.Column)) +
         " «" + n.Text + "» " + ShortestDecimal(n.Value);
}
std::string Described(const UndefinedText &t) {
  return "record " + std::to_string(t.Record) + " column " + std::to_string(t.Column) + " at " +
         std::to_string(t.Place.Line) + ":" + std::to_string(LinePosition(t.Place, t.Column)) +
         " «" + t.Text + "»";
}
// Chooses the overload by the type of the element, so both of them must be declared above this
// template.
template <class Finding> std::vector<std::string> Described(const std::vector<Finding> &found) {
  std::vector<std::string> described;
  for (const Finding &finding : found)
    described.push_back(Described(finding));
  return described;
}

// A number is reported for its form, even when its value came out right: "2e-1" reads as 0.2 and
// "850." as 850, and both are listed. So is a Ya cut to " 3", but not one cut to " 3.50". The byte
// 0x98, which Windows-1251 leaves undefined, is listed under Texts in a text column and under
// Numbers in a number column.
TEST(FluidReader, FindsNumbersNotInTheFilesFormatAndBytesNoCharacter) {
  const std::string good = WorkedExampleLine;
  // Returns the line with one field replaced and set to the right. The text may not be longer than
  // the field, because the subtraction of sizes is unsigned.
  const auto with = [](std::string line, int column, std::string_view text) {
    const FluidField &field = FieldOfColumn(column);
    std::string cell(static_cast<std::size_t>(field.Width) - text.size(), ' ');
    line.replace(static_cast<std::size_t>(field.Start), static_cast<std::size_t>(field.Width),
                 cell + std::string(text));
    return line;
  };
  using Lines = std::vector<std::string>;
  // In the case with the undefined byte, "\x98" and "1" are separate literals because a hex escape
  // takes every hex digit that follows; written together they would be one escape too large for a
  // char.
  struct Case {
    const char *Name;
    std::string Bytes;
    Lines Numbers, Texts;
  } cases[] = {
      {"as the writer writes", good + "\r\n" + good, {}, {}},
      {"a decimal comma in the second record", good + "\r\n" + with(good, 8, "792,5"),
       {"record 1 column 8 at 2:97 « 792,5» 792"}, {}},
      {"a blank field and an exponent", with(with(good, 5, ""), 13, "2e-1"),
       {"record 0 column 5 at 1:76 «      » 0", "record 0 column 13 at 1:135 «  2e-1» 0.2"}, {}},
      {"the rest of a long line", good + std::string(100, ' ') + with(good, 4, "1O15.5"),
       {"record 1 column 4 at 1:323 «1O15.5» 1"}, {}},
      {"the last field cut short by the line's end", good.substr(0, 150) + "\r\n" + good,
       {"record 0 column 15 at 1:149 « 3» 3"}, {}},
      {"a line one character short, whose Ya is still a number",
       good.substr(0, 153) + "\r\n" + good.substr(0, 153) + "\n" + good.substr(0, 153), {}, {}},
      {"a line shorter than any field of Ya", good.substr(0, 148) + "\n" + good,
       {"record 0 column 15 at 1:149 «» 0"}, {}},
      {"the undefined byte in a text and in a number",
       with(with(good, 3, "\x98" "1"), 14, "82\x98.4"),
       {"record 0 column 14 at 1:142 « 82\x98.4» 82"},
       {"record 0 column 3 at 1:53 «             \x98" "1»"}},
      {"records before a short line, not after it",
       with(good, 7, "850.") + "\r\nshort\r\n" + with(good, 7, "850."),
       {"record 0 column 7 at 1:90 «  850.» 850"}, {}},
  };
  for (const Case &c : cases) {
    // The bytes are parsed from a copy, so the file below is written from the case's own bytes
    // whatever the parse does to its buffer.
    std::string bytes = c.Bytes;
    FluidTable table = EmptyTable();
    std::vector<RecordPlace> places;
    ReaderFindings findings;
    findings.LooksLikeUtf8 = true; // replaced, not added to
    // Three stale entries. Had the parse appended instead of replacing, the lists below would be
    // three longer than expected.
    findings.Numbers.resize(3);
    ReadFluidBytes(table, bytes.data(), bytes.size(), "plast.bdf", &places, &findings);
    EXPECT_EQ(Described(findings.Numbers), c.Numbers) << c.Name;
    EXPECT_EQ(Described(findings.Texts), c.Texts) << c.Name;
    EXPECT_FALSE(findings.LooksLikeUtf8) << c.Name;
    // Reporting must not change reading: the value in the finding is the one in the table.
    for (const MisreadNumber &n : findings.Numbers)
      EXPECT_EQ(n.Value, RealValue(table, n.Column, n.Record)) << "read as always: " << c.Name;

    // What the file says is the same through a file of these bytes.
    TempDir dir;
    WriteBytes(dir / "plast.bdf", c.Bytes);
    ReaderFindings fromFile;
    // The null arguments are the stamp and the places, details this call does not ask for.
    LoadFluidFile(table, (dir / "plast.bdf").c_str(), nullptr, nullptr, &fromFile);
    EXPECT_EQ(Described(fromFile.Numbers), c.Numbers) << c.Name;
    EXPECT_EQ(Described(fromFile.Texts), c.Texts) << c.Name;
  }
}

// A file is told to look saved in UTF-8 by its bytes taken whole: pieces of
// Windows-1251 may be UTF-8, a whole table of it hardly ever is.
TEST(FluidReader, TellsAFileThatLooksSavedInUtf8) {
  const std::string good = WorkedExampleLine;
  // Builds the 67 characters before the separator that precedes Tpl: 25 + 1 + 25 + 1 + 15. Sizes
  // are in bytes, so "Запад" in UTF-8 takes 10 of the 25 and the numbers stay in their places.
  const auto line = [](std::string_view enterprise, std::string_view formation) {
    std::string text = std::string(25 - enterprise.size(), ' ') + std::string(enterprise) + " " +
                       std::string(25, ' ') + " " + std::string(15 - formation.size(), ' ') +
                       std::string(formation);
    return text + WorkedExampleLine.substr(67);
  };
  // "Фё" in Windows-1251 is the bytes D4 B8, which also form one valid UTF-8 character, so alone
  // it looks like UTF-8. "Запад" starts with C7 E0, which is not valid, and settles the matter for
  // the whole file. ASCII alone says nothing either way and gives false. C3 A9 after the last
  // field still counts, while C9 with nothing after it is an unfinished character.
  struct Case {
    const char *Name;
    std::string Bytes;
    bool Expected;
  } cases[] = {
      {"Windows-1251", good + "\r\n" + good, false},
      {"UTF-8 names", line("Запад", "БВ8") + "\r\n" + line("Юг", "Ач1"), true},
      {"a byte order mark before ASCII", "\xEF\xBB\xBF" + line("West", "B8"), true},
      {"ASCII alone", line("West", "B8"), false},
      {"one character of UTF-8 in the last bytes", line("West", "B8") + "\xC3\xA9", true},
      {"one byte of Windows-1251 in the last bytes", line("West", "B8") + "\xC9", false},
      {"one name of Windows-1251 that is UTF-8 by chance", line(Cp1251("Фё"), "B8"), true},
      {"that name beside others of Windows-1251",
       line(Cp1251("Фё"), "B8") + "\r\n" + line(Cp1251("Запад"), "B8"), false},
      {"UTF-8 names before a byte that is none", line("Запад", "БВ8") + "\r\n" + line("\xFF", "B8"),
       false},
      {"empty", "", false},
  };
  for (const Case &c : cases) {
    std::string bytes = c.Bytes;
    FluidTable table = EmptyTable();
    ReaderFindings findings;
    // The error is not looked at: the answer about UTF-8 is expected whether or not the lines
    // load.
    ReadFluidBytes(table, bytes.data(), bytes.size(), "plast.bdf", nullptr, &findings);
    EXPECT_EQ(findings.LooksLikeUtf8, c.Expected) << c.Name;
  }
}

} // namespace

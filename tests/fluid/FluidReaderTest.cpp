// Reading the data file: the lines, their fields, what stops a load, and
// where each record was found.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "FluidReader.h"
#include "Records.h"
#include "SystemCallProbe.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

TEST(FluidFileRead, WorkedExampleReadsBack) {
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
  line.resize(length, ' ');
  return line;
}

TEST(FluidFileRead, LineShapes) {
  const std::string good = WorkedExampleLine;
  struct Case {
    const char *Name;
    std::string Bytes;
    int Records;
    FluidErrorKind Kind;
    int Line;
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
    if (c.Kind != FluidErrorKind::None) {
      EXPECT_EQ(error.Length, c.Length) << c.Name;
      EXPECT_EQ(error.Path, dir / "plast.bdf") << c.Name;
      EXPECT_NE(error.Message().find("строк"), std::string::npos) << c.Name;
      EXPECT_NE(error.Message().find(std::to_string(c.Line)), std::string::npos) << c.Name;
    }
  }
}

TEST(FluidFileRead, ShortLastFieldReadsWhatRemains) {
  TempDir dir;
  WriteBytes(dir / "plast.bdf", LineOfLength(150) + "\n");
  FluidTable table = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(table, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(table.Ya[0], 3.0); // "  3" of "  3.500"
  EXPECT_EQ(table.Ym[0], 82.4);
}

TEST(FluidFileRead, SeparatorsAreNotLookedAt) {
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

TEST(FluidFileRead, MoreRecordsThanTheTableHolds) {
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
  EXPECT_FALSE(LoadFluidFile(table, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(table.RecordCount, MaxFluidRecords);
}

TEST(FluidFileRead, HugeFileIsNotReadWhole) {
  // Only the start of a file can matter; a long tail changes nothing.
  TempDir dir;
  std::string bytes(4 * 1024 * 1024, 'x');
  WriteBytes(dir / "plast.bdf", bytes);
  FluidTable table = EmptyTable();
  SystemCallProbe probe;
  FluidError error = LoadFluidFile(table, (dir / "plast.bdf").c_str());
  EXPECT_EQ(table.RecordCount, MaxFluidRecords);
  EXPECT_EQ(error.Kind, FluidErrorKind::TooManyRecords);
  EXPECT_GT(probe.BytesRead(), 100u * 254u);
  EXPECT_LE(probe.BytesRead(), FluidReadLimit);
}

TEST(FluidFileRead, TextsKeepALoneCarriageReturn) {
  std::string line = WorkedExampleLine;
  line[3] = '\r';
  TempDir dir;
  WriteBytes(dir / "plast.bdf", line + "\r\n" + WorkedExampleLine);
  FluidTable table = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(table, (dir / "plast.bdf").c_str()));
  ASSERT_EQ(table.RecordCount, 2);
  EXPECT_EQ(TextOf(table, 1, 0), "   \r" + std::string(16, ' ') + Cp1251("Запад"));
  EXPECT_EQ(table.Ya[0], 3.5);
}

TEST(FluidFileRead, NonRegularFilesAreRefusedUnread) {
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

TEST(FluidFileRead, StampTellsTheFileRead) {
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  FluidTable table = EmptyTable();
  FileStamp stamp;
  stamp.Exists = true;
  ASSERT_FALSE(LoadFluidFile(table, path.c_str(), &stamp));
  EXPECT_EQ(stamp, FileStamp{}) << "no file";
  WriteBytes(path, GoodFile(2) + "\r\nshort");
  EXPECT_EQ(LoadFluidFile(table, path.c_str(), &stamp).Kind, FluidErrorKind::ShortLine);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(stamp.Exists);
  EXPECT_EQ(stamp.Inode, st.st_ino);
  EXPECT_EQ(stamp.Size, st.st_size);
  EXPECT_EQ(stamp.ModifiedNanoseconds, st.st_mtim.tv_nsec);
  EXPECT_EQ(stamp, StampOfFile(path.c_str()));
}

TEST(FluidFileRead, MissingFileIsAnEmptyTableAndNoError) {
  TempDir dir;
  FluidTable table = EmptyTable();
  table.RecordCount = 3;
  FluidError error = LoadFluidFile(table, (dir / "plast.bdf").c_str());
  EXPECT_FALSE(error);
  EXPECT_EQ(table.RecordCount, 0);
}

TEST(FluidFileRead, UnreadableFileIsReported) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "plast.bdf").c_str(), 0755), 0);
  FluidTable table = EmptyTable();
  FluidError error = LoadFluidFile(table, (dir / "plast.bdf").c_str());
  EXPECT_EQ(error.Kind, FluidErrorKind::ReadFailed);
  EXPECT_EQ(error.SystemError, EISDIR);
  EXPECT_EQ(table.RecordCount, 0);
  EXPECT_NE(error.Message().find(dir / "plast.bdf"), std::string::npos);
}

TEST(FluidFileRead, FileWithoutReadPermissionIsReported) {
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

TEST(RecordPlace, EveryRecordKnowsItsLineAndStart) {
  const std::string good = WorkedExampleLine;
  using Places = std::vector<std::pair<int, int>>;
  struct Case {
    const char *Name;
    std::string Bytes;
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
    LoadFluidFile(table, (dir / "plast.bdf").c_str(), places);
    Places got;
    for (const RecordPlace &place : places)
      got.emplace_back(place.Line, place.Offset);
    EXPECT_EQ(got, c.Expected) << c.Name;
    EXPECT_EQ(static_cast<int>(places.size()), table.RecordCount) << c.Name;
  }
}

TEST(RecordPlace, ErrorsAreTheReadersOwn) {
  TempDir dir;
  WriteBytes(dir / "plast.bdf", WorkedExampleLine + "\r\nshort");
  FluidTable a = EmptyTable(), b = EmptyTable();
  std::vector<RecordPlace> places;
  const FluidError plain = LoadFluidFile(a, (dir / "plast.bdf").c_str());
  const FluidError placed = LoadFluidFile(b, (dir / "plast.bdf").c_str(), places);
  EXPECT_EQ(placed.Kind, FluidErrorKind::ShortLine);
  EXPECT_EQ(placed.Message(), plain.Message());
  EXPECT_EQ(b.RecordCount, a.RecordCount);

  // A later load without the list leaves it alone.
  LoadFluidFile(a, (dir / "plast.bdf").c_str());
  EXPECT_EQ(places.size(), 1u);
}

} // namespace

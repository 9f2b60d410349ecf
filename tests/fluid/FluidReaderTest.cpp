#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "FluidFile.h"
#include "Records.h"
#include "SystemCallProbe.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

std::string TextOf(const FluidTable &table, int column, int record) {
  return TextValue(table, column, record);
}

TEST(FluidFileWrite, WorkedExampleIsOneExactLine) {
  GoodTable sample(1);
  PutGoodRecord(sample.Table, 0);
  sample.Texts[0] = WorkedExampleTexts();
  ASSERT_EQ(WorkedExampleLine.size(), 154u);
  EXPECT_EQ(FormatFluidFile(sample.Table, sample.Texts), WorkedExampleLine);
}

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

TEST(FluidFileWrite, SizesAndLineEnds) {
  for (int n : {0, 1, 2, 5, MaxFluidRecords}) {
    GoodTable sample(n);
    TempDir dir;
    SaveResult result = SaveFluidFile(sample.Table, sample.Texts,
                                      (dir / "plast.bdf").c_str(), false);
    ASSERT_FALSE(result.Error) << result.Error.Message();
    std::string bytes = ReadBytes(dir / "plast.bdf");
    EXPECT_EQ(bytes.size(), n == 0 ? 0u : 156u * static_cast<unsigned>(n) - 2) << n;
    if (n > 0) {
      EXPECT_NE(bytes.back(), '\n');
    }
    // Every line is 154 bytes, and line ends are always CR LF.
    std::size_t start = 0, lines = 0;
    while (start < bytes.size()) {
      std::size_t end = bytes.find("\r\n", start);
      std::size_t stop = end == std::string::npos ? bytes.size() : end;
      EXPECT_EQ(stop - start, 154u);
      ++lines;
      start = end == std::string::npos ? bytes.size() : end + 2;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(n));
    FluidTable back = EmptyTable();
    ASSERT_FALSE(LoadFluidFile(back, (dir / "plast.bdf").c_str()));
    ASSERT_EQ(back.RecordCount, n);
    for (int i = 0; i < n; ++i)
      EXPECT_EQ(back.Tpl[i], 20 + i);
  }
}

TEST(FluidFileWrite, MissingValueInEveryRealReadsBackExactly) {
  GoodTable sample(1);
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    RealValue(sample.Table, column, 0) = MissingValue;
  sample.Texts[0] = {"", "", ""};
  std::string line = FormatFluidFile(sample.Table, sample.Texts);
  EXPECT_EQ(line, std::string(25 + 1 + 25 + 1 + 15, ' ') +
                      "  -1.00  -1.00  -1.00   -1.0   -1.0  -1.000  -1.000  -1.000"
                      "   -1.0 -1.000 -1.000 -1.000");
  TempDir dir;
  WriteBytes(dir / "plast.bdf", line);
  FluidTable back = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(back, (dir / "plast.bdf").c_str()));
  ASSERT_EQ(back.RecordCount, 1);
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    EXPECT_EQ(RealValue(back, column, 0), -1.0) << column;
  EXPECT_EQ(TextOf(back, 1, 0), std::string(25, ' '));
  EXPECT_EQ(TextOf(back, 3, 0), std::string(15, ' '));
}

TEST(FluidFileWrite, KeepsOnlyTheFieldsDecimals) {
  GoodTable sample(1);
  sample.Table.Pg[0] = 1.2346;
  sample.Table.Tpl[0] = 20.005; // binary 20.00499…, so it rounds down
  TempDir dir;
  ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false).Error);
  FluidTable back = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(back, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(back.Pg[0], 1.235);
  EXPECT_EQ(back.Tpl[0], 20.0);
}

// The writer's numbers are what printf "%.Nf" writes in the C locale, halves
// and near-halves included.
TEST(FluidFileWrite, RealsAreWrittenAsPrintfWritesThem) {
  std::vector<double> values = {0.0,    -0.0,   0.125, 0.375, 2.675,  1.005,  -1.005, 0.0005,
                                -0.0004, 999.995, 99.9995, 1e-9, 12.345, 0.045, 1234.5, -7.25};
  std::uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const double unit = static_cast<double>(state >> 11) / 9007199254740992.0;
    const double scale[] = {1, 10, 100, 1000, 0.01};
    values.push_back((unit - 0.3) * scale[i % 5]);
    values.push_back(std::round(unit * 100000) / 1000 + 0.0005); // near halves
  }
  ScopedLocale c("C");
  GoodTable sample(1);
  sample.Texts[0] = {"", "", ""};
  for (double value : values) {
    for (int column : {4, 7, 9}) { // two, one and three decimals
      const FluidField &field = FieldOfColumn(column);
      RealValue(sample.Table, column, 0) = value;
      char expected[64];
      std::snprintf(expected, sizeof expected, "%*.*f", field.Width, field.Decimals, value);
      const std::string line = FormatFluidFile(sample.Table, sample.Texts);
      RealValue(sample.Table, column, 0) = 0;
      if (std::strlen(expected) > static_cast<std::size_t>(field.Width))
        continue; // does not fit: refused before writing
      ASSERT_EQ(line.substr(static_cast<std::size_t>(field.Start), static_cast<std::size_t>(field.Width)),
                expected)
          << value << " in column " << column;
    }
  }
}

TEST(FluidFileWrite, TextsWithInnerBlanksAndFullWidthRoundTrip) {
  GoodTable sample(1);
  sample.Texts[0] = {Cp1251("Сургутнефтегаз Восток Ю-2"), Cp1251("Нижне Вартовское"),
                     Cp1251("ЮВ1 кровля 2 ab")};
  ASSERT_EQ(sample.Texts[0][0].size(), 25u);
  ASSERT_EQ(sample.Texts[0][2].size(), 15u);
  TempDir dir;
  ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false).Error);
  FluidTable back = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(back, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(TextOf(back, 1, 0), sample.Texts[0][0]);
  EXPECT_EQ(TextOf(back, 2, 0), std::string(9, ' ') + sample.Texts[0][1]);
  EXPECT_EQ(TextOf(back, 3, 0), sample.Texts[0][2]);
}

// The C library would follow the user's locale after the window starts; the
// file must not.
TEST(FluidFileLocale, SameBytesAndValuesUnderRussianLocale) {
  GoodTable sample(3);
  sample.Table.Pg[1] = 1.2346;
  const std::string expected = FormatFluidFile(sample.Table, sample.Texts);
  ASSERT_NE(expected.find("  1.235 "), std::string::npos);

  ScopedLocale russian("ru_RU.UTF-8");
  if (!russian.Ok())
    GTEST_SKIP() << "locale ru_RU.UTF-8 is not generated on this machine";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.2f", 85.5);
  ASSERT_STREQ(probe, "85,50") << "the locale did not switch the C library";
  ASSERT_EQ(std::atof("85.50"), 85.0);

  TempDir dir;
  ASSERT_FALSE(SaveFluidFile(sample.Table, sample.Texts, (dir / "plast.bdf").c_str(), false).Error);
  EXPECT_EQ(ReadBytes(dir / "plast.bdf"), expected);
  FluidTable back = EmptyTable();
  ASSERT_FALSE(LoadFluidFile(back, (dir / "plast.bdf").c_str()));
  EXPECT_EQ(back.Pg[1], 1.235);
  EXPECT_EQ(back.Tpl[2], 22.0);
  EXPECT_EQ(back.MunCY[0], 12.5);
  EXPECT_EQ(ParseFileReal(" 850.5"), 850.5);
}

TEST(FluidFileRead, RealFields) {
  struct Case {
    const char *Name;
    const char *Field;
    double Expected;
  } cases[] = {
      {"plain", "  85.50", 85.5},
      {"missing", " -1.000", -1.0},
      {"plus sign", "+2.5", 2.5},
      {"no whole part", ".5", 0.5},
      {"no fraction", "5.", 5.0},
      {"exponent", "1e3", 1000.0},
      {"exponent sign", "25E-1", 2.5},
      {"exponent without digits", "1e", 1.0},
      {"exponent sign only", "1e+", 1.0},
      {"empty", "", 0.0},
      {"blanks", "      ", 0.0},
      {"lone sign and point", " -.", 0.0},
      {"comma ends the number", "1,5", 1.0},
      {"letters end the number", "12ab", 12.0},
      {"hexadecimal", "0x1A", 0.0},
      {"nan", "nan", 0.0},
      {"inf", " -inf", 0.0},
      {"overflow", "1e999", DBL_MAX},
      {"negative overflow", "-1e999", -DBL_MAX},
      {"underflow", "1e-999", 0.0},
      {"tab before", "\t7", 7.0},
  };
  for (const Case &c : cases) {
    double value = ParseFileReal(c.Field);
    EXPECT_EQ(value, c.Expected) << c.Name;
    EXPECT_TRUE(std::isfinite(value)) << c.Name;
  }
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

TEST(DataFilePath, IsPlastBdfInTheWorkingDirectory) {
  const auto old = std::filesystem::current_path();
  TempDir dir;
  std::filesystem::current_path(dir.Path());
  char buffer[DataFilePathSize];
  FluidError error = WorkOutDataFilePath(buffer);
  EXPECT_FALSE(error);
  EXPECT_STREQ(buffer, (dir / "plast.bdf").c_str());

  std::filesystem::current_path("/");
  EXPECT_FALSE(WorkOutDataFilePath(buffer));
  EXPECT_STREQ(buffer, "/plast.bdf");
  std::filesystem::current_path(old);
}

TEST(DataFilePath, TooLongIsRefusedNotCut) {
  const auto old = std::filesystem::current_path();
  TempDir dir;
  // Grow the directory name until the full name reaches 259 and then 260.
  std::string deep = dir.Path();
  while (deep.size() + 1 + 9 < 240)
    deep += "/d";
  std::filesystem::create_directories(deep);
  std::string fits = deep + "/" + std::string(259 - deep.size() - 1 - 10, 'f');
  std::string over = fits + "g";
  std::filesystem::create_directory(fits);
  std::filesystem::create_directory(over);
  char buffer[DataFilePathSize];

  std::filesystem::current_path(fits);
  EXPECT_FALSE(WorkOutDataFilePath(buffer));
  EXPECT_EQ(std::strlen(buffer), 259u);

  std::filesystem::current_path(over);
  FluidError error = WorkOutDataFilePath(buffer);
  EXPECT_EQ(error.Kind, FluidErrorKind::PathTooLong);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(error.Path, over + "/plast.bdf");
  std::filesystem::current_path(old);
}

TEST(DataFilePath, RemovedWorkingDirectoryIsReported) {
  const auto old = std::filesystem::current_path();
  TempDir dir;
  std::string gone = dir / "gone";
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  char buffer[DataFilePathSize] = "x";
  FluidError error = WorkOutDataFilePath(buffer);
  std::filesystem::current_path(old);
  EXPECT_EQ(error.Kind, FluidErrorKind::PathUnavailable);
  EXPECT_STREQ(buffer, "");
}

} // namespace

// Malformed data files: each is met with its exact message, and the file is
// left as it was.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "CaseNames.h"
#include "FluidReader.h"
#include "Records.h"
#include "TestFiles.h"
#include "Unprivileged.h"

namespace {

// A record is 154 characters long, so a line takes 156 bytes with its CR LF. The offsets used in
// the cases below count from 0 within it.
const std::string Good = WorkedExampleLine;

// Line ends go between the lines and not after the last one: Lines(2) is 154 + 2 + 154 bytes. A
// case that wants a final line end adds it itself.
std::string Lines(int n, const std::string &end = "\r\n") {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += (i ? end : "") + Good;
  return out;
}

// The good line with the Tpl field (6 characters from column 68) replaced.
std::string WithTpl(const std::string &field) {
  std::string line = Good;
  // A shorter field is set to the right, so "nan" becomes three blanks and nan. The field may have
  // at most 6 characters, because the unsigned 6 - field.size() would wrap round for a longer one.
  line.replace(68, 6, std::string(6 - field.size(), ' ') + field);
  return line;
}

// Where a message names the file, {} stands for its path.
std::string Expand(std::string text, const std::string &path) {
  // The search starts from the beginning again after each replacement, so the path must not
  // contain {} itself.
  for (std::size_t at; (at = text.find("{}")) != std::string::npos;)
    text.replace(at, 2, path);
  return text;
}

const char *const Unfinished = "Файл {} прочитан не до конца: ";

// count: the length with its agreeing word, e.g. "1 знак".
std::string ShortLine(int line, const char *count) {
  return std::string(Unfinished) + "в строке " + std::to_string(line) + " только " + count +
         ", а нужно не меньше 148";
}
std::string LongLine(int line) {
  return std::string(Unfinished) + "строка " + std::to_string(line) + " длиннее 254 знаков";
}
std::string TooMany() {
  return std::string(Unfinished) + "в нём больше 100 записей, строки с 101-й не загружены";
}
const char *const NotRegular = "Файл {} не является обычным файлом";

struct Case {
  const char *Name;
  // Puts the object under test at path. It may be null in a case handed straight to Check, which
  // does not call it.
  std::function<void(const std::string &path)> Make;
  // Expected even when there is an error: records read before the load stopped stay in the table.
  int Records;
  std::string Message;   // empty: no error
  double Tpl = 85.5;     // of the first record, when there is one
};

std::function<void(const std::string &)> Bytes(std::string bytes) {
  return [bytes](const std::string &path) { WriteBytes(path, bytes); };
}

std::function<void(const std::string &)> LinkTo(std::string target) {
  // ASSERT_EQ needs a function that returns void, and a failure leaves just this lambda; the test
  // body still goes on to Check.
  return [target](const std::string &path) { ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0); };
}

// The closure keeps a reference, where Bytes and LinkTo keep copies, so the SpecialFile must
// outlive the returned function.
std::function<void(const std::string &)> Special(const SpecialFile &file) {
  return [&file](const std::string &path) { ASSERT_TRUE(MakeSpecialFile(file, path)); };
}

// The Tpl cases pin down number reading: it stops at the first character that does not belong, so
// "1,5" gives 1 and "0x10" gives 0. The words nan and inf give 0, and an overflow such as 1e999 is
// held at DBL_MAX. None of these is an error.
const std::vector<Case> &Cases() {
  // A line end, CR LF or LF, counts as one character, and a line is taken in pieces of at most
  // 254. So 253 characters and a line end fit, while 254 leave a piece of 1 and an error. The line
  // of 10,000 gives 39 pieces of 254 (9,906 characters), each loaded as a record, and a rest of
  // 94, which is under 148.
  static const std::vector<Case> cases = {
      {"empty", Bytes(""), 0, ""},
      {"one byte", Bytes("x"), 0, ShortLine(1, "1 знак")},
      {"only CR LF", Bytes("\r\n"), 0, ShortLine(1, "1 знак")},
      {"LF line ends", Bytes(Lines(3, "\n")), 3, ""},
      {"a final CR LF", Bytes(Lines(2) + "\r\n"), 2, ""},
      {"two final CR LF", Bytes(Lines(2) + "\r\n\r\n"), 2, ShortLine(3, "1 знак")},
      {"a short last line", Bytes(Lines(2) + "\r\n" + Good.substr(0, 100)), 2, ShortLine(3, "100 знаков")},
      {"a blank line between records", Bytes(Good + "\r\n\r\n" + Good), 1, ShortLine(2, "1 знак")},
      {"100 records", Bytes(Lines(100)), 100, ""},
      {"101 records", Bytes(Lines(101)), 100, TooMany()},
      {"1,000 records", Bytes(Lines(1000)), 100, TooMany()},
      {"50 MB", Bytes(Lines(50 * 1000 * 1000 / 156)), 100, TooMany()},
      {"NUL bytes in a line", Bytes(Good.substr(0, 60) + std::string(4, '\0') + Good.substr(64)), 0,
       ShortLine(1, "60 знаков")},
      {"NUL bytes after the fields", Bytes(Good + std::string(3, '\0') + "\r\n" + Good), 2, ""},
      {"byte 0x98 in a text", Bytes("\x98" + Good.substr(1)), 1, ""},
      {"a 10,000-character line", Bytes(Good + std::string(10000 - Good.size(), ' ')), 39,
       LongLine(1)},
      {"a 254-character line", Bytes(Good + std::string(100, ' ') + "\r\n" + Good), 1, LongLine(1)},
      {"a 253-character line", Bytes(Good + std::string(99, ' ') + "\r\n" + Good), 2, ""},
      {"a lone CR inside a line", Bytes(Good.substr(0, 146) + "\r\r\n" + Good), 2, "", 85.5},
      {"nan", Bytes(WithTpl("nan")), 1, "", 0.0},
      {"inf", Bytes(WithTpl("-inf")), 1, "", 0.0},
      {"1e999", Bytes(WithTpl("1e999")), 1, "", DBL_MAX},
      {"-1e999", Bytes(WithTpl("-1e999")), 1, "", -DBL_MAX},
      {"0x10", Bytes(WithTpl("0x10")), 1, "", 0.0},
      {"1,5", Bytes(WithTpl("1,5")), 1, "", 1.0},
      {"--1", Bytes(WithTpl("--1")), 1, "", 0.0},
      {"+1", Bytes(WithTpl("+1")), 1, "", 1.0},
      {"blanks only", Bytes(WithTpl("")), 1, "", 0.0},
      {"a line of blanks", Bytes(std::string(154, ' ')), 1, "", 0.0},
      {"text in the separators", Bytes(std::string(Good).replace(67, 1, "|")), 1, ""},
      {"a directory", [](const std::string &path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); },
       0, "Не удалось прочитать файл {}: на месте файла находится каталог"},
      {"a FIFO", Special(SpecialFiles[0]), 0, NotRegular},
      {"a link to /dev/zero", Special(SpecialFiles[2]), 0, NotRegular},
      {"a link loop", LinkTo("plast.bdf"), 0,
       "Не удалось прочитать файл {}: символические ссылки образуют петлю"},
      {"a link to nothing", LinkTo("gone.bdf"), 0, ""},
      {"a link to a good file",
       [](const std::string &path) {
         WriteBytes(path + ".real", Lines(2));
         ASSERT_EQ(::symlink((path + ".real").c_str(), path.c_str()), 0);
       },
       2, ""},
  };
  return cases;
}

// What a path is: its type and, for a file, its bytes.
std::string Shape(const std::string &path) {
  struct stat st;
  // lstat looks at the link itself, so a link replaced by a regular file counts as a change. What
  // the link points to is not compared.
  if (::lstat(path.c_str(), &st) != 0)
    return "nothing";
  if (S_ISLNK(st.st_mode)) {
    // readlink adds no terminating zero, so its return value sets the length of the string.
    char target[256] = {};
    return "link to " + std::string(target, static_cast<std::size_t>(
                                                ::readlink(path.c_str(), target, sizeof target)));
  }
  // The inode number shows a file that was replaced by an identical copy. The access test keeps
  // ReadBytes away from a file without read permission, as in the unprivileged test below.
  if (S_ISREG(st.st_mode))
    return "file " + std::to_string(st.st_ino) + " of " + std::to_string(st.st_size) +
           " bytes, modified " + std::to_string(st.st_mtim.tv_nsec) + ": " +
           (::access(path.c_str(), R_OK) == 0 ? ReadBytes(path) : "unreadable");
  // A directory or FIFO is told by its type alone; reading a FIFO here could block.
  return "type " + std::to_string(st.st_mode & S_IFMT);
}

void Check(const Case &c, const std::string &path) {
  const std::string before = Shape(path);
  FluidTable table = EmptyTable();
  FluidError error = LoadFluidFile(table, path.c_str());
  EXPECT_EQ(error.Message(), Expand(c.Message, path)) << c.Name;
  EXPECT_EQ(table.RecordCount, c.Records) << c.Name;
  // Without a record, Tpl[0] holds nothing that came from the file.
  if (c.Records > 0) {
    EXPECT_EQ(table.Tpl[0], c.Tpl) << c.Name;
  }
  // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing both shapes, which hold the
  // whole content, about 50 MB in the largest case.
  EXPECT_TRUE(Shape(path) == before) << c.Name << ": the file changed";
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case. Without
// it a failure would show the raw bytes of the object.
void PrintTo(const Case &c, std::ostream *os) { *os << c.Name; }

class BadInput : public ::testing::TestWithParam<Case> {};

TEST_P(BadInput, IsToldExactlyAndLeftAsItWas) {
  const Case &c = GetParam();
  TempDir dir;
  const std::string path = dir / "plast.bdf";
  c.Make(path);
  Check(c, path);
}

// gtest wants unique test names made of letters, digits and underscores, while the case names hold
// blanks, commas and signs, so a name generator is passed.
INSTANTIATE_TEST_SUITE_P(Files, BadInput, ::testing::ValuesIn(Cases()), NameOfCase());

TEST(BadInputUnprivileged, UnreadableFileIsToldExactlyAndLeftAsItWas) {
  AsUnprivilegedUser([] {
    TempDir dir;
    const std::string path = dir / "plast.bdf";
    WriteBytes(path, Lines(2));
    // Write permission without read permission. Root would read the file in spite of the mode,
    // hence AsUnprivilegedUser.
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    Check({"unreadable", nullptr, 0, "Не удалось прочитать файл {}: нет прав доступа"}, path);
  });
}

} // namespace

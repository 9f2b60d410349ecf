// The editor and plastbdf agree: on the same file, the first problem that
// the editor's Save tells is the first line of plastbdf check's verdict, for
// the same record and column, with the same words. The reader's findings are
// check's alone, and are left out of the comparison.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <sstream>

#include "FixedNumbers.h"
#include "Plastbdf.h"
#include "RecordChecks.h"
#include "TestFiles.h"
#include "WindowFixture.h"

namespace {

// One line of check's output taken apart.
struct CheckLine {
  int Line = 0, Position = 0;
  std::string Message;
};

// Returns check's lines that are the judge's: not a number outside the
// file's format, not the suspicion of UTF-8, not the reader's error.
std::vector<CheckLine> JudgeLines(const std::string &out, const std::string &path) {
  std::vector<CheckLine> lines;
  std::istringstream in(out);
  for (std::string text; std::getline(in, text);) {
    EXPECT_EQ(text.rfind(path + ":", 0), 0u) << text;
    const std::string rest = text.substr(path.size() + 1);
    CheckLine line;
    const char *const begin = rest.data();
    const char *const end = begin + rest.size();
    auto [afterLine, lineError] = std::from_chars(begin, end, line.Line);
    if (lineError != std::errc() || afterLine == end || *afterLine != ':')
      continue; // of the whole file
    auto [afterPosition, positionError] = std::from_chars(afterLine + 1, end, line.Position);
    EXPECT_EQ(positionError, std::errc()) << text;
    line.Message = std::string(afterPosition).substr(2);
    if (line.Message.find(" — не число в формате файла; ") != std::string::npos ||
        line.Message.find(" прочитан не до конца: ") != std::string::npos)
      continue;
    lines.push_back(line);
  }
  return lines;
}

// The warning of a box as check writes it: on one line, without "См.
// Справка", with the column's header.
std::string AsCheckWrites(std::string warning, int column) {
  const std::string help = "\n\nСм. Справка";
  if (warning.ends_with(help))
    warning.resize(warning.size() - help.size());
  for (char &c : warning)
    if (c == '\n')
      c = ' ';
  return warning + " [" + FieldOfColumn(column).Header + "]";
}

class SaveAgreesWithCheck : public WindowTest {
protected:
  // Runs check, then the editor's Save, on a table of these bytes.
  void Compare(const std::string &bytes, const std::string &name) {
    WriteBytes(Path(), bytes);
    std::ostringstream out, err;
    const std::vector<std::string> args = {"check", Path()};
    const int status = RunPlastbdf(args, out, err);
    const std::vector<CheckLine> judged = JudgeLines(out.str(), Path());
    FluidTable table = EmptyTable();
    std::vector<RecordPlace> places;
    LoadFluidFile(table, Path().c_str(), places);

    Start(std::nullopt); // on the file written above
    boxes.Shown.clear(); // what start-up told is the reader's
    Press(form->Button1);
    const bool refused = !boxes.Shown.empty() && boxes.Shown[0].Caption == "Повторите ввод";
    ++compared_;
    if (!refused) {
      for (const TMessageBoxRequest &box : boxes.Shown)
        EXPECT_EQ(box.Flags & 0xF0, MB_ICONINFORMATION) << name << ": " << box.Text;
      EXPECT_TRUE(judged.empty()) << name << ": Save wrote what check refuses: "
                                  << out.str();
      EXPECT_EQ(status == 0, out.str().empty()) << name;
    } else {
      ++refusals_;
      const int record = form->StringGrid1->Row - 1;
      const int column = form->StringGrid1->Col;
      ASSERT_FALSE(judged.empty()) << name << ": check passes what Save refuses: "
                                   << boxes.Shown[0].Text;
      ASSERT_LT(static_cast<std::size_t>(record), places.size()) << name;
      const RecordPlace &place = places[static_cast<std::size_t>(record)];
      EXPECT_EQ(judged[0].Line, place.Line) << name << ": " << out.str();
      EXPECT_EQ(judged[0].Position, LinePosition(place, column)) << name << ": " << out.str();
      EXPECT_EQ(judged[0].Message, AsCheckWrites(boxes.Shown[0].Text, column)) << name;
      EXPECT_EQ(status, 1) << name;
    }
    boxes.Shown.clear();
    Stop();
  }

  int compared_ = 0, refusals_ = 0;
};

// The field's text for a value, as the writer writes it.
std::string Written(double value, int column) {
  char buffer[RealTextRoom];
  return std::string(buffer, WriteReal(buffer, value, FieldOfColumn(column).Decimals));
}

// Breaks records of a good table in each way the judge knows, and in ways
// only the reader sees.
class RandomBreaks {
public:
  explicit RandomBreaks(unsigned seed) : random_(seed) {}

  std::string Make() {
    std::vector<std::string> lines = GoodLines(static_cast<int>(Between(1, 12)));
    for (std::string &line : lines)
      for (long long breaks = Between(0, 2); breaks > 0; --breaks)
        Break(line);
    std::string bytes = JoinLines(lines);
    if (Between(1, 10) == 1)
      bytes += "\r\n" + lines.front().substr(0, static_cast<std::size_t>(Between(0, 147)));
    return bytes;
  }

private:
  long long Between(long long low, long long high) {
    return std::uniform_int_distribution<long long>(low, high)(random_);
  }
  int RealColumn() { return static_cast<int>(Between(FirstRealColumn, FluidFieldCount)); }

  void Break(std::string &line) {
    switch (Between(0, 10)) {
    case 0: { // an absent value
      const int column = RealColumn();
      line = WithField(line, column, Written(MissingValue, column));
      break;
    }
    case 1: { // a value outside or at a bound of its range
      const CheckStep &step = RangeStep();
      const double bound = Between(0, 1) ? step.Low.Value : step.High.Value;
      const double value = bound + static_cast<double>(Between(-2, 2)) *
                                       std::pow(10.0, static_cast<double>(Between(-3, 2)));
      line = WithField(line, step.Column, Written(value, step.Column));
      break;
    }
    case 2: { // one decimal more than the field keeps, close to a bound
      const CheckStep &step = RangeStep();
      const int decimals = FieldOfColumn(step.Column).Decimals;
      const double bound = Between(0, 1) ? step.Low.Value : step.High.Value;
      const double value =
          bound + static_cast<double>(Between(-9, 9)) / PowersOfTen[decimals + 1];
      char text[32];
      std::snprintf(text, sizeof text, "%.*f", decimals + 1, value);
      line = WithField(line, step.Column, text);
      break;
    }
    case 3: // the order of the viscosities
      line = WithField(line, 10, Written(static_cast<double>(Between(5, 20)), 10));
      line = WithField(line, 9, Written(static_cast<double>(Between(1, 10)), 9));
      break;
    case 4: // no viscosity at all, or one alone
      for (int column = 9; column <= 11; ++column)
        line = WithField(line, column, Written(MissingValue, column));
      if (Between(0, 1))
        line = WithField(line, static_cast<int>(Between(9, 11)), "2.000");
      break;
    case 5: { // too wide for its field
      const char *const wide[] = {"1e999", "-1e999", "-1e4", "1e10"};
      line = WithField(line, RealColumn(), wide[Between(0, 3)]);
      break;
    }
    case 6: // a byte that is no character
      line = WithField(line, static_cast<int>(Between(1, 3)), "\x98" + std::to_string(Between(0, 9)));
      break;
    case 7: { // a number not in the file's format, which only the reader tells
      const char *const misread[] = {"792,5", "abc.d", "1O15.5", "1.2.50", "85.5-", ""};
      line = WithField(line, RealColumn(), misread[Between(0, 5)]);
      break;
    }
    case 8: { // a text aligned left, with blanks after it
      const int column = static_cast<int>(Between(1, 3));
      const FluidField &field = FieldOfColumn(column);
      std::string text = Cp1251("Юг") + std::string(static_cast<std::size_t>(field.Width) - 2, ' ');
      line.replace(static_cast<std::size_t>(field.Start), text.size(), text);
      break;
    }
    default: { // any value written as the writer writes it
      const int column = RealColumn();
      const double value = static_cast<double>(Between(-2000, 20000)) /
                           PowersOfTen[FieldOfColumn(column).Decimals];
      line = WithField(line, column, Written(value, column));
      break;
    }
    }
  }

  const CheckStep &RangeStep() {
    std::vector<const CheckStep *> ranges;
    for (const CheckStep &step : CheckSteps)
      if (step.Kind == CheckKind::OutOfRange)
        ranges.push_back(&step);
    return *ranges[static_cast<std::size_t>(Between(0, static_cast<long long>(ranges.size()) - 1))];
  }

  std::mt19937 random_;
};

TEST_F(SaveAgreesWithCheck, OnTheSampleAndWhatAPersonMakesOfIt) {
  const std::string sample = ReadBytes(PLASTEDIT_EXAMPLES "/plast.bdf");
  const auto replaced = [&sample](const std::string &from, const std::string &to) {
    std::string bytes = sample;
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
  };
  const struct {
    const char *Name;
    std::string Bytes;
  } fixtures[] = {
      {"the sample", sample},
      {"decimal commas", replaced(" 792.5", " 792,5")},
      {"a letter O", replaced("  86.50", " 1O6.50")},
      {"a byte that is no character", replaced(Cp1251("БС10"), "\x98\x98\x98\x98")},
      {"saved in UTF-8", Utf8(sample)},
      {"cut short", sample.substr(0, 1000)},
      {"a value that rounds onto its bound", replaced(" 868.0", "700.04")},
      {"the viscosity order", replaced(" 18.400   7.850", " 18.400  18.400")},
      {"every value missing", GoodFile(1).replace(68, 86, std::string(86, ' '))},
      {"an empty file", ""},
  };
  for (const auto &fixture : fixtures)
    Compare(fixture.Bytes, fixture.Name);
  EXPECT_GE(refusals_, 5) << "most fixtures are refused";
}

TEST_F(SaveAgreesWithCheck, OnHundredsOfTablesBrokenAtRandom) {
  RandomBreaks random(20240917);
  for (int round = 0; round < 300; ++round)
    Compare(random.Make(), "round " + std::to_string(round));
  EXPECT_EQ(compared_, 300);
  EXPECT_GT(refusals_, 150) << "most tables are broken";
  EXPECT_LT(refusals_, 300) << "some pass";
}

} // namespace

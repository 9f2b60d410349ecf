// Where a load found each record: the file's line and the character in it.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FluidFile.h"
#include "Records.h"
#include "TestFiles.h"

namespace {

TEST(RecordPlace, EveryRecordKnowsItsLineAndStart) {
  const std::string good = WorkedExampleLine;
  using Places = std::vector<std::pair<int, int>>;
  // Lines count from 1 and offsets from 0, in bytes of the Windows-1251 text. The good line takes
  // 154 bytes, so after 100 filler bytes the next record starts at 254 and the third at 2 * 254 =
  // 508.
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
    // The returned error goes unchecked: the last case ends in a line too short for a record, yet
    // the two places before it must still be reported.
    LoadFluidFile(table, (dir / "plast.bdf").c_str(), places);
    Places got;
    for (const RecordPlace &place : places)
      got.emplace_back(place.Line, place.Offset);
    EXPECT_EQ(got, c.Expected) << c.Name;
    // One place per counted record, even when the load stops early, so an index serves both lists.
    EXPECT_EQ(static_cast<int>(places.size()), table.RecordCount) << c.Name;
  }
}

TEST(RecordPlace, ErrorsAreTheReadersOwn) {
  TempDir dir;
  WriteBytes(dir / "plast.bdf", WorkedExampleLine + "\r\nshort");
  FluidTable a = EmptyTable(), b = EmptyTable();
  std::vector<RecordPlace> places;
  const FluidError plain = LoadFluidFile(a, (dir / "plast.bdf").c_str());
  // Each overload fills its own zeroed table, so neither the error nor the count can carry over
  // from the other load.
  const FluidError placed = LoadFluidFile(b, (dir / "plast.bdf").c_str(), places);
  EXPECT_EQ(placed.Kind, FluidErrorKind::ShortLine);
  EXPECT_EQ(placed.Message(), plain.Message());
  EXPECT_EQ(b.RecordCount, a.RecordCount);

  // A later load without the list leaves it alone.
  LoadFluidFile(a, (dir / "plast.bdf").c_str());
  // Only the first line gave a record before the short one stopped the load.
  EXPECT_EQ(places.size(), 1u);
}

} // namespace

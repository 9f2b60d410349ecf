// The data core on a realistic table of 100 records, each operation beside
// its floor: one read of the whole file, or one write, fsync and rename.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "FluidFile.h"
#include "RecordChecks.h"
#include "RecordNotes.h"

namespace {

// One hundred plausible formations, all passing the checks.
struct Sample {
  FluidTable Table{};
  std::vector<RecordTexts> Texts;
  std::string Bytes;

  Sample() {
    const char *enterprises[] = {"\xd1\xf3\xf0\xe3\xf3\xf2\xed\xe5\xf4\xf2\xe5\xe3\xe0\xe7",
                                 "\xd2\xe0\xf2\xed\xe5\xf4\xf2\xfc", "\xc1\xe0\xf8\xed\xe5\xf4\xf2\xfc"};
    for (int i = 0; i < MaxFluidRecords; ++i) {
      const double f = i / 100.0;
      Table.Tpl[i] = 40 + 60 * f;
      Table.Pnas[i] = 80 + 70 * f;
      Table.GN[i] = 20 + 80 * f;
      Table.PCY[i] = 840 + 50 * f;
      Table.PPY[i] = i % 7 == 0 ? MissingValue : 760 + 80 * f;
      Table.MunCY[i] = 10 + 40 * f;
      Table.Mun50[i] = 4 + 10 * f;
      Table.MunPY[i] = 1 + 3 * f;
      Table.Pv[i] = 1010 + 150 * f;
      Table.Pg[i] = 1.08 + 0.2 * f;
      Table.Ym[i] = 45 + 40 * f;
      Table.Ya[i] = 1 + 15 * f;
      Texts.push_back({enterprises[i % 3], "\xcf\xee\xeb\xe5 " + std::to_string(i + 1),
                       "\xc1\xc2" + std::to_string(i % 12 + 1)});
    }
    Table.RecordCount = MaxFluidRecords;
    Bytes = FormatFluidFile(Table, Texts);
  }
};

const Sample &TheSample() {
  static Sample sample;
  return sample;
}

// A scratch directory beside the working directory, on the same disk.
const std::string &ScratchDirectory() {
  static std::string dir = [] {
    char pattern[] = "fluid-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
      std::abort();
    return std::string(pattern);
  }();
  return dir;
}

std::string DataFile() { return ScratchDirectory() + "/plast.bdf"; }

void WriteDataFile() {
  FILE *out = std::fopen(DataFile().c_str(), "wb");
  std::fwrite(TheSample().Bytes.data(), 1, TheSample().Bytes.size(), out);
  std::fclose(out);
}

// Checks every record as Save does; returns how many fail.
int CheckAll(const FluidTable &table) {
  int failed = 0;
  for (int i = 0; i < table.RecordCount; ++i) {
    int index = i;
    failed += CheckRecord(table, index);
  }
  return failed;
}

void BM_RawRead(benchmark::State &state) {
  WriteDataFile();
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    int fd = ::open(DataFile().c_str(), O_RDONLY);
    ssize_t got = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(BM_RawRead);

void BM_LoadFluidFile(benchmark::State &state) {
  WriteDataFile();
  static FluidTable table;
  for (auto _ : state) {
    FluidError error = LoadFluidFile(table, DataFile().c_str());
    benchmark::DoNotOptimize(error);
  }
}
BENCHMARK(BM_LoadFluidFile);

void BM_LoadWithChecks(benchmark::State &state) {
  WriteDataFile();
  static FluidTable table;
  for (auto _ : state) {
    FluidError error = LoadFluidFile(table, DataFile().c_str());
    benchmark::DoNotOptimize(error);
    benchmark::DoNotOptimize(CheckAll(table));
  }
}
BENCHMARK(BM_LoadWithChecks);

void BM_CheckRecordAll(benchmark::State &state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(CheckAll(TheSample().Table));
}
BENCHMARK(BM_CheckRecordAll);

// Finds the notes of every record, as the grid's tint and check --notes do;
// they follow every keystroke, so their goal is 10 µs for the whole table.
std::size_t NotesAll(const FluidTable &table) {
  std::size_t notes = 0;
  for (int i = 0; i < table.RecordCount; ++i)
    notes += FindNotes(NoteValuesOf(table, i)).Count;
  return notes;
}

void BM_NotesAll(benchmark::State &state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(NotesAll(TheSample().Table));
}
BENCHMARK(BM_NotesAll);

void BM_FitTestAll(benchmark::State &state) {
  for (auto _ : state) {
    FluidError error = FindUnfitValue(TheSample().Table, TheSample().Texts);
    benchmark::DoNotOptimize(error);
  }
}
BENCHMARK(BM_FitTestAll);

// The floor of a save: one write of the same bytes to a temporary file, its
// fsync and the rename; with syncDirectory, also the directory's fsync, as
// the save does so that the new name survives a crash.
void RawAtomicWrite(benchmark::State &state, bool syncDirectory) {
  const std::string &bytes = TheSample().Bytes;
  const std::string temp = DataFile() + ".raw";
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ssize_t done = ::write(fd, bytes.data(), bytes.size());
    ::fsync(fd);
    ::close(fd);
    ::rename(temp.c_str(), DataFile().c_str());
    if (syncDirectory) {
      int dir = ::open(ScratchDirectory().c_str(), O_RDONLY | O_DIRECTORY);
      ::fsync(dir);
      ::close(dir);
    }
    benchmark::DoNotOptimize(done);
  }
}
void BM_RawAtomicWrite(benchmark::State &state) { RawAtomicWrite(state, false); }
BENCHMARK(BM_RawAtomicWrite)->UseRealTime();
void BM_RawAtomicWriteDirSync(benchmark::State &state) { RawAtomicWrite(state, true); }
BENCHMARK(BM_RawAtomicWriteDirSync)->UseRealTime();

void BM_SaveFluidFile(benchmark::State &state) {
  for (auto _ : state) {
    SaveResult result =
        SaveFluidFile(TheSample().Table, TheSample().Texts, DataFile().c_str(), false);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_SaveFluidFile)->UseRealTime();

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      const std::string name = run.run_name.function_name;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && !times.count(name)))
        times[name] = run.GetAdjustedRealTime();
      if (median)
        medians.insert(name);
    }
  }
  std::map<std::string, double> times; // the median where there are repetitions
  std::set<std::string> medians;
};

} // namespace

int main(int argc, char **argv) {
  // --write-sample=PATH writes the sample table for the start-up benchmark.
  const std::string option = "--write-sample=";
  if (argc == 2 && std::strncmp(argv[1], option.c_str(), option.size()) == 0) {
    FILE *out = std::fopen(argv[1] + option.size(), "wb");
    if (out == nullptr)
      return 1;
    std::fwrite(TheSample().Bytes.data(), 1, TheSample().Bytes.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char *name, const char *floor, double target) {
    if (!reporter.times.count(name) || !reporter.times.count(floor))
      return;
    const double r = reporter.times[name] / reporter.times[floor];
    std::printf("%-18s / %-24s = %5.2f  (target %.2f: %s)\n", name, floor, r, target,
                r <= target ? "met" : "missed");
  };
  std::printf("\nRatios to the floors:\n");
  ratio("BM_LoadFluidFile", "BM_RawRead", 3.0);
  ratio("BM_LoadWithChecks", "BM_RawRead", 3.0);
  ratio("BM_SaveFluidFile", "BM_RawAtomicWrite", 1.2);
  ratio("BM_SaveFluidFile", "BM_RawAtomicWriteDirSync", 1.2);
  if (reporter.times.count("BM_NotesAll")) {
    const double us = reporter.times["BM_NotesAll"] / 1000; // reported in ns
    std::printf("%-45s = %5.2f µs (goal 10: %s)\n", "BM_NotesAll, the notes of 100 records", us,
                us <= 10 ? "met" : "missed");
  }
  std::string cleanup = "rm -rf '" + ScratchDirectory() + "'";
  return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}

// Finding and loading the module that draws charts, and what is told when it
// cannot be loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "ChartModule.h"

namespace {

// Returns the message of the Exception that Open throws, or "" if none.
template <typename Open> String Refusal(Open open) {
  try {
    // Only an Exception is turned into text; anything else thrown leaves the helper and fails the
    // test.
    open();
  } catch (const Exception &e) {
    return e.Message;
  }
  return "";
}

bool Has(const String &text, const String &part) { return text.find(part) != String::npos; }

TEST(ChartModule, TheBuiltProgramsFindTheBuiltModule) {
  const std::vector<String> files = ChartModuleFiles(RunningProgram());
  ASSERT_FALSE(files.empty());
  const std::filesystem::path built = PLASTEDIT_BUILT_CHART_MODULE;
  EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const String &file) {
    // The existence check comes first because equivalent can throw for a missing file. It compares
    // the files themselves, so a path spelled differently or through a link still matches.
    return std::filesystem::exists(file) && std::filesystem::equivalent(file, built);
  }));
}

TEST(ChartModule, TheInstalledPlaceComesFirstAndBesideTheProgramsDirectory) {
  const std::vector<String> files = ChartModuleFiles("/opt/x/bin/plastedit");
  ASSERT_FALSE(files.empty());
  // Searching backwards from position 0 can match only there, so this asks whether the path starts
  // with the prefix.
  EXPECT_EQ(files.front().rfind("/opt/x/", 0), 0U) << files.front();
  EXPECT_FALSE(Has(files.front(), "..")) << files.front();
  EXPECT_TRUE(Has(files.front(), "/plastedit/")) << files.front();
}

TEST(ChartModule, TheFirstFileThatLoadsGivesTheEntry) {
  // The first path cannot be loaded, and the search has to go on to the second without throwing.
  const ChartDrawingFactory entry =
      OpenChartModule({"/nonexistent/plastedit-chart.so", PLASTEDIT_BUILT_CHART_MODULE});
  EXPECT_NE(entry, nullptr);
}

TEST(ChartModule, AModuleThatCannotBeLoadedIsToldWithTheReasonOfTheFileThatExists) {
  // The process id keeps test programs running side by side from sharing the file.
  const std::filesystem::path garbage =
      std::filesystem::temp_directory_path() / ("plastedit-garbage-module-" + std::to_string(::getpid()) + ".so");
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before it is opened as a module.
  std::ofstream(garbage) << "not a library";
  struct Case {
    const char *name;
    std::vector<String> files;
    std::vector<String> told; // parts of the message
  } cases[] = {
      {"none exists", {"/nonexistent/a.so", "/nonexistent/b.so"}, {"/nonexistent/a.so"}},
      {"the second exists and is no library",
       {"/nonexistent/a.so", garbage.string()},
       {garbage.string()}},
      {"a library without the entry", {PLASTEDIT_MODULE_WITHOUT_ENTRY}, {ChartDrawingEntry}},
      {"no files", {}, {"нет файлов модуля"}},
  };
  for (const Case &c : cases) {
    // If nothing is thrown the text is empty, and the first expectation below fails.
    const String told = Refusal([&] { OpenChartModule(c.files); });
    EXPECT_TRUE(Has(told, "Не удалось загрузить модуль графиков.")) << c.name << ": " << told;
    // With no file there, the first path is named; once one exists, its path is named instead.
    for (const String &part : c.told)
      EXPECT_TRUE(Has(told, part)) << c.name << ": " << told;
  }
  // Reached even after a failed case, as the loop uses only expectations that let the test go on.
  std::filesystem::remove(garbage);
}

} // namespace

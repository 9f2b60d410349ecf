// Column widths that the user set, kept between starts.
#include <QFontMetrics>
#include <QTableWidget>

#include <algorithm>
#include <filesystem>

#include "QtInput.h"
#include "Settings.h"
#include "WindowFixture.h"

namespace {

// Drives the grid's column widths through starts and stops of the window, with the settings file
// as the only thing that carries them over. Widths() reads the live grid and Fitted() computes
// what it should show when no setting applies; a test changes the expected vector for what was
// dragged or kept and compares. Both need an open form. The scratch config home belongs to the
// fixture, so it outlasts Restart(), which replaces only the form.
class KeptWidthsTest : public WindowTest {
protected:
  // Column 0 holds the row numbers and is left out, so element i is column i + 1.
  std::vector<int> Widths() const {
    std::vector<int> widths;
    for (int column = 1; column <= FluidFieldCount; ++column)
      widths.push_back(form->StringGrid1->ColWidths[column]);
    return widths;
  }
  void Restart() {
    Stop();
    Start(std::nullopt);
  }
  // The first start's widths: each column fitted to its header, no narrower
  // than the design's 47 pixels.
  std::vector<int> Fitted() const {
    std::vector<int> widths;
    for (int column = 1; column <= FluidFieldCount; ++column)
      widths.push_back(std::max(47, form->StringGrid1->HeaderWidth(column)));
    return widths;
  }
  // Call it before Start(), which reads the entries. The directory has to be made first, as a
  // fresh config home has none.
  void KeepByHand(const std::string &entries) {
    std::filesystem::create_directories(config.Path() + "/plastedit");
    WriteBytes(SettingsFileName(), "[FormNas]\nColWidths=" + entries + "\n");
  }
};

TEST_F(KeptWidthsTest, FirstStartFitsTheHeadersAndWritesNoSettings) {
  Start(GoodFile(2));
  EXPECT_EQ(Widths(), Fitted());
  // Were 47 pixels enough for every header, the line above could not tell fitting from the
  // design's width.
  EXPECT_NE(Widths(), std::vector<int>(FluidFieldCount, 47)) << "some headers need more";
  Press(form->Button1);
  Press(form->Button3);
  ASSERT_FALSE(form->Visible());
  EXPECT_FALSE(Exists(SettingsFileName())) << "nothing to keep before the user sets a width";
  EXPECT_EQ(ListDirectory(config.Path()), "");
}

TEST_F(KeptWidthsTest, DraggedWidthsComeBackAtTheNextStart) {
  Start(GoodFile(2));
  DragHeaderBorder(form->StringGrid1, 2, 60);
  DragHeaderBorder(form->StringGrid1, 5, 25);
  std::vector<int> expected = Fitted();
  expected[1] += 60;
  expected[4] += 25;
  ASSERT_EQ(Widths(), expected);
  EXPECT_TRUE(Exists(SettingsFileName()));
  Restart();
  EXPECT_EQ(Widths(), expected);
  EXPECT_EQ(ReadBytes(Path()), GoodFile(2)) << "the table file is not touched";

  // Restart() closes the window after the file is gone, so a close that wrote the widths again
  // would show here.
  std::filesystem::remove(SettingsFileName());
  Restart();
  EXPECT_EQ(Widths(), Fitted()) << "without the settings, the first start's widths";
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(KeptWidthsTest, DoubleClickFitsTheColumnToItsWidestTextAndKeepsIt) {
  GoodTable table(3);
  table.Texts[2][1] = Cp1251("Самотлорское нефтяное");
  WriteBytes(Path(), table.Bytes());
  Start(std::nullopt);
  // The cursor is in record 1 while the widest text is in record 3, so the fit must look past the
  // current cell.
  ClickCell(form->StringGrid1, 2, 1);
  DoubleClickHeaderBorder(form->StringGrid1, 2);
  const auto *view = static_cast<QTableWidget *>(form->StringGrid1->Native());
  const int text = QFontMetrics(view->font()).horizontalAdvance("Самотлорское нефтяное");
  const int fitted = form->StringGrid1->ColWidths[2];
  EXPECT_GE(fitted, text + 4);
  EXPECT_LE(fitted, text + 12);
  Restart();
  EXPECT_EQ(form->StringGrid1->ColWidths[2], fitted);
}

constexpr int F = -1; // the column's first-start width

struct KeptCase {
  const char *Entries;
  std::vector<int> Widths;
};

TEST_F(KeptWidthsTest, KeptEntriesThatAreNoWidthsLeaveTheFirstStartsWidth) {
  // In the first row abc, -5, 0 and 4001 fall back to the fitted width, 1 and 4000 are the ends of
  // the accepted range, and the two 999 come after the fifteenth column and are ignored.
  const KeptCase cases[] = {
      {"80, abc, -5, 0, 4001, 120, 1, 4000, 47, 47, 47, 47, 47, 47, 60, 999, 999",
       {80, F, F, F, F, 120, 1, MaxKeptColWidth, 47, 47, 47, 47, 47, 47, 60}},
      {"90, 91", {90, 91, F, F, F, F, F, F, F, F, F, F, F, F, F}},
      {"", {F, F, F, F, F, F, F, F, F, F, F, F, F, F, F}},
  };
  for (const KeptCase &c : cases) {
    KeepByHand(c.Entries);
    Start(std::nullopt);
    std::vector<int> expected = c.Widths;
    // Fitted() asks the grid, so the F marks can be replaced only once the window is open.
    const std::vector<int> fitted = Fitted();
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (expected[i] == F)
        expected[i] = fitted[i];
    EXPECT_EQ(Widths(), expected) << c.Entries;
    Stop();
  }
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(KeptWidthsTest, SettingsThatCannotBeWrittenChangeNothingElse) {
  // A plain file stands where the config directory should be, so no directory can be made below
  // it.
  const std::string blocker = config.Path() + "/blocker";
  WriteBytes(blocker, "x");
  ::setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  Start(GoodFile(1));
  const int before = form->StringGrid1->ColWidths[3];
  DragHeaderBorder(form->StringGrid1, 3, 30);
  EXPECT_EQ(form->StringGrid1->ColWidths[3], before + 30);
  EXPECT_TRUE(boxes.Shown.empty()) << "the program works the same without its settings";
  Press(form->Button1);
  EXPECT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(ReadBytes(Path()), GoodFile(1));
}

} // namespace

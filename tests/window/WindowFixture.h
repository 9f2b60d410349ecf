// Starts the editor window in a scratch working directory.
#pragma once

#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "FluidFile.h"
#include "FormNas.h"
#include "Records.h"
#include "TestFiles.h"

class WindowTest : public ::testing::Test {
protected:
  void TearDown() override {
    Stop();
    std::filesystem::current_path(oldDirectory);
    Application->Initialize(); // forget a Terminate of the run before
  }

  // Opens the window in the scratch directory, with file as its plast.bdf.
  void Start(std::optional<std::string> file) {
    if (file)
      WriteBytes(dir / "plast.bdf", *file);
    StartHere(dir.Path());
  }

  void StartHere(const std::string &directory) {
    std::filesystem::current_path(directory);
    form = new TFormNas(nullptr);
    form->Show();
    if (form->Visible()) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Native()));
      form->Native()->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(form->Native()));
      Application->ProcessMessages();
    }
  }

  // Closes the window, so that the next case of a table can start anew.
  void Stop() {
    delete form;
    form = nullptr;
  }

  std::string Path() const { return dir / "plast.bdf"; }
  void Press(TButton *button) {
    QTest::mouseClick(button->Native(), Qt::LeftButton);
    Application->ProcessMessages();
  }
  // Returns the texts of the boxes shown so far, and forgets them.
  std::vector<String> TakeBoxTexts() {
    std::vector<String> texts;
    for (const auto &box : boxes.Shown)
      texts.push_back(box.Text);
    boxes.Shown.clear();
    return texts;
  }
  String Cell(int col, int row) const { return form->StringGrid1->Cells[col][row]; }

  ScopedConfigHome config; // the user's own settings stay untouched
  TempDir dir;
  std::filesystem::path oldDirectory = std::filesystem::current_path();
  BoxRecorder boxes;
  TFormNas *form = nullptr;
};

// The window with the whole process under ru_RU.UTF-8, from its own ctest
// entry; elsewhere its cases are skipped.
class WindowUnderRussianLocale : public WindowTest {
protected:
  void SetUp() override {
    if (std::getenv("PLASTEDIT_EXPECT_SEPARATOR") == nullptr)
      GTEST_SKIP() << "runs under ru_RU.UTF-8 from its own ctest entry";
  }
};

// Starts the editor window in a scratch working directory.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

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
  // Returns every cell of the grid, header row and row numbers included.
  std::vector<std::vector<String>> Grid() const {
    std::vector<std::vector<String>> cells;
    for (int r = 0; r < form->StringGrid1->RowCount; ++r) {
      cells.emplace_back();
      for (int c = 0; c <= FluidFieldCount; ++c)
        cells.back().push_back(Cell(c, r));
    }
    return cells;
  }
  // Presses a key with modifiers where the keyboard focus is.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    Application->ProcessMessages();
  }
  // Tells whether the cursor is on the cell, with its editor open and the
  // keyboard in it.
  ::testing::AssertionResult CursorOn(int col, int row) const {
    if (form->StringGrid1->Col != col || form->StringGrid1->Row != row)
      return ::testing::AssertionFailure()
             << "the cursor is on " << form->StringGrid1->Col << "," << form->StringGrid1->Row
             << ", not " << col << "," << row;
    auto *focus = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (focus == nullptr || !form->StringGrid1->Focused())
      return ::testing::AssertionFailure() << "no open editor has the keyboard";
    return ::testing::AssertionSuccess();
  }
  // Returns the window's title as the window system shows it.
  std::string ShownTitle() const { return form->Native()->windowHandle()->title().toStdString(); }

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

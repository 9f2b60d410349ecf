// A form with a grid, a button and the application's events, for the tests of
// the toolkit's units; ShowForm shows it and makes it active.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include <QTest>
#include <QWidget>

#include "AppEvnts.h"
#include "Forms.h"
#include "Grids.h"
#include "StdCtrls.h"

class FormTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->ClientWidth = 400;
    form->ClientHeight = 300;
    grid = new TStringGrid(form);
    grid->SetBounds(0, 0, 400, 200);
    grid->TabOrder = 1;
    button = new TButton(form);
    button->SetBounds(10, 250, 80, 20);
    button->Caption = "Press";
    button->TabOrder = 0;
    events = new TApplicationEvents(form);
    events->OnHint = [this](TObject *) { hints.push_back(Application->Hint()); };
  }
  void TearDown() override { delete form; }
  void ShowForm() {
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Native()));
    form->Native()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Native()));
  }
  void Hover(QWidget *widget) {
    QTest::mouseMove(widget, widget->rect().center());
    Application->ProcessMessages();
  }

  TForm *form = nullptr;
  TStringGrid *grid = nullptr;
  TButton *button = nullptr;
  TApplicationEvents *events = nullptr;
  std::vector<String> hints;
};

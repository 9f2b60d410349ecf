// The controls' anchors: which edges of the form a control keeps its
// distance to when the form changes size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>

#include "ComCtrls.h"
#include "Controls.h"
#include "FormFixture.h"

namespace {

struct AnchorCase {
  const char *Name;
  TAnchors Anchors;
  QSize Client;
  QRect Expected;
};

// The button is designed at 10, 250, 80 by 20 in a client of 400 by 300: 310
// pixels from the right edge, 30 from the bottom.
TEST_F(FormTest, AnchorsKeepTheDistancesToTheirEdges) {
  const AnchorCase cases[] = {
      {"left and top, larger", {akLeft, akTop}, {600, 500}, {10, 250, 80, 20}},
      {"left and top, smaller", {akLeft, akTop}, {200, 150}, {10, 250, 80, 20}},
      {"left and bottom, larger", {akLeft, akBottom}, {600, 500}, {10, 450, 80, 20}},
      {"left and bottom, smaller", {akLeft, akBottom}, {200, 150}, {10, 100, 80, 20}},
      {"left and bottom, as designed", {akLeft, akBottom}, {400, 300}, {10, 250, 80, 20}},
      {"right and bottom", {akRight, akBottom}, {600, 500}, {210, 450, 80, 20}},
      {"left and right", {akLeft, akRight}, {600, 500}, {10, 250, 280, 20}},
      {"top and bottom", {akTop, akBottom}, {600, 500}, {10, 250, 80, 220}},
      {"all four, larger", {akLeft, akTop, akRight, akBottom}, {600, 500}, {10, 250, 280, 220}},
      {"all four, smaller than the margins", {akLeft, akTop, akRight, akBottom}, {200, 150},
       {10, 250, 0, 0}},
  };
  ShowForm();
  for (const AnchorCase &c : cases) {
    form->Native()->resize(400, 300);
    button->Anchors = c.Anchors;
    form->Native()->resize(c.Client);
    Application->ProcessMessages();
    EXPECT_EQ(button->Native()->geometry(), c.Expected) << c.Name;
  }
}

TEST_F(FormTest, ADockedStatusBarStaysAtTheBottomAcrossTheWholeWidth) {
  auto *bar = new TStatusBar(form);
  bar->SetBounds(0, 281, 400, 19);
  ShowForm();
  for (const QSize client : {QSize(700, 550), QSize(150, 100), QSize(400, 300)}) {
    form->Native()->resize(client);
    Application->ProcessMessages();
    EXPECT_EQ(bar->Native()->geometry(), QRect(0, client.height() - 19, client.width(), 19))
        << client.width() << "x" << client.height();
  }
}

} // namespace

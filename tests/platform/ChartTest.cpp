// The chart: its series, the axes that fit them, the point under the
// pointer, clicks, hints, the context menu and the pictures.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <vector>

#include "Chart.h"
#include "Forms.h"
#include "QtInput.h"

namespace {

// Puts a chart with two point series on a form and drives it as a user would, with the mouse, the
// popup hint and the context menu. A test sets the points first and then shows the form, because
// positions on the screen are asked for only once the window is exposed. The chart gives positions
// relative to its own widget while mouse events go to the viewport inside it, so the fixture
// converts between the two. Handlers set by a test write into its local variables, which are
// checked after pending events have run.
class ChartTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->ClientWidth = 500;
    form->ClientHeight = 400;
    chart = new TChart(form);
    chart->SetBounds(0, 0, 500, 400);
    // The order matters: the series added second is the one drawn on top where points coincide.
    first = chart->AddSeries();
    second = chart->AddSeries();
  }
  void TearDown() override { delete form; }
  void ShowForm() {
    form->Show();
    // A failed assertion leaves this helper only, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Native()));
    Application->ProcessMessages();
  }
  QWidget *Viewport() { return static_cast<QAbstractScrollArea *>(chart->Native())->viewport(); }
  // Returns the place of a point in the viewport's coordinates, ready for a mouse event.
  // PointPosition answers in those of the chart's widget, and the two origins may differ.
  QPoint At(TPointSeries *series, int i) {
    int x = 0, y = 0;
    EXPECT_TRUE(chart->PointPosition(series, i, x, y));
    return Viewport()->mapFrom(chart->Native(), QPoint(x, y));
  }

  TForm *form = nullptr;
  TChart *chart = nullptr;
  TPointSeries *first = nullptr, *second = nullptr;
};

TEST_F(ChartTest, TheAxesFitThePointsOfEverySeries) {
  // The series cover different ranges, so axes fitted to either one alone would miss points of the
  // other: together X runs from -3 to 5 and Y from 10 to 40.
  first->SetPoints({{1, 10}, {5, 20}});
  second->SetPoints({{-3, 40}});
  chart->BottomAxisTitle = "GN, куб.м/куб.м";
  chart->LeftAxisTitle = "Pnas, атм";
  ShowForm();
  EXPECT_EQ(String(chart->BottomAxisTitle), "GN, куб.м/куб.м");
  EXPECT_EQ(String(chart->LeftAxisTitle), "Pnas, атм");
  ASSERT_EQ(first->Count(), 2);
  EXPECT_EQ(first->Point(1), (TChartPoint{5, 20}));
  const QRect inside = Viewport()->rect();
  const QPoint a = At(first, 0), b = At(first, 1), c = At(second, 0);
  for (QPoint p : {a, b, c})
    EXPECT_TRUE(inside.contains(p)) << p.x() << "," << p.y();
  EXPECT_LT(c.x(), a.x()) << "further left for a smaller X";
  EXPECT_LT(a.x(), b.x());
  // Screen coordinates grow downwards, so the larger Y value has the smaller y.
  EXPECT_GT(a.y(), b.y()) << "higher up for a larger Y";
  EXPECT_GT(b.y(), c.y());
  first->SetPoints({});
  // A single point gives a range of zero width on both axes, which still has to be turned into a
  // usable scale.
  second->SetPoints({{7, 7}});
  Application->ProcessMessages();
  EXPECT_TRUE(inside.contains(At(second, 0))) << "one point alone fits too";
  int x = 0, y = 0;
  EXPECT_FALSE(chart->PointPosition(first, 0, x, y)) << "no such point";
}

TEST_F(ChartTest, ThePointUnderThePointerIsTheTopmostNearest) {
  first->SetPoints({{1, 1}, {2, 2}, {3, 3}});
  second->SetPoints({{2, 2}});
  ShowForm();
  int x = 0, y = 0;
  // These stay in the chart's own coordinates, which PointAt takes as well, so At is not used
  // here.
  ASSERT_TRUE(chart->PointPosition(first, 1, x, y));
  TPointSeries *series = nullptr;
  int index = -1;
  ASSERT_TRUE(chart->PointAt(x + 3, y - 2, series, index));
  EXPECT_EQ(series, second) << "the series drawn last is on top";
  EXPECT_EQ(index, 0);
  // The removed point lay within the range of the first series, so the axes do not change and x
  // and y still mark the point at 2, 2.
  second->SetPoints({});
  ASSERT_TRUE(chart->PointAt(x + 3, y - 2, series, index));
  EXPECT_EQ(series, first);
  EXPECT_EQ(index, 1);
  // The points rise to the right, and this place is to the right and below, so it does not come
  // near the next one.
  EXPECT_FALSE(chart->PointAt(x + 40, y + 40, series, index)) << "far from every point";
}

TEST_F(ChartTest, AClickOnAPointRaisesItsEventAndADragNone) {
  first->SetPoints({{1, 1}, {2, 4}});
  std::vector<std::pair<TPointSeries *, int>> clicks;
  chart->OnClickSeries = [&](TObject *sender, TPointSeries *series, int index) {
    EXPECT_EQ(sender, chart);
    clicks.emplace_back(series, index);
  };
  ShowForm();
  // Both press and release fall on the point, which is what makes it a click.
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(first, 1));
  Application->ProcessMessages();
  EXPECT_EQ(clicks, (std::vector<std::pair<TPointSeries *, int>>{{first, 1}}));
  QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(first, 1) + QPoint(60, 0));
  QTest::mouseClick(Viewport(), Qt::RightButton, {}, At(first, 0));
  // Pressed 30 pixels off the point and released on it: the release alone must not count as a
  // click.
  SendMouse(Viewport(), QEvent::MouseButtonPress, At(first, 0) + QPoint(30, 30), Qt::LeftButton,
            Qt::LeftButton);
  SendMouse(Viewport(), QEvent::MouseButtonRelease, At(first, 0), Qt::LeftButton, Qt::NoButton);
  Application->ProcessMessages();
  EXPECT_EQ(clicks.size(), 1u) << "off the points, another button, or a drag onto one";
}

TEST_F(ChartTest, ThePopupOverAPointIsItsHint) {
  first->SetPoints({{1, 1}, {2, 4}});
  chart->OnGetPointHint = [&](TObject *, TPointSeries *series, int index, String &hint) {
    // For the point at index 0 the handler leaves the hint as it got it, and no popup is expected
    // there.
    if (index == 1)
      hint = "point " + std::to_string(index) + (series == first ? " of the first" : "");
  };
  ShowForm();
  EXPECT_EQ(PopupHintAt(Viewport(), At(first, 1)), "point 1 of the first");
  EXPECT_EQ(PopupHintAt(Viewport(), At(first, 0)), "") << "an empty hint shows none";
  EXPECT_EQ(PopupHintAt(Viewport(), At(first, 1) + QPoint(50, 50)), "");
}

TEST_F(ChartTest, TheContextMenuHoldsTheCommands) {
  int png = 0, svg = 0;
  chart->AddMenuCommand({"Сохранить как PNG…", "", [&](TObject *sender) {
                           EXPECT_EQ(sender, chart);
                           ++png;
                         }});
  chart->AddMenuCommand({"Сохранить как SVG…", "", [&](TObject *) { ++svg; }});
  ShowForm();
  QStringList texts;
  // Queued before the event is sent, so that it runs while the menu is open, be that inside
  // sendEvent or in the event processing after it.
  QTimer::singleShot(0, [&texts] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction *action : menu->actions())
      texts << action->text();
    // Triggers the second entry, so the counters below show that each entry runs its own command.
    menu->actions().at(1)->trigger();
    menu->close();
  });
  const QPoint at = Viewport()->rect().center();
  // The event carries the same place twice, within the viewport and on the screen.
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, Viewport()->mapToGlobal(at));
  QApplication::sendEvent(Viewport(), &event);
  Application->ProcessMessages();
  EXPECT_EQ(texts, (QStringList{"Сохранить как PNG…", "Сохранить как SVG…"}));
  EXPECT_EQ(png, 0);
  EXPECT_EQ(svg, 1);
}

TEST_F(ChartTest, ThePictureIsAPngOrAnSvgOfTheChart) {
  first->SetPoints({{1, 1}, {2, 4}});
  first->Title = "Записи";
  ShowForm();
  const std::string png = chart->Picture(ciPng);
  // The eight bytes that every PNG file begins with.
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  QImage image;
  ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar *>(png.data()),
                                 static_cast<int>(png.size()), "PNG"));
  // The picture has one pixel for each of the widget's, as the size shown on the form decides.
  EXPECT_EQ(image.size(), chart->Native()->size());
  const std::string svg = chart->Picture(ciSvg);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // The title stands between two tags, so it is written as text and not as drawn outlines.
  EXPECT_NE(svg.find(">Записи<"), std::string::npos) << "the legend is in it";
}

TEST_F(ChartTest, ASeriesKeepsItsLook) {
  first->Title = "Текущая запись";
  first->Color = 0xD62728;
  first->BorderColor = 0x102030;
  first->Style = psTriangle;
  first->Size = 15;
  first->Filled = false;
  EXPECT_EQ(String(first->Title), "Текущая запись");
  // The casts turn the properties into plain values that can be compared and printed.
  EXPECT_EQ(TColor(first->Color), 0xD62728u);
  EXPECT_EQ(TColor(first->BorderColor), 0x102030u);
  EXPECT_EQ(TSeriesPointerStyle(first->Style), psTriangle);
  EXPECT_EQ(int(first->Size), 15);
  EXPECT_FALSE(first->Filled);
}

} // namespace

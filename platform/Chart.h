// The chart: series of points over two value axes, with a legend, a hint
// and a click for each point, and its picture for a report. Drawn by Qt
// Charts, in a module loaded when the first chart is made; none of it shows
// through.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "Property.h"
#include "SysUtils.h"

class TChart;
class ChartDrawing;

// A colour as 0xRRGGBB.
using TColor = unsigned;

// The shape that a series' points are drawn with.
enum TSeriesPointerStyle { psCircle, psRectangle, psTriangle, psDiamond };

// One point of a series.
struct TChartPoint {
  double X = 0, Y = 0;
  bool operator==(const TChartPoint &) const = default;
};

// Points drawn alike, with a title in the chart's legend. The chart owns it.
class TPointSeries {
public:
  ~TPointSeries();
  TPointSeries(const TPointSeries &) = delete;
  TPointSeries &operator=(const TPointSeries &) = delete;

  Property<String> Title;
  Property<TColor> Color;       // the points' fill
  Property<TColor> BorderColor; // their outline
  Property<bool> Filled;        // false: the outline alone
  Property<TSeriesPointerStyle> Style;
  Property<int> Size; // across, in pixels

  // Replaces every point; the axes then fit the points of every series.
  void SetPoints(const std::vector<TChartPoint> &Points);
  // Returns how many points there are.
  int Count() const;
  // Returns one point.
  TChartPoint Point(int ValueIndex) const;

private:
  friend class TChart;
  struct Parts;
  TPointSeries(TChart *chart, int index);
  // Draws the points with the look that the properties hold.
  void Restyle();
  TChart *chart_;
  int index_; // in the chart's drawing
  std::unique_ptr<Parts> parts_;
};

// The formats of a chart's picture.
enum TChartImage { ciPng, ciSvg };

using TChartClickSeriesEvent =
    std::function<void(TObject *Sender, TPointSeries *Series, int ValueIndex)>;
using TChartPointHintEvent =
    std::function<void(TObject *Sender, TPointSeries *Series, int ValueIndex, String &Hint)>;

// Loads the module that draws charts, once; throws Exception telling why it
// cannot be loaded. A chart made without it throws the same.
void LoadChartModule();

// Series of points over a bottom and a left value axis that fit them.
class TChart : public TControl {
public:
  explicit TChart(TComponent *AOwner);
  ~TChart() override;

  Property<String> BottomAxisTitle, LeftAxisTitle;

  // Adds a series, drawn over the ones added before it.
  TPointSeries *AddSeries();
  // Adds a command to the chart's context menu.
  void AddMenuCommand(const TMenuCommand &Command);

  // Runs when the user clicks a point; the topmost point under the pointer.
  TChartClickSeriesEvent OnClickSeries;
  // Asks for the hint of the point under the mouse pointer.
  TChartPointHintEvent OnGetPointHint;

  // Returns the chart as the bytes of a picture file: PNG as it is on the
  // screen, or SVG.
  std::string Picture(TChartImage Format);
  // Finds the topmost point drawn at (X, Y) of the control, within a few
  // pixels; false when there is none.
  bool PointAt(int X, int Y, TPointSeries *&Series, int &ValueIndex);
  // Tells where a point is drawn, in the control's coordinates.
  bool PointPosition(const TPointSeries *Series, int ValueIndex, int &X, int &Y);

  bool PartHint(int X, int Y, String &PartText, TRect &Part) override;

private:
  friend class TPointSeries;
  class Events;
  TChart(TComponent *AOwner, ChartDrawing *drawing);
  void FitAxes();
  ChartDrawing *drawing_; // the control's widget, which owns it
  std::unique_ptr<Events> events_;
  String bottomTitle_, leftTitle_;
  std::vector<std::unique_ptr<TPointSeries>> series_;
  std::vector<TMenuCommand> commands_;
};

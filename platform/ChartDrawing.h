// What draws a chart: the one interface between TChart and the module that
// draws it on Qt Charts. The module is loaded when the first chart is made,
// so that a program that shows none neither loads nor links Qt Charts.
#pragma once

#include <string>
#include <vector>

#include "Chart.h"

class QWidget;

// The look of a series' points, as its properties set it.
struct ChartSeriesLook {
  String Title;
  TColor Fill = 0x1F77B4;
  TColor Border = 0xFFFFFF;
  bool Filled = true;
  TSeriesPointerStyle Style = psCircle;
  int Size = 10;
};

enum class ChartAxis { Bottom, Left };

// What the drawing tells its chart.
class ChartDrawingEvents {
public:
  // Tells of a click of the left button, pressed and released at about one
  // place, at (X, Y) of the control.
  virtual void Clicked(int X, int Y) = 0;
  // Asks for the context menu at (ScreenX, ScreenY) of the screen.
  virtual void MenuAsked(int ScreenX, int ScreenY) = 0;

protected:
  ~ChartDrawingEvents() = default;
};

// Series of points over a bottom and a left value axis, on a widget.
class ChartDrawing {
public:
  virtual ~ChartDrawing() = default;
  // Returns the widget that the drawing is; deleting it deletes the drawing.
  virtual QWidget *Widget() = 0;
  // Sets whom the drawing tells of clicks and menus; null: no one.
  virtual void Listen(ChartDrawingEvents *Events) = 0;
  // Adds a series drawn over the ones before it and returns its number, from 0.
  virtual int AddSeries() = 0;
  // Draws a series' points with this look.
  virtual void SetLook(int Series, const ChartSeriesLook &Look) = 0;
  // Replaces a series' points.
  virtual void SetPoints(int Series, const std::vector<TChartPoint> &Points) = 0;
  // Sets an axis's title.
  virtual void SetAxisTitle(ChartAxis Axis, const String &Title) = 0;
  // Shows at least Low to High on an axis, widened to round numbers.
  virtual void SetAxisRange(ChartAxis Axis, double Low, double High) = 0;
  // Tells where a series' value is drawn, in the control's coordinates.
  virtual void Position(int Series, TChartPoint Value, int &X, int &Y) = 0;
  // Returns the drawing as the bytes of a PNG of the screen, or of an SVG.
  virtual std::string Picture(TChartImage Format) = 0;
};

// The module's one entry, an extern "C" function that makes a drawing.
using ChartDrawingFactory = ChartDrawing *(*)();
// The entry's name; another version of the interface is another name.
#define PLASTEDIT_CHART_DRAWING_ENTRY plastedit_new_chart_drawing_1
#define PLASTEDIT_NAME_OF(name) #name
#define PLASTEDIT_TEXT_OF(name) PLASTEDIT_NAME_OF(name)
inline constexpr const char *ChartDrawingEntry = PLASTEDIT_TEXT_OF(PLASTEDIT_CHART_DRAWING_ENTRY);

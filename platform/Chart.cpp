// The chart's series, axes, points under the pointer and context menu; its
// drawing comes from the module that links Qt Charts, loaded on first use.
#include "Chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QMenu>
#include <QWidget>

#include "ChartDrawing.h"
#include "ChartModule.h"
#include "Forms.h"

namespace {
// How near the pointer must be to a point's centre to be on it.
constexpr double Reach = 7;

// Null until a load succeeds; if OpenChartModule throws, it stays null and the next chart tries
// again.
ChartDrawingFactory LoadedModule = nullptr;

// Makes a drawing with the module, loading it first.
ChartDrawing *NewDrawing() {
  LoadChartModule();
  return LoadedModule();
}
} // namespace

void LoadChartModule() {
  if (LoadedModule == nullptr)
    LoadedModule = OpenChartModule(ChartModuleFiles(RunningProgram()));
}

// The look and points live here because ChartDrawing.h, which defines ChartSeriesLook, itself
// includes Chart.h and so cannot be included by it.
struct TPointSeries::Parts {
  ChartSeriesLook Look;
  std::vector<TChartPoint> Points;
};

// What the drawing tells the chart: a click on a point becomes the chart's
// event, a request for the menu opens the chart's commands.
class TChart::Events : public ChartDrawingEvents {
public:
  explicit Events(TChart *chart) : chart_(chart) {}
  virtual ~Events() = default;

  void Clicked(int X, int Y) override {
    TPointSeries *series = nullptr;
    int index = -1;
    // PointAt sets series and index only when it returns true, so a click beside the points runs
    // no event.
    if (chart_->OnClickSeries && chart_->PointAt(X, Y, series, index))
      Application->Guarded([&] { chart_->OnClickSeries(chart_, series, index); });
  }

  void MenuAsked(int ScreenX, int ScreenY) override {
    if (chart_->commands_.empty())
      return;
    // exec returns only once the menu has closed, so the menu can live on the stack.
    QMenu menu(chart_->Native());
    AddMenuCommands(menu, chart_->commands_, chart_);
    menu.exec(QPoint(ScreenX, ScreenY));
  }

private:
  TChart *chart_;
};

// The accessors reach parts_ through this when they run. Since parts_ is initialised after the
// properties, none of them may run before the constructor's body.
TPointSeries::TPointSeries(TChart *chart, int index)
    : Title([this] { return parts_->Look.Title; },
            [this](const String &v) {
              parts_->Look.Title = v;
              Restyle();
            }),
      Color([this] { return parts_->Look.Fill; },
            [this](const TColor &v) {
              parts_->Look.Fill = v;
              Restyle();
            }),
      BorderColor([this] { return parts_->Look.Border; },
                  [this](const TColor &v) {
                    parts_->Look.Border = v;
                    Restyle();
                  }),
      Filled([this] { return parts_->Look.Filled; },
             [this](const bool &v) {
               parts_->Look.Filled = v;
               Restyle();
             }),
      Style([this] { return parts_->Look.Style; },
            [this](const TSeriesPointerStyle &v) {
              parts_->Look.Style = v;
              Restyle();
            }),
      Size([this] { return parts_->Look.Size; },
           [this](const int &v) {
             parts_->Look.Size = v;
             Restyle();
           }),
      chart_(chart), index_(index), parts_(std::make_unique<Parts>()) {
  // Gives the drawing the default look at once; the drawing must already hold a series numbered
  // index, which AddSeries sees to.
  Restyle();
}

// Defined here, where Parts is complete, because unique_ptr needs the whole type to delete it.
TPointSeries::~TPointSeries() = default;

// Sends the whole look for a change of one property, so the drawing needs no state of its own to
// merge it with.
void TPointSeries::Restyle() { chart_->drawing_->SetLook(index_, parts_->Look); }

void TPointSeries::SetPoints(const std::vector<TChartPoint> &Points) {
  // Stored before FitAxes runs, since that reads the points from parts_ and not from the drawing.
  parts_->Points = Points;
  chart_->drawing_->SetPoints(index_, Points);
  chart_->FitAxes();
}

int TPointSeries::Count() const { return static_cast<int>(parts_->Points.size()); }

TChartPoint TPointSeries::Point(int ValueIndex) const {
  // A negative index turns into a huge one in the cast, so at() throws std::out_of_range for it as
  // for one past the end.
  return parts_->Points.at(static_cast<std::size_t>(ValueIndex));
}

// The drawing is made first because the TControl base needs its widget before any member of the
// chart exists.
TChart::TChart(TComponent *AOwner) : TChart(AOwner, NewDrawing()) {}

TChart::TChart(TComponent *AOwner, ChartDrawing *drawing)
    : TControl(AOwner, drawing->Widget()),
      BottomAxisTitle([this] { return bottomTitle_; },
                      [this](const String &v) {
                        bottomTitle_ = v;
                        drawing_->SetAxisTitle(ChartAxis::Bottom, v);
                      }),
      LeftAxisTitle([this] { return leftTitle_; },
                    [this](const String &v) {
                      leftTitle_ = v;
                      drawing_->SetAxisTitle(ChartAxis::Left, v);
                    }),
      drawing_(drawing), events_(std::make_unique<Events>(this)) {
  // With no series yet, FitAxes gives both axes the range 0 to 1.05, which the drawing then
  // rounds.
  drawing_->Listen(events_.get());
  FitAxes();
}

// events_ is destroyed before the TControl base, while the drawing belongs to the widget; without
// this the drawing would be left with a dangling listener.
TChart::~TChart() { drawing_->Listen(nullptr); }

TPointSeries *TChart::AddSeries() {
  // The drawing's series comes first, since the TPointSeries constructor already sets its look by
  // this number.
  const int index = drawing_->AddSeries();
  series_.push_back(std::unique_ptr<TPointSeries>(new TPointSeries(this, index)));
  return series_.back().get();
}

void TChart::AddMenuCommand(const TMenuCommand &Command) { commands_.push_back(Command); }

void TChart::FitAxes() {
  // The lows start at plus infinity and the highs at minus infinity, so the first point replaces
  // both, and with no points low stays above high.
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
  double minY = minX, maxY = maxX;
  for (const auto &series : series_)
    for (const TChartPoint &p : series->parts_->Points) {
      minX = std::min(minX, p.X);
      maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y);
      maxY = std::max(maxY, p.Y);
    }
  // Values from 10 to 30 get a margin of 1 and the range 9 to 31. Values from 1 to 101 get a
  // margin of 5, and the low end, which would be -4, is held at 0, giving 0 to 106. A lone 50 gets
  // a tenth of itself, so 45 to 55.
  const auto fit = [this](ChartAxis axis, double low, double high) {
    if (!(low <= high)) {
      low = 0;
      high = 1;
    }
    // A margin so that no point sits on a border, and some room around a
    // single value.
    const double margin = high > low ? (high - low) * 0.05 : std::max(std::fabs(low) * 0.1, 1.0);
    // Values that are none of them below zero get no axis below zero.
    drawing_->SetAxisRange(axis, low >= 0 ? std::max(low - margin, 0.0) : low - margin,
                           high + margin);
  };
  fit(ChartAxis::Bottom, minX, maxX);
  fit(ChartAxis::Left, minY, maxY);
}

std::string TChart::Picture(TChartImage Format) { return drawing_->Picture(Format); }

bool TChart::PointPosition(const TPointSeries *Series, int ValueIndex, int &X, int &Y) {
  // On false, X and Y keep what the caller had in them.
  if (ValueIndex < 0 || ValueIndex >= Series->Count())
    return false;
  drawing_->Position(Series->index_, Series->Point(ValueIndex), X, Y);
  return true;
}

bool TChart::PointAt(int X, int Y, TPointSeries *&Series, int &ValueIndex) {
  // Goes from the newest series back, since later ones are drawn on top. The first series with a
  // point in reach wins, even if one beneath it has a nearer point.
  for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
    TPointSeries *series = it->get();
    // Small points get a larger target than they show: size 10 still reaches 7 pixels, while size
    // 20 reaches 10.
    const double reach = std::max(Reach, series->Size / 2.0);
    // Distances are compared squared, so no root is needed; the limit shrinks to the nearest point
    // found so far.
    double nearest = reach * reach;
    int found = -1;
    for (int i = 0; i < series->Count(); ++i) {
      int x = 0, y = 0;
      PointPosition(series, i, x, y);
      const double d = (x - X) * (x - X) + (y - Y) * (y - Y);
      // With <=, a point exactly at the limit counts, and of points equally near the one with the
      // higher index wins.
      if (d <= nearest) {
        nearest = d;
        found = i;
      }
    }
    if (found >= 0) {
      Series = series;
      ValueIndex = found;
      return true;
    }
  }
  return false;
}

bool TChart::PartHint(int X, int Y, String &PartText, TRect &Part) {
  TPointSeries *series = nullptr;
  int index = -1;
  if (!OnGetPointHint || !PointAt(X, Y, series, index))
    return false;
  String text;
  try {
    // The event fills text; if it leaves it empty, the point has no hint.
    OnGetPointHint(this, series, index, text);
  } catch (...) {
    return false; // a hint shows no box
  }
  if (text.empty())
    return false;
  int x = 0, y = 0;
  PointPosition(series, index, x, y);
  const int r = static_cast<int>(Reach);
  // The box is centred on the point and not on the pointer: a point at x = 100 gives 93 to 108.
  Part = {x - r, y - r, x + r + 1, y + r + 1};
  PartText = text;
  return true;
}

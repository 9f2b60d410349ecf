// The chart on a QChartView: a scatter series per point series, two value
// axes that every series shares.
#include "Chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QImage>
#include <QLegend>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

#include "Forms.h"

namespace {
QString Q(const String &text) { return QString::fromStdString(text); }
String S(const QString &text) { return text.toStdString(); }

QColor ColorOf(TColor color) {
  return QColor(static_cast<int>(color >> 16 & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                static_cast<int>(color & 0xFF));
}
TColor FromColor(const QColor &color) {
  return static_cast<TColor>(color.red()) << 16 | static_cast<TColor>(color.green()) << 8 |
         static_cast<TColor>(color.blue());
}

// How near the pointer must be to a point's centre to be on it.
constexpr double Reach = 7;

// Pixels the pointer may move between press and release of a click.
constexpr int ClickSlack = 4;
} // namespace

struct TPointSeries::Parts {
  QScatterSeries *Series;
  TSeriesPointerStyle Style = psCircle;
  bool Filled = true;
  TColor Fill = 0x1F77B4;
};

// The chart view, which turns a click on a point into the chart's event and
// opens its context menu.
class TChart::View : public QChartView {
public:
  explicit View(TChart *chart) : QChartView(new QChart), chart_(chart) {
    setRenderHint(QPainter::Antialiasing);
    this->chart()->legend()->setAlignment(Qt::AlignBottom);
    this->chart()->setMargins(QMargins(4, 4, 4, 4));
    // The view's own zooming and scrolling by the mouse are left off: a
    // click is a point's.
    setDragMode(QGraphicsView::NoDrag);
    bottom_->setLabelFormat("%g");
    left_->setLabelFormat("%g");
    this->chart()->addAxis(bottom_, Qt::AlignBottom);
    this->chart()->addAxis(left_, Qt::AlignLeft);
  }

  QValueAxis *bottom_ = new QValueAxis;
  QValueAxis *left_ = new QValueAxis;

  // Returns a point of the view's viewport in the control's coordinates.
  QPoint ToControl(QPoint inViewport) const { return viewport()->mapTo(this, inViewport); }

protected:
  void mousePressEvent(QMouseEvent *event) override {
    pressedAt_ = event->button() == Qt::LeftButton ? event->pos() : QPoint(-1000, -1000);
    QChartView::mousePressEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent *event) override {
    QChartView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton ||
        (event->pos() - pressedAt_).manhattanLength() > ClickSlack || !chart_->OnClickSeries)
      return;
    const QPoint at = ToControl(event->pos());
    TPointSeries *series = nullptr;
    int index = -1;
    if (chart_->PointAt(at.x(), at.y(), series, index))
      Application->Guarded([&] { chart_->OnClickSeries(chart_, series, index); });
  }

  void contextMenuEvent(QContextMenuEvent *event) override {
    if (chart_->commands_.empty())
      return;
    QMenu menu(this);
    for (const TMenuCommand &command : chart_->commands_) {
      QAction *action = menu.addAction(Q(command.Caption));
      action->setShortcut(QKeySequence(Q(command.ShortCut)));
      const TNotifyEvent onClick = command.OnClick;
      QObject::connect(action, &QAction::triggered, this, [this, onClick] {
        if (onClick)
          Application->Guarded([this, onClick] { onClick(chart_); });
      });
    }
    menu.exec(event->globalPos());
  }

private:
  TChart *chart_;
  QPoint pressedAt_{-1000, -1000};
};

TPointSeries::TPointSeries(TChart *chart, Parts *parts)
    : Title([this] { return S(parts_->Series->name()); },
            [this](const String &v) { parts_->Series->setName(Q(v)); }),
      Color([this] { return parts_->Fill; },
            [this](const TColor &v) {
              parts_->Fill = v;
              parts_->Series->setColor(parts_->Filled ? ColorOf(v) : QColor(Qt::transparent));
            }),
      BorderColor([this] { return FromColor(parts_->Series->borderColor()); },
                  [this](const TColor &v) {
                    QPen pen = parts_->Series->pen();
                    pen.setColor(ColorOf(v));
                    pen.setWidthF(2);
                    parts_->Series->setPen(pen);
                  }),
      Filled([this] { return parts_->Filled; },
             [this](const bool &v) {
               parts_->Filled = v;
               Color = parts_->Fill;
             }),
      Style([this] { return parts_->Style; },
            [this](const TSeriesPointerStyle &v) {
              parts_->Style = v;
              switch (v) {
              case psCircle:
                parts_->Series->setMarkerShape(QScatterSeries::MarkerShapeCircle);
                break;
              case psRectangle:
                parts_->Series->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
                break;
              case psTriangle:
                parts_->Series->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
                break;
              case psDiamond:
                parts_->Series->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
                break;
              }
            }),
      Size([this] { return static_cast<int>(parts_->Series->markerSize()); },
           [this](const int &v) { parts_->Series->setMarkerSize(v); }),
      chart_(chart), parts_(parts) {}

TPointSeries::~TPointSeries() = default;

void TPointSeries::SetPoints(const std::vector<TChartPoint> &Points) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(Points.size()));
  for (const TChartPoint &p : Points)
    points.append(QPointF(p.X, p.Y));
  parts_->Series->replace(points);
  chart_->FitAxes();
}

int TPointSeries::Count() const { return static_cast<int>(parts_->Series->count()); }

TChartPoint TPointSeries::Point(int ValueIndex) const {
  const QPointF p = parts_->Series->at(ValueIndex);
  return {p.x(), p.y()};
}

TChart::TChart(TComponent *AOwner)
    : TControl(AOwner, new View(this)),
      BottomAxisTitle([this] { return S(view_->bottom_->titleText()); },
                      [this](const String &v) { view_->bottom_->setTitleText(Q(v)); }),
      LeftAxisTitle([this] { return S(view_->left_->titleText()); },
                    [this](const String &v) { view_->left_->setTitleText(Q(v)); }),
      view_(static_cast<View *>(Native())) {
  FitAxes();
}

TChart::~TChart() = default;

TPointSeries *TChart::AddSeries() {
  auto *scatter = new QScatterSeries;
  view_->chart()->addSeries(scatter);
  scatter->attachAxis(view_->bottom_);
  scatter->attachAxis(view_->left_);
  auto *parts = new TPointSeries::Parts{scatter};
  series_.push_back(std::unique_ptr<TPointSeries>(new TPointSeries(this, parts)));
  TPointSeries *series = series_.back().get();
  series->Size = 10;
  series->Color = parts->Fill;
  series->BorderColor = 0xFFFFFF;
  return series;
}

void TChart::AddMenuCommand(const TMenuCommand &Command) { commands_.push_back(Command); }

void TChart::FitAxes() {
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX;
  double minY = minX, maxY = maxX;
  for (const auto &series : series_)
    for (const QPointF &p : series->parts_->Series->points()) {
      minX = std::min(minX, p.x());
      maxX = std::max(maxX, p.x());
      minY = std::min(minY, p.y());
      maxY = std::max(maxY, p.y());
    }
  const auto fit = [](QValueAxis *axis, double low, double high) {
    if (!(low <= high)) {
      low = 0;
      high = 1;
    }
    // A margin so that no point sits on a border, and some room around a
    // single value.
    const double margin = high > low ? (high - low) * 0.05 : std::max(std::fabs(low) * 0.1, 1.0);
    // Values that are none of them below zero get no axis below zero.
    axis->setRange(low >= 0 ? std::max(low - margin, 0.0) : low - margin, high + margin);
    axis->applyNiceNumbers();
  };
  fit(view_->bottom_, minX, maxX);
  fit(view_->left_, minY, maxY);
}

std::string TChart::Picture(TChartImage Format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (Format == ciPng) {
    view_->grab().toImage().save(&buffer, "PNG");
  } else {
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(view_->size());
    svg.setViewBox(QRect(QPoint(0, 0), view_->size()));
    svg.setTitle(view_->windowTitle());
    QPainter painter(&svg);
    view_->render(&painter);
    painter.end();
  }
  return bytes.toStdString();
}

bool TChart::PointPosition(const TPointSeries *Series, int ValueIndex, int &X, int &Y) {
  QScatterSeries *scatter = Series->parts_->Series;
  if (ValueIndex < 0 || ValueIndex >= scatter->count())
    return false;
  QChart *chart = view_->chart();
  const QPointF inChart = chart->mapToPosition(scatter->at(ValueIndex), scatter);
  const QPoint at = view_->ToControl(view_->mapFromScene(chart->mapToScene(inChart)));
  X = at.x();
  Y = at.y();
  return true;
}

bool TChart::PointAt(int X, int Y, TPointSeries *&Series, int &ValueIndex) {
  for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
    TPointSeries *series = it->get();
    const double reach = std::max(Reach, series->Size / 2.0);
    double nearest = reach * reach;
    int found = -1;
    for (int i = 0; i < series->Count(); ++i) {
      int x = 0, y = 0;
      PointPosition(series, i, x, y);
      const double d = (x - X) * (x - X) + (y - Y) * (y - Y);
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
    OnGetPointHint(this, series, index, text);
  } catch (...) {
    return false; // a hint shows no box
  }
  if (text.empty())
    return false;
  int x = 0, y = 0;
  PointPosition(series, index, x, y);
  const int r = static_cast<int>(Reach);
  Part = {x - r, y - r, x + r + 1, y + r + 1};
  PartText = text;
  return true;
}

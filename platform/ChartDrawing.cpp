// The module that draws charts: a QChartView with a scatter series per point
// series and two value axes that every series shares. Only this file links
// Qt Charts and Qt Svg; the program loads it when it makes its first chart.
#include "ChartDrawing.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QImage>
#include <QLegend>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QSvgGenerator>
#include <QValueAxis>

namespace {

// Takes the bytes from the top down: 0x1F77B4 becomes red 31, green 119, blue 180.
QColor ColorOf(TColor color) {
  return QColor(static_cast<int>(color >> 16 & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                static_cast<int>(color & 0xFF));
}

QScatterSeries::MarkerShape ShapeOf(TSeriesPointerStyle style) {
  switch (style) {
  case psRectangle:
    return QScatterSeries::MarkerShapeRectangle;
  case psTriangle:
    return QScatterSeries::MarkerShapeTriangle;
  case psDiamond:
    return QScatterSeries::MarkerShapeRotatedRectangle;
  // Leaves the switch for the return below, which also serves a value outside the enumeration.
  case psCircle:
    break;
  }
  return QScatterSeries::MarkerShapeCircle;
}

// Pixels the pointer may move between press and release of a click.
constexpr int ClickSlack = 4;

// Is both the widget and the interface, so deleting it as a QWidget ends the drawing as well. The
// view owns the chart, and the chart owns the axes and series added to it; the pointers kept here
// are for access only.
class QtChartDrawing : public QChartView, public ChartDrawing {
public:
  QtChartDrawing() : QChartView(new QChart) {
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    // The view's own zooming and scrolling by the mouse are left off: a
    // click is a point's.
    setDragMode(QGraphicsView::NoDrag);
    for (QValueAxis *axis : {bottom_, left_})
      axis->setLabelFormat("%g");
    // The axes join the chart here, before any series exists, because AddSeries can attach a
    // series only to axes that are already in the chart.
    chart()->addAxis(bottom_, Qt::AlignBottom);
    chart()->addAxis(left_, Qt::AlignLeft);
  }

  QWidget *Widget() override { return this; }
  void Listen(ChartDrawingEvents *Events) override { events_ = Events; }

  int AddSeries() override {
    auto *scatter = new QScatterSeries;
    // The series must be in the chart before attachAxis; attached to both axes, it is scaled by
    // the same ranges as the others.
    chart()->addSeries(scatter);
    scatter->attachAxis(bottom_);
    scatter->attachAxis(left_);
    series_.push_back(scatter);
    // Series are only ever appended, so a number stays valid for the drawing's life.
    return static_cast<int>(series_.size()) - 1;
  }

  void SetLook(int Series, const ChartSeriesLook &Look) override {
    QScatterSeries *scatter = series_.at(static_cast<std::size_t>(Series));
    scatter->setName(QString::fromStdString(Look.Title));
    // An unfilled series gets a transparent fill, so the pen's outline alone remains visible.
    scatter->setColor(Look.Filled ? ColorOf(Look.Fill) : QColor(Qt::transparent));
    QPen pen = scatter->pen();
    pen.setColor(ColorOf(Look.Border));
    pen.setWidthF(2);
    scatter->setPen(pen);
    scatter->setMarkerShape(ShapeOf(Look.Style));
    scatter->setMarkerSize(Look.Size);
  }

  void SetPoints(int Series, const std::vector<TChartPoint> &Points) override {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(Points.size()));
    for (const TChartPoint &p : Points)
      points.append(QPointF(p.X, p.Y));
    // Replacing the points in one call updates the series once, not once for each point.
    series_.at(static_cast<std::size_t>(Series))->replace(points);
  }

  void SetAxisTitle(ChartAxis Axis, const String &Title) override {
    AxisOf(Axis)->setTitleText(QString::fromStdString(Title));
  }

  void SetAxisRange(ChartAxis Axis, double Low, double High) override {
    QValueAxis *axis = AxisOf(Axis);
    // The range is set first because applyNiceNumbers works from the current one, and may change
    // both ends and the number of ticks.
    axis->setRange(Low, High);
    axis->applyNiceNumbers();
  }

  void Position(int Series, TChartPoint Value, int &X, int &Y) override {
    // The value goes from the axes' scale to the chart item, then to the scene, to the viewport
    // and at last to the whole widget. The last step adds the offset of the viewport within the
    // view's frame.
    const QPointF inChart =
        chart()->mapToPosition(QPointF(Value.X, Value.Y), series_.at(static_cast<std::size_t>(Series)));
    const QPoint at = viewport()->mapTo(this, mapFromScene(chart()->mapToScene(inChart)));
    X = at.x();
    Y = at.y();
  }

  std::string Picture(TChartImage Format) override {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (Format == ciPng) {
      // Takes the widget's pixels, so the PNG has the size of the control on the screen.
      grab().toImage().save(&buffer, "PNG");
    } else {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      svg.setSize(size());
      // The view box equals the size, so one unit of the SVG is one pixel of the widget.
      svg.setViewBox(QRect(QPoint(0, 0), size()));
      svg.setTitle(windowTitle());
      QPainter painter(&svg);
      render(&painter);
      // The generator writes its document when painting ends, so this must come before the bytes
      // are read.
      painter.end();
    }
    return bytes.toStdString();
  }

protected:
  void mousePressEvent(QMouseEvent *event) override {
    // Another button stores a place far off, so that a release cannot pair with an earlier left
    // press and pass for a click.
    pressedAt_ = event->button() == Qt::LeftButton ? event->pos() : QPoint(-1000, -1000);
    QChartView::mousePressEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent *event) override {
    QChartView::mouseReleaseEvent(event);
    // The distance is across plus down: a move of 3 and 1 makes 4 and is still a click, while 3
    // and 2 makes 5 and is not.
    if (event->button() != Qt::LeftButton ||
        (event->pos() - pressedAt_).manhattanLength() > ClickSlack || events_ == nullptr)
      return;
    // Mouse events arrive in the viewport's coordinates, but the chart compares them with those
    // from Position, which are the widget's.
    const QPoint at = viewport()->mapTo(this, event->pos());
    events_->Clicked(at.x(), at.y());
  }

  void contextMenuEvent(QContextMenuEvent *event) override {
    if (events_ != nullptr)
      events_->MenuAsked(event->globalPos().x(), event->globalPos().y());
  }

private:
  QValueAxis *AxisOf(ChartAxis axis) const { return axis == ChartAxis::Bottom ? bottom_ : left_; }

  QValueAxis *bottom_ = new QValueAxis;
  QValueAxis *left_ = new QValueAxis;
  std::vector<QScatterSeries *> series_; // the chart owns them
  ChartDrawingEvents *events_ = nullptr;
  QPoint pressedAt_{-1000, -1000};
};

} // namespace

// extern "C" keeps the name unmangled and the default visibility keeps it exported, so that dlsym
// finds it by the text in ChartDrawingEntry. The caller receives the new drawing and must give its
// widget an owner.
extern "C" __attribute__((visibility("default"))) ChartDrawing *PLASTEDIT_CHART_DRAWING_ENTRY() {
  return new QtChartDrawing;
}

/*
 * Reads, sets and measures the grid's column widths through the table view's two headers, and
 * reports the user's own resizing. Grid column 0 is the vertical header; column n is section n - 1
 * of the horizontal one. The event filter and the resize signal share two flags, so that a drag
 * raising many signals ends in one OnColWidthsChanged.
 */
#include "GridColumns.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>

#include "Forms.h"

TStringGrid::ColumnSizer::ColumnSizer(TStringGrid *grid, QTableWidget *view)
    : QObject(view), grid_(grid), view_(view), header_(view->horizontalHeader()) {
  // Mouse events of a header arrive at its viewport, not at the header itself.
  header_->viewport()->installEventFilter(this);
  // Widths set from code raise this signal too; with no button down they are not counted.
  QObject::connect(header_, &QHeaderView::sectionResized, this, [this] {
    if (pressed_)
      changed_ = true;
  });
}

bool TStringGrid::ColumnSizer::eventFilter(QObject *, QEvent *event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
    pressed_ = true;
    break;
  case QEvent::MouseButtonRelease:
    // buttons() holds those still down, so releasing one of two does not end the gesture.
    if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
      pressed_ = false;
      // The flag is cleared before the handler runs, and also when none is set, so no change is
      // carried into the next gesture.
      if (std::exchange(changed_, false) && grid_->OnColWidthsChanged)
        Application->Guarded([this] { grid_->OnColWidthsChanged(grid_); });
    }
    break;
  default:
    break;
  }
  // The header still gets the event and does the resizing itself.
  return false;
}

int TStringGrid::ColumnSizer::Width(int col) const {
  if (col == 0)
    return view_->verticalHeader()->width();
  if (col < 0 || col > view_->columnCount())
    return 0;
  return header_->sectionSize(col - 1);
}

// Columns out of range are ignored.
void TStringGrid::ColumnSizer::SetWidth(int col, int width) {
  if (col == 0)
    view_->verticalHeader()->setFixedWidth(std::max(width, 0));
  else if (col > 0 && col <= view_->columnCount())
    header_->resizeSection(col - 1, std::max(width, header_->minimumSectionSize()));
}

// Column 0 gives 0 here, unlike in Width; a column without a header item gives the two margins
// alone.
int TStringGrid::ColumnSizer::HeaderWidth(int col) const {
  if (col < 1 || col > view_->columnCount())
    return 0;
  const QTableWidgetItem *item = view_->horizontalHeaderItem(col - 1);
  const QString text = item != nullptr ? item->text() : QString();
  // The header draws its text between a margin on either side, and cuts
  // what does not fit there.
  QStyleOptionHeader option;
  option.initFrom(header_);
  option.section = col - 1;
  option.text = text;
  const int margin = header_->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header_);
  // The text's own width is fractional; a pixel less than it cuts it.
  const qreal advance = QFontMetricsF(header_->font(), header_).horizontalAdvance(text);
  // An advance of 40.2 with a margin of 4 gives 41 + 8 = 49.
  return static_cast<int>(std::ceil(advance)) + 2 * margin;
}

int TStringGrid::ColWidth(int col) const { return sizer_->Width(col); }

int TStringGrid::HeaderWidth(int ACol) const { return sizer_->HeaderWidth(ACol); }

void TStringGrid::SetColWidth(int col, int width) { sizer_->SetWidth(col, width); }

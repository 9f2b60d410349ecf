#include "GridColumns.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

#include "Forms.h"

TStringGrid::ColumnSizer::ColumnSizer(TStringGrid *grid, QTableWidget *view)
    : QObject(view), grid_(grid), view_(view), header_(view->horizontalHeader()) {
  header_->viewport()->installEventFilter(this);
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
    if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton) {
      pressed_ = false;
      if (std::exchange(changed_, false) && grid_->OnColWidthsChanged)
        Application->Guarded([this] { grid_->OnColWidthsChanged(grid_); });
    }
    break;
  default:
    break;
  }
  return false;
}

int TStringGrid::ColumnSizer::Width(int col) const {
  if (col == 0)
    return view_->verticalHeader()->width();
  if (col < 0 || col > view_->columnCount())
    return 0;
  return header_->sectionSize(col - 1);
}

void TStringGrid::ColumnSizer::SetWidth(int col, int width) {
  if (col == 0)
    view_->verticalHeader()->setFixedWidth(std::max(width, 0));
  else if (col > 0 && col <= view_->columnCount())
    header_->resizeSection(col - 1, std::max(width, header_->minimumSectionSize()));
}

int TStringGrid::ColWidth(int col) const { return sizer_->Width(col); }

void TStringGrid::SetColWidth(int col, int width) { sizer_->SetWidth(col, width); }

// The string grid's column widths: set in code, or changed by the user with
// the mouse. A double click on a border is the table view's own fit to the
// widest of the header and all the cells; it counts as the user's change.
#pragma once

#include <QObject>

#include "Grids.h"

class QHeaderView;
class QTableWidget;

// Watches the grid's header and tells the grid once per gesture of the user
// (a drag of a border, a double click on one) that widths changed.
class TStringGrid::ColumnSizer : public QObject {
public:
  ColumnSizer(TStringGrid *grid, QTableWidget *view);

  // Returns the width of grid column col; 0 is the fixed column.
  int Width(int col) const;
  // Sets the width of grid column col, no narrower than the header allows.
  void SetWidth(int col, int width);
  // Returns the width that shows the header of grid column col whole.
  int HeaderWidth(int col) const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TStringGrid *grid_;
  QTableWidget *view_;
  QHeaderView *header_;
  bool pressed_ = false; // a mouse button is down on the header
  bool changed_ = false; // a width changed while it was
};

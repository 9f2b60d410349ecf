// Typing and clicking through real Qt events, for the window tests.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QString>
#include <QTableView>
#include <QToolTip>
#include <QTest>

#include "Forms.h"
#include "Grids.h"

// Types each character as a key press carrying its text, as a keyboard does.
inline void TypeText(QWidget *widget, const QString &text) {
  for (QChar c : text) {
    const auto key = static_cast<Qt::Key>(c.toUpper().unicode());
    QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
  }
}

// Returns the grid's open cell editor, or null.
inline QLineEdit *CellEditor(TStringGrid *grid) {
  auto *view = static_cast<QAbstractItemView *>(grid->Native());
  auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  if (focused != nullptr && view->viewport()->isAncestorOf(focused))
    return focused;
  for (QLineEdit *edit : view->viewport()->findChildren<QLineEdit *>())
    if (edit->isVisible())
      return edit;
  return nullptr;
}

// Scrolls grid cell (col, row) into view, as a person does to see it, clicks
// it and waits for its editor to open.
inline QLineEdit *ClickCell(TStringGrid *grid, int col, int row) {
  auto *view = static_cast<QAbstractItemView *>(grid->Native());
  const QModelIndex index = view->model()->index(row - 1, col - 1);
  view->scrollTo(index);
  Application->ProcessMessages();
  QRect rect = view->visualRect(index);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
  Application->ProcessMessages();
  return CellEditor(grid);
}

// Clicks a cell, selects its text and types over it.
inline void TypeIntoCell(TStringGrid *grid, int col, int row, const QString &text) {
  QLineEdit *editor = ClickCell(grid, col, row);
  if (editor == nullptr) {
    ADD_FAILURE() << "no editor opened on cell " << col << "," << row;
    return;
  }
  editor->selectAll();
  QTest::keyClick(editor, Qt::Key_Backspace);
  TypeText(editor, text);
}

// Rests the pointer at pos of widget until the popup hint comes; returns its
// text, or an empty one when none shows.
inline std::string PopupHintAt(QWidget *widget, QPoint pos) {
  QToolTip::hideText();
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
  QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
  QApplication::sendEvent(widget, &event);
  return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

// Sends one mouse event to widget at pos, with buttons held after it.
inline void SendMouse(QWidget *widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Returns where the right border of grid column col lies in its header.
inline QPoint HeaderBorder(TStringGrid *grid, int col) {
  QHeaderView *header = static_cast<QTableView *>(grid->Native())->horizontalHeader();
  return {header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) - 1,
          header->height() / 2};
}

// Drags the right border of grid column col by dx pixels, in steps as a hand does.
inline void DragHeaderBorder(TStringGrid *grid, int col, int dx) {
  QWidget *viewport = static_cast<QTableView *>(grid->Native())->horizontalHeader()->viewport();
  const QPoint from = HeaderBorder(grid, col);
  SendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  for (int step = 1; step <= 4; ++step)
    SendMouse(viewport, QEvent::MouseMove, from + QPoint(dx * step / 4, 0), Qt::NoButton,
              Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::LeftButton,
            Qt::NoButton);
  Application->ProcessMessages();
}

// Double-clicks the right border of grid column col, as the window system
// delivers it: press, release, press, double click, release.
inline void DoubleClickHeaderBorder(TStringGrid *grid, int col) {
  QWidget *viewport = static_cast<QTableView *>(grid->Native())->horizontalHeader()->viewport();
  const QPoint at = HeaderBorder(grid, col);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease})
    SendMouse(viewport, type, at, Qt::LeftButton,
              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton);
  Application->ProcessMessages();
}

// Opening a widget's context menu as the right button does, for the tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Opens the widget's context menu, hands it to look while it is open, and
// closes it.
template <class F> void WithContextMenu(QWidget *widget, F look) {
  QTimer::singleShot(0, [look] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    look(menu);
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, widget->rect().center(),
                          widget->mapToGlobal(widget->rect().center()));
  const QPointer<QWidget> window = widget->window();
  QApplication::sendEvent(widget, &event);
  // The menu took the window's activation; the keyboard comes back with it.
  if (window && window->isVisible() && !window->isActiveWindow()) {
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  }
}

// Opens the context menu and chooses one of its commands, by object name;
// returns whether it was there and enabled.
inline bool ChooseFromContextMenu(QWidget *widget, const char *command) {
  bool chosen = false;
  WithContextMenu(widget, [&chosen, command](QMenu *menu) {
    for (QAction *action : menu->actions())
      if (action->objectName() == command && action->isEnabled()) {
        action->trigger();
        chosen = true;
      }
  });
  return chosen;
}

// Returns each named command of the context menu with whether it is enabled.
inline std::map<std::string, bool> ContextMenuCommands(QWidget *widget) {
  std::map<std::string, bool> commands;
  WithContextMenu(widget, [&commands](QMenu *menu) {
    for (QAction *action : menu->actions())
      if (!action->objectName().isEmpty())
        commands[action->objectName().toStdString()] = action->isEnabled();
  });
  return commands;
}

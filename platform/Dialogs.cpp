#include "Dialogs.h"

#include <cstdlib>

#include <QApplication>
#include <QFileDialog>

bool SelectDirectory(const String &Caption, String &Directory) {
  const QString chosen = QFileDialog::getExistingDirectory(
      QApplication::activeWindow(), QString::fromStdString(Caption),
      QString::fromStdString(Directory), QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty())
    return false;
  Directory = chosen.toStdString();
  return true;
}

bool DisplayAvailable() {
  for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char *value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return true;
  }
  return false;
}

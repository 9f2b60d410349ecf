#include "Settings.h"

#include <QSettings>

namespace {
QSettings Store() {
  return QSettings(QSettings::NativeFormat, QSettings::UserScope, "plastedit", "plastedit");
}
} // namespace

String ReadSetting(const String &Key) {
  return Store().value(QString::fromStdString(Key)).toString().toStdString();
}

void WriteSetting(const String &Key, const String &Text) {
  Store().setValue(QString::fromStdString(Key), QString::fromStdString(Text));
}

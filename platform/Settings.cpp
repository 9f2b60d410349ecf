/*
 * Keeps values under keys in one INI file, which each call opens through a QSettings object of its
 * own. A missing key reads as an empty text or list. The writers that return bool flush at once to
 * learn the outcome, while WriteSetting leaves that to the destructor and reports nothing.
 */
#include "Settings.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {

// The settings file is named here rather than left to QSettings, which works
// its directory out once per process: tests move it with XDG_CONFIG_HOME.
QString FileName() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         "/plastedit/plastedit.conf";
}

} // namespace

String SettingsFileName() { return FileName().toStdString(); }

std::vector<int> ReadColWidths(const String &key) {
  const QSettings settings(FileName(), QSettings::IniFormat);
  const QStringList entries = settings.value(QString::fromStdString(key)).toStringList();
  std::vector<int> widths;
  // Such a value arrives as a list of one blank text, which the loop would turn into a single
  // width of 0.
  if (entries.size() == 1 && entries[0].trimmed().isEmpty())
    return widths; // the key without a value
  for (const QString &entry : entries) {
    bool ok = false;
    const int width = entry.trimmed().toInt(&ok);
    // An unreadable entry becomes 0 instead of being skipped, so that later widths keep their
    // index: "80, x, 60" gives 80, 0, 60.
    widths.push_back(ok ? width : 0);
  }
  return widths;
}

bool WriteColWidths(const String &key, const std::vector<int> &widths) {
  QSettings settings(FileName(), QSettings::IniFormat);
  QStringList entries;
  for (int width : widths)
    entries << QString::number(width);
  settings.setValue(QString::fromStdString(key), entries);
  // The write happens here; before it, status could not tell of a file that can't be written.
  settings.sync();
  return settings.status() == QSettings::NoError;
}

String ReadSetting(const String &Key) {
  const QSettings settings(FileName(), QSettings::IniFormat);
  return settings.value(QString::fromStdString(Key)).toString().toStdString();
}

void WriteSetting(const String &Key, const String &Text) {
  QSettings settings(FileName(), QSettings::IniFormat);
  settings.setValue(QString::fromStdString(Key), QString::fromStdString(Text));
}

String ReadBinarySetting(const String &Key) {
  const QSettings settings(FileName(), QSettings::IniFormat);
  return settings.value(QString::fromStdString(Key)).toByteArray().toStdString();
}

bool WriteBinarySetting(const String &Key, const String &Bytes) {
  QSettings settings(FileName(), QSettings::IniFormat);
  // A byte array, not a QString, so that null bytes and invalid UTF-8 come back unchanged.
  settings.setValue(QString::fromStdString(Key), QByteArray::fromStdString(Bytes));
  settings.sync();
  return settings.status() == QSettings::NoError;
}

void KeepToolkitSettingsWithOurs() {
  // setPath doesn't affect QSettings objects that already exist, so this has to run before the
  // toolkit makes its own.
  const QString directory = QFileInfo(FileName()).path();
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, directory);
}

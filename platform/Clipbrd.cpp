/*
 * Gives the program the system clipboard through Qt, converting UTF-8 strings to and from QString
 * on each call and keeping no copy of the text.
 */
#include "Clipbrd.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

TClipboard::TClipboard()
    : AsText([] { return QGuiApplication::clipboard()->text().toStdString(); },
             [](const String &v) { QGuiApplication::clipboard()->setText(QString::fromStdString(v)); }) {}

void TClipboard::SetTextAndHtml(const String &text, const String &html) {
  auto *data = new QMimeData;
  data->setText(QString::fromStdString(text));
  data->setHtml(QString::fromStdString(html));
  // The clipboard takes ownership of data here.
  QGuiApplication::clipboard()->setMimeData(data);
}

TClipboard *Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

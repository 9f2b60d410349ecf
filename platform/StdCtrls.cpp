/*
 * Wraps Qt's push button, label and combo box as controls whose properties read and write the
 * widget itself, so no copy of a caption, an item list or an index is kept here. Each constructor
 * creates its widget, hands it to TControl and builds accessors that cast Native() back to the
 * widget's class. What the user does arrives as a Qt signal and runs the handler inside
 * Application->Guarded; a click and a shortcut both end in TButton::Click. Texts cross between
 * String and QString as UTF-8 through Q and S.
 */
#include "StdCtrls.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

#include "Forms.h"

namespace {
QString Q(const String &text) { return QString::fromStdString(text); }
String S(const QString &text) { return text.toStdString(); }

class PushButton : public QPushButton {
public:
  bool ignoreDoubleClick_ = false;

protected:
  void keyPressEvent(QKeyEvent *event) override {
    // QPushButton answers Enter only as a default or auto-default button, and TButton turns both
    // off, so Enter is made a click here. The event goes no further.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      animateClick();
      return;
    }
    QPushButton::keyPressEvent(event);
  }

  // The press's own time counts, not when it is handled, so that a click
  // queued behind a slow command is still a click of its own.
  void mousePressEvent(QMouseEvent *event) override {
    const quint64 last = lastPress_;
    lastPress_ = event->timestamp();
    // The first press is let through because last is still 0. A swallowed press moves lastPress_
    // too: with an interval of 400 ms and presses at 1000, 1300 and 1600, both later ones are
    // dropped, each being 300 ms after the one before.
    swallow_ = ignoreDoubleClick_ && last != 0 &&
               event->timestamp() - last < static_cast<quint64>(QApplication::doubleClickInterval());
    if (swallow_) {
      event->accept();
      return;
    }
    QPushButton::mousePressEvent(event);
  }
  // Qt reports the second press of a quick pair as a double click, so it has to pass the same time
  // test as a plain press.
  void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // QPushButton never saw the swallowed press, so its release is kept from it as well.
    if (swallow_) {
      swallow_ = false;
      event->accept();
      return;
    }
    QPushButton::mouseReleaseEvent(event);
  }

private:
  quint64 lastPress_ = 0;
  bool swallow_ = false;
};
} // namespace

TButton::TButton(TComponent *AOwner)
    : TControl(AOwner, new PushButton),
      Caption([this] { return S(static_cast<QPushButton *>(Native())->text()); },
              [this](const String &v) { static_cast<QPushButton *>(Native())->setText(Q(v)); }),
      ShortCut(
          [this] {
            auto *shortcut = static_cast<QShortcut *>(shortCut_);
            return shortcut ? S(shortcut->key().toString()) : String();
          },
          [this](const String &v) {
            // The old key stops working before the new one is made. With an empty text shortCut_
            // stays null, and the getter then returns an empty text.
            delete shortCut_;
            shortCut_ = nullptr;
            if (v.empty())
              return;
            // The button's widget is the parent and owns the shortcut, which therefore goes when
            // the widget goes.
            auto *shortcut = new QShortcut(QKeySequence(Q(v)), Native());
            shortcut->setContext(Qt::WindowShortcut);
            // One press, one command, as with a click: a key held down does
            // not delete record after record.
            shortcut->setAutoRepeat(false);
            QObject::connect(shortcut, &QShortcut::activated, [this] {
              Application->Guarded([this] { Click(); });
            });
            shortCut_ = shortcut;
          }),
      IgnoreDoubleClick([this] { return static_cast<PushButton *>(Native())->ignoreDoubleClick_; },
                        [this](const bool &v) {
                          static_cast<PushButton *>(Native())->ignoreDoubleClick_ = v;
                        }) {
  auto *button = static_cast<QPushButton *>(Native());
  // An auto-default button in a dialog would also be pressed by Enter typed in another field.
  button->setAutoDefault(false);
  button->setDefault(false);
  QObject::connect(button, &QPushButton::clicked, [this] {
    Application->Guarded([this] { Click(); });
  });
}

void TButton::Click() {
  if (OnClick)
    OnClick(this);
}

TLabel::TLabel(TComponent *AOwner)
    : TControl(AOwner, new QLabel),
      Caption([this] { return S(static_cast<QLabel *>(Native())->text()); },
              [this](const String &v) { static_cast<QLabel *>(Native())->setText(Q(v)); }) {
  // Without this Qt guesses the format, and a caption that looks like markup would be rendered
  // instead of shown as written.
  static_cast<QLabel *>(Native())->setTextFormat(Qt::PlainText);
}

TComboBox::TComboBox(TComponent *AOwner)
    : TControl(AOwner, new QComboBox),
      Items(
          [this] {
            auto *box = static_cast<QComboBox *>(Native());
            std::vector<String> items;
            for (int i = 0; i < box->count(); ++i)
              items.push_back(S(box->itemText(i)));
            return items;
          },
          [this](const std::vector<String> &v) {
            auto *box = static_cast<QComboBox *>(Native());
            // Clearing and refilling move the current index; the box emits no signal for it while
            // blocked.
            const QSignalBlocker quiet(box);
            box->clear();
            for (const String &item : v)
              box->addItem(Q(item));
          }),
      ItemIndex([this] { return static_cast<QComboBox *>(Native())->currentIndex(); },
                [this](const int &v) {
                  auto *box = static_cast<QComboBox *>(Native());
                  const QSignalBlocker quiet(box);
                  box->setCurrentIndex(v);
                }) {
  auto *box = static_cast<QComboBox *>(Native());
  box->setMaxVisibleItems(16);
  // Qt emits activated for the user's choice alone, also when the same text is chosen again, so
  // setting ItemIndex does not reach OnChange.
  QObject::connect(box, &QComboBox::activated, [this] {
    if (OnChange)
      Application->Guarded([this] { OnChange(this); });
  });
}

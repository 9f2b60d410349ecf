/*
 * Shows a line of text in a Qt status bar whose one label stretches over the full width;
 * SimpleText reads and writes that label directly.
 */
#include "ComCtrls.h"

#include <QLabel>
#include <QStatusBar>

class TStatusBar::Bar : public QStatusBar {
public:
  Bar() : label_(new QLabel) { addWidget(label_, 1); }
  QLabel *label_;
};

TStatusBar::TStatusBar(TComponent *AOwner)
    : TControl(AOwner, new Bar),
      SimplePanel([this] { return simplePanel_; },
                  [this](const bool &v) {
                    // Kept apart from the label, whose isVisible() is also false while the window
                    // is hidden.
                    simplePanel_ = v;
                    bar_->label_->setVisible(v);
                  }),
      SimpleText([this] { return bar_->label_->text().toStdString(); },
                 [this](const String &v) { bar_->label_->setText(QString::fromStdString(v)); }),
      SizeGrip([this] { return bar_->isSizeGripEnabled(); },
               [this](const bool &v) { bar_->setSizeGripEnabled(v); }),
      bar_(static_cast<Bar *>(Native())) {
  // Place then ignores the anchors.
  alignBottom_ = true;
  bar_->setFocusPolicy(Qt::NoFocus);
}

/*
 * Shows one HTML page in a text browser that is built on first use and then kept. Texts set before
 * that wait in the caption and page strings until Native copies them into the new widget; later
 * writes go to the string and the widget both. A clicked link comes back through ShowAt, so it is
 * recorded as the last anchor just like one asked for by code.
 */
#include "HelpWindow.h"

#include "Dialogs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

#include "Forms.h"

namespace {
QString Q(const String &text) { return QString::fromStdString(text); }

// The window of the form that owns the help, which it stays in front of.
QWidget *WindowOf(TComponent *owner) {
  // A null owner, or one that is not a form, gives null, and the browser then has no parent
  // window.
  auto *form = dynamic_cast<TForm *>(owner);
  return form != nullptr ? form->Native() : nullptr;
}
} // namespace

// A browser that follows only the page's own anchors and loads no resource.
class THelpWindow::Browser : public QTextBrowser {
public:
  Browser(THelpWindow *owner, QWidget *parent) : QTextBrowser(parent), owner_(owner) {
    // Without this flag a widget with a parent would be drawn inside it.
    setWindowFlag(Qt::Window);
    setOpenExternalLinks(false);
    // The browser then doesn't navigate by itself but still emits anchorClicked, where the handler
    // decides: "#name" passes, "other.html#name" is dropped for its path.
    setOpenLinks(false);
    setReadOnly(true);
    resize(640, 560);
    QObject::connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
      if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment())
        owner_->ShowAt(url.fragment().toStdString());
    });
  }

  QVariant loadResource(int, const QUrl &) override { return {}; }

protected:
  void keyPressEvent(QKeyEvent *event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      close();
      return;
    }
    QTextBrowser::keyPressEvent(event);
  }

  void closeEvent(QCloseEvent *event) override {
    HandKeyboardBack(this);
    QTextBrowser::closeEvent(event);
  }

private:
  THelpWindow *owner_;
};

THelpWindow::THelpWindow(TComponent *AOwner)
    : TComponent(AOwner),
      Caption([this] { return caption_; },
              [this](const String &v) {
                caption_ = v;
                if (browser_ != nullptr)
                  browser_->setWindowTitle(Q(v));
              }),
      Page([this] { return page_; },
           [this](const String &v) {
             page_ = v;
             if (browser_ != nullptr)
               browser_->setHtml(Q(v));
           }),
      parent_(WindowOf(AOwner)) {}

THelpWindow::~THelpWindow() { delete browser_; }

QWidget *THelpWindow::Native() {
  if (browser_ == nullptr) {
    browser_ = new Browser(this, parent_);
    browser_->setWindowTitle(Q(caption_));
    browser_->setHtml(Q(page_));
  }
  return browser_;
}

void THelpWindow::ShowAt(const String &anchor) {
  Native();
  if (browser_->isVisible())
    browser_->raise(); // a window just shown is in front already
  browser_->show();
  browser_->activateWindow();
  anchor_ = anchor;
  // scrollToAnchor does nothing for a name the page lacks, so without this step the window would
  // stay where the last call left it.
  browser_->verticalScrollBar()->setValue(0);
  browser_->scrollToAnchor(Q(anchor));
}

void THelpWindow::Close() {
  // Closing only hides the widget, so its pointer stays good for the next ShowAt.
  if (browser_ != nullptr)
    browser_->close();
}

bool THelpWindow::Visible() const { return browser_ != nullptr && browser_->isVisible(); }

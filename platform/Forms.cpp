#include "Forms.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QFont>
#include <QHelpEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>

#include "AppEvnts.h"

TApplication *Application = nullptr;
int ExitCode = 0;

namespace {

TApplication TheApplication;

QString Q(const String &text) { return QString::fromStdString(text); }
String S(const QString &text) { return text.toStdString(); }

} // namespace

class TForm::Window : public QWidget {
public:
  explicit Window(TForm *form) : form_(form) {}

  // Centres the window, frame included, on the available desktop, and makes
  // it smaller where it does not fit there.
  void PlaceOnDesktop() {
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
      return;
    const QRect desktop = screen->availableGeometry();
    const QRect frame = frameGeometry(), client = geometry();
    const QSize margins(frame.width() - client.width(), frame.height() - client.height());
    const QSize fits = size().boundedTo(desktop.size() - margins);
    if (fits != size())
      resize(fits);
    const QSize outer = fits + margins;
    // move() places the frame's corner.
    move(desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2),
         desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2));
    placeWhenFramed_ = margins.isNull();
  }

protected:
  bool event(QEvent *event) override {
    if (placeWhenFramed_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        frameGeometry() != geometry())
      PlaceOnDesktop();
    return QWidget::event(event);
  }

  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    form_->LayOut();
  }
  void closeEvent(QCloseEvent *event) override {
    event->accept();
    if (Application->MainForm() == form_)
      Application->Terminate();
    else
      HandKeyboardBack(this);
  }

private:
  TForm *form_;
  bool placeWhenFramed_ = false;
};

TForm::TForm(TComponent *AOwner)
    : TComponent(AOwner),
      Caption([this] { return S(window_->windowTitle()); },
              [this](const String &v) { window_->setWindowTitle(Q(v)); }),
      ClientWidth([this] { return window_->width(); },
                  [this](const int &v) { window_->resize(v, window_->height()); }),
      ClientHeight([this] { return window_->height(); },
                   [this](const int &v) { window_->resize(window_->width(), v); }),
      MaxClientWidth([this] { return window_->maximumWidth(); },
                     [this](const int &v) { window_->setMaximumWidth(v); }),
      MaxClientHeight([this] { return window_->maximumHeight(); },
                      [this](const int &v) { window_->setMaximumHeight(v); }),
      Position([this] { return position_; }, [this](const TPosition &v) { position_ = v; }),
      FontName([this] { return S(window_->font().family()); },
               [this](const String &v) {
                 QFont font = window_->font();
                 font.setFamily(Q(v));
                 window_->setFont(font);
               }),
      FontSize([this] { return window_->font().pointSize(); },
               [this](const int &v) {
                 QFont font = window_->font();
                 font.setPointSize(v);
                 window_->setFont(font);
               }),
      window_(new Window(this)) {
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
  if (auto *owner = dynamic_cast<TForm *>(AOwner))
    window_->setParent(owner->Native(), Qt::Window);
  auto *help = new QShortcut(QKeySequence(Qt::Key_F1), window_);
  QObject::connect(help, &QShortcut::activated, window_, [this] {
    if (OnHelp)
      Application->Guarded([this] { OnHelp(this); });
  });
}

TForm::~TForm() {
  DestroyComponents();
  delete window_;
}

QWidget *TForm::Native() const { return window_; }

bool TForm::Visible() const { return window_->isVisible(); }

void TForm::AddControl(TControl *control) { controls_.push_back(control); }

void TForm::RemoveControl(TControl *control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void TForm::LayOut() {
  for (TControl *control : controls_)
    control->Place(window_->width(), window_->height());
}

std::vector<TControl *> TForm::TabChain() const {
  std::vector<TControl *> chain;
  for (TControl *control : controls_)
    if (control->tabOrder_ >= 0)
      chain.push_back(control);
  std::stable_sort(chain.begin(), chain.end(),
                   [](TControl *a, TControl *b) { return a->tabOrder_ < b->tabOrder_; });
  return chain;
}

void TForm::ChainTabOrder() {
  const std::vector<TControl *> chain = TabChain();
  for (std::size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1]->Native(), chain[i]->Native());
}

TControl *TForm::FirstInTabOrder() const {
  const std::vector<TControl *> chain = TabChain();
  return chain.empty() ? nullptr : chain.front();
}

void TForm::Show() {
  if (window_->isVisible())
    return;
  Application->Guarded([this] {
    if (OnShow)
      OnShow(this);
  });
  if (Application->Terminated())
    return;
  if (position_ == poDesktopCenter)
    window_->PlaceOnDesktop(); // again once the window manager's frame is known
  ChainTabOrder();
  window_->show();
  // A window of its own starting: it takes the keyboard, also where no
  // window manager hands it over.
  window_->activateWindow();
  if (TControl *first = FirstInTabOrder())
    first->SetFocus();
}

void TForm::Close() { window_->close(); }

void TForm::BringToFront() {
  window_->raise();
  window_->activateWindow();
}

// Watches the pointer for the application hint and shows the controls'
// popup hints.
class TApplication::HintTracker : public QObject {
public:
  explicit HintTracker(TApplication *app) : app_(app) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
      app_->ScheduleHintUpdate();
      break;
    case QEvent::MouseMove:
      // Within a control the part under the pointer, such as a grid's cell,
      // may have a hint of its own.
      if (watched->isWidgetType() && TControl::ControlOf(static_cast<QWidget *>(watched)))
        app_->ScheduleHintUpdate();
      break;
    case QEvent::ToolTip:
      if (auto *widget = qobject_cast<QWidget *>(watched)) {
        if (TControl *control = TControl::ControlOf(widget)) {
          const auto *help = static_cast<QHelpEvent *>(event);
          const QPoint at = widget->mapTo(control->Native(), help->pos());
          String part;
          TRect rect;
          if (control->PartHint(at.x(), at.y(), part, rect)) {
            const QPoint corner = widget->mapFrom(control->Native(), QPoint(rect.Left, rect.Top));
            QToolTip::showText(help->globalPos(), Q(part), widget,
                               QRect(corner.x(), corner.y(), rect.Right - rect.Left,
                                     rect.Bottom - rect.Top));
            return true;
          }
          String hint = control->Hint;
          if (control->ShowHint && !hint.empty())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), Q(hint), widget);
          else
            QToolTip::hideText();
          return true;
        }
      }
      break;
    default:
      break;
    }
    return false;
  }

private:
  TApplication *app_;
};

TApplication::TApplication() { Application = this; }

TApplication::~TApplication() {
  // The toolkit's own statics may be gone at exit; Run already freed the
  // forms, and the process ends here.
  for (auto &form : forms_)
    (void)form.release();
}

void TApplication::Initialize() {
  if (QApplication::instance() == nullptr) {
    static int argc = 1;
    static char name[] = "plastedit";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  QApplication::setQuitOnLastWindowClosed(false);
  ReadRegionalSettings();
  if (tracker_ == nullptr) {
    tracker_ = new HintTracker(this);
    qApp->installEventFilter(tracker_);
  }
  terminated_ = false;
}

void TApplication::AdoptForm(TForm *form) {
  forms_.emplace_back(form);
  if (mainForm_ == nullptr)
    mainForm_ = form;
}

void TApplication::Run() {
  if (mainForm_ != nullptr) {
    mainForm_->Show();
    if (!terminated_)
      QApplication::exec();
  }
  mainForm_ = nullptr;
  forms_.clear();
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

String TApplication::Title() const {
  return S(QFileInfo(QCoreApplication::applicationFilePath()).baseName());
}

void TApplication::SetMessageBoxHandler(TMessageBoxHandler handler) {
  handler_ = std::move(handler);
}

int TApplication::MessageBox(const String &Text, const String &Caption, unsigned Flags) {
  const TMessageBoxRequest request{Text, Caption, Flags};
  return handler_ ? handler_(request) : ShowMessageBox(request);
}

void TApplication::ShowException(const Exception &E) {
  MessageBox(ErrorBoxText(E.Message), Title(), MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const Exception &e) {
    ShowException(e);
  } catch (...) {
    ShowException(Exception(""));
  }
}

void TApplication::ProcessMessages() {
  for (int pass = 0; pass < 3; ++pass) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  if (hintUpdatePending_)
    UpdateHint();
}

void TApplication::ScheduleHintUpdate() {
  if (hintUpdatePending_ || tracker_ == nullptr)
    return;
  hintUpdatePending_ = true;
  QTimer::singleShot(0, tracker_, [this] {
    if (hintUpdatePending_)
      UpdateHint();
  });
}

void TApplication::UpdateHint() {
  hintUpdatePending_ = false;
  String hint;
  const QPoint cursor = QCursor::pos();
  for (QWidget *w = QApplication::widgetAt(cursor); w != nullptr; w = w->parentWidget()) {
    TControl *control = TControl::ControlOf(w);
    if (control == nullptr)
      break;
    const QPoint at = control->Native()->mapFromGlobal(cursor);
    TRect part;
    if (control->PartHint(at.x(), at.y(), hint, part))
      break;
    hint = control->Hint;
    if (!hint.empty())
      break;
    w = control->Native(); // go on from the control's parent
  }
  if (hint == hint_)
    return;
  hint_ = hint;
  for (TApplicationEvents *events : std::vector<TApplicationEvents *>(events_))
    if (events->OnHint)
      Guarded([events] { events->OnHint(events); });
}

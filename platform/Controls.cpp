#include "Controls.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QFont>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>

TApplication *Application = nullptr;
int ExitCode = 0;

namespace {

TApplication TheApplication;

const char *const ControlProperty = "plasteditControl";

QString Q(const String &text) { return QString::fromStdString(text); }
String S(const QString &text) { return text.toStdString(); }

TControl *ControlOf(QWidget *widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    QVariant v = widget->property(ControlProperty);
    if (v.isValid())
      return reinterpret_cast<TControl *>(v.value<quintptr>());
  }
  return nullptr;
}

} // namespace

String ErrorBoxText(const String &message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
    return message + ".";
  return message;
}

// --- components and controls ----------------------------------------------

TComponent::TComponent(TComponent *AOwner) {
  if (AOwner != nullptr)
    AOwner->owned_.push_back(this);
}

TComponent::~TComponent() { DestroyComponents(); }

void TComponent::DestroyComponents() {
  while (!owned_.empty()) {
    TComponent *last = owned_.back();
    owned_.pop_back();
    delete last;
  }
}

TControl::TControl(TComponent *AOwner, QWidget *widget)
    : TComponent(AOwner),
      Hint([this] { return hint_; },
           [this](const String &v) {
             hint_ = v;
             if (Application)
               Application->ScheduleHintUpdate();
           }),
      ShowHint([this] { return showHint_; }, [this](const bool &v) { showHint_ = v; }),
      TabOrder([this] { return tabOrder_; },
               [this](const int &v) {
                 tabOrder_ = v;
                 if (form_)
                   form_->ChainTabOrder();
               }),
      Anchors([this] { return anchors_; },
              [this](const TAnchors &v) {
                anchors_ = v;
                SetBounds(designLeft_, designTop_, designWidth_, designHeight_);
              }),
      widget_(widget), form_(dynamic_cast<TForm *>(AOwner)) {
  widget_->setProperty(ControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  if (form_ != nullptr) {
    widget_->setParent(form_->Native());
    form_->AddControl(this);
  }
}

TControl::~TControl() {
  if (form_ != nullptr)
    form_->RemoveControl(this);
  delete widget_;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  designLeft_ = ALeft;
  designTop_ = ATop;
  designWidth_ = AWidth;
  designHeight_ = AHeight;
  if (form_ != nullptr) {
    rightMargin_ = form_->ClientWidth - (ALeft + AWidth);
    bottomMargin_ = form_->ClientHeight - (ATop + AHeight);
    form_->LayOut();
  } else {
    widget_->setGeometry(ALeft, ATop, AWidth, AHeight);
  }
}

void TControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }

void TControl::FocusNeighbour(bool forward) {
  if (form_ == nullptr)
    return;
  const std::vector<TControl *> chain = form_->TabChain();
  const auto at = std::find(chain.begin(), chain.end(), this);
  if (at == chain.end() || chain.size() < 2)
    return;
  const auto index = static_cast<std::size_t>(at - chain.begin());
  const std::size_t next = forward ? (index + 1) % chain.size() : (index + chain.size() - 1) % chain.size();
  chain[next]->Native()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool TControl::Focused() const {
  QWidget *focus = QApplication::focusWidget();
  return focus != nullptr && (focus == widget_ || widget_->isAncestorOf(focus));
}

void TControl::Place(int clientWidth, int clientHeight) {
  if (alignBottom_) {
    widget_->setGeometry(0, clientHeight - designHeight_, clientWidth, designHeight_);
    return;
  }
  int x = designLeft_, w = designWidth_, y = designTop_, h = designHeight_;
  const bool left = anchors_.count(akLeft) != 0, right = anchors_.count(akRight) != 0;
  const bool top = anchors_.count(akTop) != 0, bottom = anchors_.count(akBottom) != 0;
  if (right && left)
    w = std::max(0, clientWidth - rightMargin_ - x);
  else if (right)
    x = clientWidth - rightMargin_ - w;
  if (bottom && top)
    h = std::max(0, clientHeight - bottomMargin_ - y);
  else if (bottom)
    y = clientHeight - bottomMargin_ - h;
  widget_->setGeometry(x, y, w, h);
}

// --- forms ----------------------------------------------------------------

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

// --- buttons --------------------------------------------------------------

namespace {
class PushButton : public QPushButton {
public:
  bool ignoreDoubleClick_ = false;

protected:
  void keyPressEvent(QKeyEvent *event) override {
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
    swallow_ = ignoreDoubleClick_ && last != 0 &&
               event->timestamp() - last < static_cast<quint64>(QApplication::doubleClickInterval());
    if (swallow_) {
      event->accept();
      return;
    }
    QPushButton::mousePressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent *event) override { mousePressEvent(event); }
  void mouseReleaseEvent(QMouseEvent *event) override {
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
            delete shortCut_;
            shortCut_ = nullptr;
            if (v.empty())
              return;
            auto *shortcut = new QShortcut(QKeySequence(Q(v)), Native());
            shortcut->setContext(Qt::WindowShortcut);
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

// --- status bar -----------------------------------------------------------

class TStatusBar::Bar : public QStatusBar {
public:
  Bar() : label_(new QLabel) { addWidget(label_, 1); }
  QLabel *label_;
};

TStatusBar::TStatusBar(TComponent *AOwner)
    : TControl(AOwner, new Bar),
      SimplePanel([this] { return simplePanel_; },
                  [this](const bool &v) {
                    simplePanel_ = v;
                    bar_->label_->setVisible(v);
                  }),
      SimpleText([this] { return S(bar_->label_->text()); },
                 [this](const String &v) { bar_->label_->setText(Q(v)); }),
      SizeGrip([this] { return bar_->isSizeGripEnabled(); },
               [this](const bool &v) { bar_->setSizeGripEnabled(v); }),
      bar_(static_cast<Bar *>(Native())) {
  alignBottom_ = true;
  bar_->setFocusPolicy(Qt::NoFocus);
}

// --- application events ---------------------------------------------------

TApplicationEvents::TApplicationEvents(TComponent *AOwner) : TComponent(AOwner) {
  Application->events_.push_back(this);
}

TApplicationEvents::~TApplicationEvents() {
  auto &events = Application->events_;
  events.erase(std::remove(events.begin(), events.end(), this), events.end());
}

// --- the application ------------------------------------------------------

namespace {
// A message box that hands the keyboard back to its window as it closes.
class Box : public QMessageBox {
public:
  Box(Icon icon, const QString &caption, const QString &text, QWidget *parent)
      : QMessageBox(icon, caption, text, QMessageBox::NoButton, parent) {
    connect(this, &QMessageBox::buttonClicked, this, [this] { HandBack(); });
  }

protected:
  bool event(QEvent *event) override {
    if (event->type() == QEvent::Close) {
      closedByUser_ = true; // by the window manager's close
      HandBack();
    }
    return QMessageBox::event(event);
  }
  // A key or a click reaching the box means the user closes it here: this
  // program has the user's attention.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
      closedByUser_ = true;
    return QMessageBox::eventFilter(watched, event);
  }

private:
  // Runs while the box still has the keyboard: once it is gone, the X server
  // refuses a focus request as old as the key that closed it.
  void HandBack() {
    if (closedByUser_ && !handedBack_ && parentWidget() != nullptr && parentWidget()->isVisible()) {
      handedBack_ = true;
      parentWidget()->activateWindow();
    }
  }
  bool closedByUser_ = false;
  bool handedBack_ = false;
};
} // namespace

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
    case QEvent::ToolTip:
      if (auto *widget = qobject_cast<QWidget *>(watched)) {
        if (TControl *control = ControlOf(widget)) {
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
  if (handler_)
    return handler_({Text, Caption, Flags});
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (Flags & 0xF0) {
  case MB_ICONSTOP:
    icon = QMessageBox::Critical;
    break;
  case MB_ICONQUESTION:
    icon = QMessageBox::Question;
    break;
  case MB_ICONWARNING:
    icon = QMessageBox::Warning;
    break;
  case MB_ICONINFORMATION:
    icon = QMessageBox::Information;
    break;
  default:
    break;
  }
  QWidget *parent = QApplication::activeWindow();
  if (parent == nullptr && mainForm_ != nullptr && mainForm_->Visible())
    parent = mainForm_->Native();
  Box box(icon, Q(Caption), Q(Text), parent);
  box.setTextFormat(Qt::PlainText); // a path or a cell may hold "<b>"
  // The answers in the program's language: no Qt translation is loaded.
  struct Answer {
    const char *Caption;
    QMessageBox::ButtonRole Role;
    int Id;
  };
  static const Answer ok{"ОК", QMessageBox::AcceptRole, IDOK},
      cancel{"Отмена", QMessageBox::RejectRole, IDCANCEL}, yes{"Да", QMessageBox::YesRole, IDYES},
      no{"Нет", QMessageBox::NoRole, IDNO};
  std::vector<Answer> answers;
  switch (Flags & 0x0F) {
  case MB_OKCANCEL:
    answers = {ok, cancel};
    break;
  case MB_YESNO:
    answers = {yes, no};
    break;
  default:
    answers = {ok};
    break;
  }
  std::vector<QPushButton *> buttons;
  for (const Answer &answer : answers)
    buttons.push_back(box.addButton(QString::fromUtf8(answer.Caption), answer.Role));
  box.setDefaultButton(buttons.front());
  box.setEscapeButton(buttons.back());
  qApp->installEventFilter(&box); // sees the keys and clicks of its buttons
  box.exec();
  qApp->removeEventFilter(&box);
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i])
      return answers[i].Id;
  return answers.back().Id;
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
  for (QWidget *w = QApplication::widgetAt(QCursor::pos()); w != nullptr; w = w->parentWidget()) {
    TControl *control = ControlOf(w);
    if (control == nullptr)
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

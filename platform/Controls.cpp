#include "Controls.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QFont>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolTip>

TApplication *Application = nullptr;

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

protected:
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

void TForm::ChainTabOrder() {
  std::vector<TControl *> chain;
  for (TControl *control : controls_)
    if (control->tabOrder_ >= 0)
      chain.push_back(control);
  std::stable_sort(chain.begin(), chain.end(),
                   [](TControl *a, TControl *b) { return a->tabOrder_ < b->tabOrder_; });
  for (std::size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1]->Native(), chain[i]->Native());
}

TControl *TForm::FirstInTabOrder() const {
  TControl *first = nullptr;
  for (TControl *control : controls_)
    if (control->tabOrder_ >= 0 && (first == nullptr || control->tabOrder_ < first->tabOrder_))
      first = control;
  return first;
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
  if (position_ == poDesktopCenter) {
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
      QRect desktop = screen->availableGeometry();
      window_->move(desktop.center() - QPoint(window_->width() / 2, window_->height() / 2));
    }
  }
  ChainTabOrder();
  window_->show();
  if (TControl *first = FirstInTabOrder())
    first->SetFocus();
}

void TForm::Close() { window_->close(); }

// --- buttons --------------------------------------------------------------

namespace {
class PushButton : public QPushButton {
protected:
  void keyPressEvent(QKeyEvent *event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      animateClick();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
};
} // namespace

TButton::TButton(TComponent *AOwner)
    : TControl(AOwner, new PushButton),
      Caption([this] { return S(static_cast<QPushButton *>(Native())->text()); },
              [this](const String &v) { static_cast<QPushButton *>(Native())->setText(Q(v)); }) {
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
  QMessageBox box(icon, Q(Caption), Q(Text), QMessageBox::Ok, parent);
  box.exec();
  return IDOK;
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

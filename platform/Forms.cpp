#include "Forms.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDataStream>
#include <QFileInfo>
#include <QFont>
#include <QHelpEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>

#include "AppEvnts.h"
#include "Settings.h"

TApplication *Application = nullptr;
int ExitCode = 0;

namespace {

TApplication TheApplication;

QString Q(const String &text) { return QString::fromStdString(text); }
String S(const QString &text) { return text.toStdString(); }

// Tells whether bytes kept by QWidget::saveGeometry hold both of its places,
// the frame's and the client's: the toolkit takes bytes cut short as a
// window of one pixel.
bool IsWholePlace(const QByteArray &geometry) {
  QDataStream stream(geometry);
  stream.setVersion(QDataStream::Qt_4_0); // as saveGeometry writes
  quint32 magic = 0;
  quint16 major = 0, minor = 0;
  QRect frame, normal;
  stream >> magic >> major >> minor >> frame >> normal;
  return stream.status() == QDataStream::Ok && frame.isValid() && normal.isValid();
}

} // namespace

class TForm::Window : public QWidget {
public:
  explicit Window(TForm *form) : form_(form) {}

  // Returns where the frame goes when the window opens centred on the
  // available desktop at its designed size, made smaller where that does
  // not fit there.
  QRect DesktopPlace() const {
    const QRect desktop = Desktop();
    if (desktop.isNull())
      return frameGeometry();
    const QSize outer = DesignFit(desktop.size()) + Margins();
    return QRect(QPoint(desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2),
                        desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2)),
                 outer);
  }

  void PlaceOnDesktop() {
    const QRect place = DesktopPlace();
    const QSize client = place.size() - Margins();
    if (client != size())
      resize(client);
    move(place.topLeft()); // move() places the frame's corner
    placeWhenFramed_ = Margins().isNull();
  }

  // Opens the window where and as large as geometry says, as
  // QWidget::saveGeometry kept it. Returns false for bytes that are none.
  bool RestorePlace(const QByteArray &geometry) {
    const QRect designed = this->geometry();
    if (!IsWholePlace(geometry) || !restoreGeometry(geometry)) {
      setGeometry(designed); // what a failed restore left half done
      setWindowState(Qt::WindowNoState);
      return false;
    }
    KeepInsideDesktop();
    keepInsideWhenFramed_ = Margins().isNull();
    return true;
  }

  // Tells whether the window is where and as large as it opens with nothing
  // kept, so that there is nothing to keep.
  bool AtDesignedPlace() const {
    return !isMaximized() && !isFullScreen() && frameGeometry() == DesktopPlace();
  }

  QSize design_; // the client size as designed, before the desktop shrinks it

protected:
  bool event(QEvent *event) override {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        frameGeometry() != geometry()) {
      if (placeWhenFramed_) {
        PlaceOnDesktop();
      } else if (keepInsideWhenFramed_) {
        keepInsideWhenFramed_ = false;
        KeepInsideDesktop(); // the frame too
      }
    }
    return QWidget::event(event);
  }

  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    form_->LayOut();
  }
  void closeEvent(QCloseEvent *event) override {
    bool canClose = true;
    if (form_->OnCloseQuery) {
      bool failed = true; // a handler that fails keeps the window and what it holds
      Application->Guarded([&] {
        form_->OnCloseQuery(form_, canClose);
        failed = false;
      });
      canClose = canClose && !failed;
    }
    if (!canClose) {
      event->ignore();
      return;
    }
    event->accept();
    form_->KeepGeometry();
    if (Application->MainForm() == form_)
      Application->Terminate();
    else
      HandKeyboardBack(this);
  }

private:
  // Returns the available desktop of the window's screen, or a null
  // rectangle without one.
  QRect Desktop() const {
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
  }

  QSize Margins() const {
    const QRect frame = frameGeometry(), client = geometry();
    return QSize(frame.width() - client.width(), frame.height() - client.height());
  }

  QSize DesignFit(QSize desktop) const { return design_.boundedTo(desktop - Margins()); }

  // A place kept on a larger desktop, or on a screen that is gone, is moved
  // and made smaller so that the whole frame is on this one.
  void KeepInsideDesktop() {
    const QRect desktop = Desktop();
    if (isMaximized() || isFullScreen() || desktop.isNull())
      return;
    const QSize margins = Margins();
    const QSize client = size().boundedTo(desktop.size() - margins);
    if (client != size())
      resize(client);
    QRect frame = frameGeometry();
    frame.setSize(client + margins);
    frame.moveLeft(std::min(frame.left(), desktop.right() + 1 - frame.width()));
    frame.moveTop(std::min(frame.top(), desktop.bottom() + 1 - frame.height()));
    frame.moveLeft(std::max(frame.left(), desktop.left()));
    frame.moveTop(std::max(frame.top(), desktop.top()));
    if (frame.topLeft() != frameGeometry().topLeft())
      move(frame.topLeft());
  }

  TForm *form_;
  bool placeWhenFramed_ = false;
  bool keepInsideWhenFramed_ = false;
};

TForm::TForm(TComponent *AOwner)
    : TComponent(AOwner),
      Caption([this] { return S(window_->windowTitle()); },
              [this](const String &v) { window_->setWindowTitle(Q(v)); }),
      Modified([this] { return window_->isWindowModified(); },
               [this](const bool &v) { window_->setWindowModified(v); }),
      ClientWidth([this] { return window_->width(); },
                  [this](const int &v) { window_->resize(v, window_->height()); }),
      ClientHeight([this] { return window_->height(); },
                   [this](const int &v) { window_->resize(window_->width(), v); }),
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
      GeometryKey([this] { return geometryKey_; }, [this](const String &v) { geometryKey_ = v; }),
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
  window_->design_ = window_->size();
  const bool restored =
      !geometryKey_.empty() &&
      window_->RestorePlace(QByteArray::fromStdString(ReadBinarySetting(geometryKey_)));
  if (!restored && position_ == poDesktopCenter)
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

void TForm::KeepGeometry() {
  if (geometryKey_.empty())
    return;
  // A window that the user left where it opens by design keeps nothing:
  // a start that changes nothing writes no settings.
  if (window_->AtDesignedPlace() && ReadBinarySetting(geometryKey_).empty())
    return;
  WriteBinarySetting(geometryKey_, window_->saveGeometry().toStdString());
}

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
  // Every text of the program is Russian, whatever the locale: so are the
  // toolkit's own, in its dialogs. Without the translation they stay English.
  static QPointer<QTranslator> toolkitTexts;
  if (toolkitTexts.isNull()) {
    toolkitTexts = new QTranslator(qApp);
    if (toolkitTexts->load(QStringLiteral("qtbase_ru"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(toolkitTexts);
  }
  KeepToolkitSettingsWithOurs();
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
  TMessageBoxRequest request;
  request.Text = Text;
  request.Caption = Caption;
  request.Flags = Flags;
  return MessageBox(request);
}

int TApplication::MessageBox(const TMessageBoxRequest &Request) {
  return handler_ ? handler_(Request) : ShowMessageBox(Request);
}

String CaptionLiteral(const String &text) {
  // Qt shows "[*][*]" as "[*]" and takes a lone "[*]" as the sign's place.
  String literal;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 3, "[*]") == 0) {
      literal += "[*][*]";
      at += 3;
    } else {
      literal += text[at++];
    }
  }
  return literal;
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

/*
 * Ties each control to a Qt widget and, when its owner is a form, to that form. SetBounds records
 * the designed place and the margins to the form's right and bottom edges; the form's LayOut then
 * has Place turn them into widget geometry, again on each resize.
 */
#include "Controls.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QVariant>
#include <QWidget>

#include "Forms.h"

namespace {
const char *const ControlProperty = "plasteditControl";
} // namespace

TControl *TControl::ControlOf(QWidget *widget) {
  for (; widget != nullptr; widget = widget->parentWidget()) {
    // Inner widgets of a compound control carry no such property, so the walk climbs to the
    // control's own widget.
    QVariant v = widget->property(ControlProperty);
    if (v.isValid())
      return reinterpret_cast<TControl *>(v.value<quintptr>());
  }
  return nullptr;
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
                // SetBounds measures the margins anew against the form's present client size.
                anchors_ = v;
                SetBounds(designLeft_, designTop_, designWidth_, designHeight_);
              }),
      widget_(widget), form_(dynamic_cast<TForm *>(AOwner)) {
  widget_->setProperty(ControlProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  if (form_ != nullptr) {
    widget_->setParent(form_->Native());
    // The order of adding decides between controls of equal TabOrder, as TabChain sorts stably.
    form_->AddControl(this);
  }
}

TControl::~TControl() {
  // The form forgets the control first, so that LayOut cannot reach a deleted widget.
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
    // For example, Left 10 and Width 100 on a form 400 wide give a right margin of 290.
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
  // A control with a negative TabOrder is not in the chain, so the focus stays where it is.
  if (at == chain.end() || chain.size() < 2)
    return;
  const auto index = static_cast<std::size_t>(at - chain.begin());
  // Adding size - 1 steps back without unsigned wrap: from 0 among 3 controls, (0 + 2) % 3 is 2.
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
  // With that margin of 290 and the form widened to 500, both anchors stretch the width to 200,
  // while akRight alone keeps 100 and moves x to 110.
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

bool TControl::PartHint(int, int, String &, TRect &) { return false; }

void TControl::PartHintsChanged() {
  if (Application)
    Application->ScheduleHintUpdate();
}

void AddMenuCommands(QMenu &Menu, const std::vector<TMenuCommand> &Commands, TObject *Sender) {
  if (!Commands.empty() && !Menu.isEmpty())
    Menu.addSeparator();
  for (const TMenuCommand &command : Commands) {
    QAction *action = Menu.addAction(QString::fromStdString(command.Caption));
    action->setShortcut(QKeySequence(QString::fromStdString(command.ShortCut)));
    // The lambda holds its own copy, as Commands may be gone when the action fires; Sender is a
    // bare pointer and must still be alive then.
    const TNotifyEvent onClick = command.OnClick;
    QObject::connect(action, &QAction::triggered, &Menu, [Sender, onClick] {
      if (onClick)
        Application->Guarded([Sender, onClick] { onClick(Sender); });
    });
  }
}

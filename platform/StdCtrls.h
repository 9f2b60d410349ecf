// The standard controls: the push button.
#pragma once

#include "Classes.h"
#include "Controls.h"
#include "Property.h"
#include "SysUtils.h"

class QObject;

// A push button. Space and Enter press it while it has the focus.
class TButton : public TControl {
public:
  explicit TButton(TComponent *AOwner);
  Property<String> Caption;
  // A key that presses the button anywhere in its window, e.g. "Ctrl+S".
  Property<String> ShortCut;
  // Takes a second click within the double-click time as a slip of the
  // finger: it does nothing.
  Property<bool> IgnoreDoubleClick;
  TNotifyEvent OnClick;
  // Presses the button.
  void Click();

private:
  QObject *shortCut_ = nullptr;
};

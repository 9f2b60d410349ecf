// The standard controls: the push button, the label and the drop-down list.
#pragma once

#include <vector>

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

// A line of text on a form.
class TLabel : public TControl {
public:
  explicit TLabel(TComponent *AOwner);
  Property<String> Caption;
};

// A drop-down list of texts, one of which is chosen.
class TComboBox : public TControl {
public:
  explicit TComboBox(TComponent *AOwner);
  // The texts to choose from.
  Property<std::vector<String>> Items;
  // The chosen text's index, or -1.
  Property<int> ItemIndex;
  // Runs when the user chooses a text; setting ItemIndex raises none.
  TNotifyEvent OnChange;
};

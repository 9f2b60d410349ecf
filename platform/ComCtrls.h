// The common controls: the status bar.
#pragma once

#include "Controls.h"
#include "Property.h"
#include "SysUtils.h"

// The status bar, docked to the bottom of its form.
class TStatusBar : public TControl {
public:
  explicit TStatusBar(TComponent *AOwner);
  Property<bool> SimplePanel;
  Property<String> SimpleText;
  Property<bool> SizeGrip;

private:
  class Bar;
  bool simplePanel_ = false;
  Bar *bar_;
};

// The help window: one page of rich text with links within it, on a window of
// its own that is not modal. It reads nothing from disk or the network.
#pragma once

#include "Classes.h"
#include "Property.h"
#include "SysUtils.h"

class QWidget;

class THelpWindow : public TComponent {
public:
  explicit THelpWindow(TComponent *AOwner);
  ~THelpWindow() override;

  Property<String> Caption;
  // The page, HTML in UTF-8; links go to its own anchors ("#name").
  Property<String> Page;

  // Shows the window in front, scrolled to the anchor; an empty or unknown
  // anchor shows the top of the page. Another call reuses the same window.
  void ShowAt(const String &anchor);
  // Hides the window; Esc in it does the same.
  void Close();
  // Tells whether the window is on screen.
  bool Visible() const;
  // Returns the anchor last asked for.
  String Anchor() const { return anchor_; }

  // Returns the Qt widget of the window, made when first needed, for tests.
  QWidget *Native();

private:
  class Browser;
  Browser *browser_ = nullptr;
  QWidget *parent_;
  String caption_, page_, anchor_;
};

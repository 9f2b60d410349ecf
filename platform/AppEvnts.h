// The application's events, for a form to hook into.
#pragma once

#include "Classes.h"

// Hooks into the application's events.
class TApplicationEvents : public TComponent {
public:
  explicit TApplicationEvents(TComponent *AOwner);
  ~TApplicationEvents() override;
  // Runs whenever the application's hint changes, also to empty.
  TNotifyEvent OnHint;
};

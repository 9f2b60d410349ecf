/*
 * Keeps a hook in the application's list from its construction to its destruction, so no destroyed
 * hook stays listed.
 */
#include "AppEvnts.h"

#include <algorithm>

#include "Forms.h"

TApplicationEvents::TApplicationEvents(TComponent *AOwner) : TComponent(AOwner) {
  Application->events_.push_back(this);
}

TApplicationEvents::~TApplicationEvents() {
  auto &events = Application->events_;
  events.erase(std::remove(events.begin(), events.end(), this), events.end());
}

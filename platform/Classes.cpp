/*
 * Keeps each owner's list of components and deletes them, newest first, when the owner is
 * destroyed.
 */
#include "Classes.h"

TComponent::TComponent(TComponent *AOwner) {
  if (AOwner != nullptr)
    AOwner->owned_.push_back(this);
}

TComponent::~TComponent() { DestroyComponents(); }

void TComponent::DestroyComponents() {
  while (!owned_.empty()) {
    TComponent *last = owned_.back();
    // Taken off the list before the delete, so the list never holds a component already being
    // destroyed.
    owned_.pop_back();
    delete last;
  }
}

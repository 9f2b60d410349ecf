// Records every message box instead of showing it, so that no test blocks.
#pragma once

#include <vector>

#include "Controls.h"

class BoxRecorder {
public:
  BoxRecorder() {
    Application->SetMessageBoxHandler([this](const TMessageBoxRequest &box) {
      Shown.push_back(box);
      if (OnShown)
        OnShown(box);
      return IDOK;
    });
  }
  ~BoxRecorder() { Application->SetMessageBoxHandler(nullptr); }
  BoxRecorder(const BoxRecorder &) = delete;
  BoxRecorder &operator=(const BoxRecorder &) = delete;

  std::vector<TMessageBoxRequest> Shown;
  // Runs while the box would be open.
  std::function<void(const TMessageBoxRequest &)> OnShown;
};

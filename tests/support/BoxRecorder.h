// Records every message box instead of showing it, so that no test blocks.
#pragma once

#include <deque>
#include <vector>

#include "Forms.h"

class BoxRecorder {
public:
  BoxRecorder() {
    Application->SetMessageBoxHandler([this](const TMessageBoxRequest &box) {
      Shown.push_back(box);
      if (OnShown)
        OnShown(box);
      if (!box.Buttons.empty()) {
        int choice = Choice;
        if (!Choices.empty()) {
          choice = Choices.front();
          Choices.pop_front();
        }
        return choice >= 0 ? choice : box.EscapeButton;
      }
      switch (box.Flags & 0x0F) {
      case MB_OKCANCEL:
        return Confirm ? IDOK : IDCANCEL;
      case MB_YESNO:
        return Confirm ? IDYES : IDNO;
      default:
        return IDOK;
      }
    });
  }
  ~BoxRecorder() { Application->SetMessageBoxHandler(nullptr); }
  BoxRecorder(const BoxRecorder &) = delete;
  BoxRecorder &operator=(const BoxRecorder &) = delete;

  std::vector<TMessageBoxRequest> Shown;
  // Runs while the box would be open.
  std::function<void(const TMessageBoxRequest &)> OnShown;
  // The button that closes a box asking a question: ОК or Да when true,
  // Отмена or Нет when false.
  bool Confirm = true;
  // The place of the button that closes a box of named buttons; -1 for the
  // one that Esc presses.
  int Choice = -1;
  // The places of the buttons that close the next boxes of named buttons, one
  // each, before Choice closes the later ones.
  std::deque<int> Choices;
};

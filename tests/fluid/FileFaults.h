// Injects a failure into one step of a save, through the save's test hook.
#pragma once

#include <cerrno>

#include "AtomicFile.h"

// Fails the nth call of one step with an errno, for one scope; Then, when
// set, runs at that moment instead, and the step goes on.
struct Fault {
  static inline FileStep Step;
  static inline int Nth = 1;
  static inline int Calls = 0;
  static inline int Error = EIO;
  static inline void (*Then)() = nullptr;
  static int Hook(FileStep step) {
    if (step != Step || ++Calls != Nth)
      return 0;
    if (Then != nullptr) {
      Then();
      return 0;
    }
    return Error;
  }
  Fault(FileStep step, int nth, int error, void (*then)() = nullptr) {
    Step = step;
    Nth = nth;
    Calls = 0;
    Error = error;
    Then = then;
    SetFileFaultHookForTesting(&Hook);
  }
  ~Fault() {
    SetFileFaultHookForTesting(nullptr);
    Then = nullptr;
  }
  Fault(const Fault &) = delete;
  Fault &operator=(const Fault &) = delete;
};

// The history of the changes a person makes, to take them back and do them
// again step by step, and the place in it that was last saved.
#pragma once

#include <memory>

#include "Classes.h"

// One change that can be taken back and done again.
class TUndoStep {
public:
  virtual ~TUndoStep() = default;
  // Takes the change back.
  virtual void Undo() = 0;
  // Does the change again; the history also calls it once as it takes the step.
  virtual void Redo() = 0;
  // Returns the kind of step that may take a later one of its kind into itself;
  // -1 for a step that takes none.
  virtual int MergeKind() const { return -1; }
  // Takes a later step of the same kind into this one; false when it belongs
  // to a step of its own.
  virtual bool MergeWith(const TUndoStep &Later) {
    (void)Later;
    return false;
  }
  // Tells whether the step, once merged, changes nothing; such a step goes.
  virtual bool ChangesNothing() const { return false; }
};

// A history of steps, with the place in it that is marked clean (saved).
class TUndoStack : public TComponent {
public:
  explicit TUndoStack(TComponent *AOwner);
  ~TUndoStack() override;

  // Does Step with its Redo and adds it after the current place, or merges it
  // into the step before; the steps that could be done again go.
  void Push(std::unique_ptr<TUndoStep> Step);
  // Takes back the step before the current place.
  void Undo();
  // Does again the step after the current place.
  void Redo();
  // Tells whether there is a step to take back.
  bool CanUndo() const;
  // Tells whether there is a step to do again.
  bool CanRedo() const;
  // Tells whether the history stands at the place marked clean.
  bool Clean() const;
  // Marks the current place clean; while a step runs, the place it leads to.
  void SetClean();
  // Marks no place clean until the next SetClean; while a step runs, once it
  // has run.
  void ResetClean();
  // Returns the current place: the number of steps done.
  int Index() const;
  // Returns the place marked clean, or -1 when none is.
  int CleanIndex() const;
  // Tells whether a step is being done or taken back now.
  bool Running() const { return running_; }

  // Runs after the place or the clean place changed.
  TNotifyEvent OnChange;

private:
  class Command;
  class Steps;
  enum class Pending { None, Clean, Reset };
  template <class F> void Run(F &&move);
  void Changed();
  Steps *stack_;
  bool running_ = false;
  Pending pending_ = Pending::None;
};

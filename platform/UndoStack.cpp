// The history on Qt's undo stack: each step is a command of its own.
#include "UndoStack.h"

#include <QUndoStack>

#include "Forms.h"

namespace {
// Runs a step's own code; a failure goes to the error box, never through Qt.
template <class F> void Guarded(F &&run) {
  try {
    run();
  } catch (...) {
    Application->HandleException(std::current_exception());
  }
}
} // namespace

class TUndoStack::Command : public QUndoCommand {
public:
  explicit Command(std::unique_ptr<TUndoStep> step) : step_(std::move(step)) {}

  void undo() override {
    Guarded([this] { step_->Undo(); });
  }
  void redo() override {
    Guarded([this] { step_->Redo(); });
  }
  int id() const override { return step_->MergeKind(); }
  bool mergeWith(const QUndoCommand *other) override {
    const auto *later = static_cast<const Command *>(other);
    if (!step_->MergeWith(*later->step_))
      return false;
    setObsolete(step_->ChangesNothing());
    return true;
  }

private:
  std::unique_ptr<TUndoStep> step_;
};

// The toolkit's stack of commands, behind the toolkit unit's own name.
class TUndoStack::Steps : public QUndoStack {};

TUndoStack::TUndoStack(TComponent *AOwner) : TComponent(AOwner), stack_(new Steps) {}

TUndoStack::~TUndoStack() { delete stack_; }

template <class F> void TUndoStack::Run(F &&move) {
  if (running_)
    return; // one step at a time; a step that starts another is a slip
  running_ = true;
  move();
  running_ = false;
  const Pending pending = pending_;
  pending_ = Pending::None;
  if (pending == Pending::Clean)
    stack_->setClean();
  else if (pending == Pending::Reset)
    stack_->resetClean();
  Changed();
}

void TUndoStack::Push(std::unique_ptr<TUndoStep> Step) {
  Run([&] { stack_->push(new Command(std::move(Step))); });
}

void TUndoStack::Undo() {
  if (CanUndo())
    Run([this] { stack_->undo(); });
}

void TUndoStack::Redo() {
  if (CanRedo())
    Run([this] { stack_->redo(); });
}

bool TUndoStack::CanUndo() const { return stack_->canUndo(); }

bool TUndoStack::CanRedo() const { return stack_->canRedo(); }

bool TUndoStack::Clean() const { return stack_->isClean(); }

void TUndoStack::SetClean() {
  if (running_) {
    pending_ = Pending::Clean;
    return;
  }
  stack_->setClean();
  Changed();
}

void TUndoStack::ResetClean() {
  if (running_) {
    pending_ = Pending::Reset;
    return;
  }
  stack_->resetClean();
  Changed();
}

int TUndoStack::Index() const { return stack_->index(); }

int TUndoStack::CleanIndex() const { return stack_->cleanIndex(); }

void TUndoStack::Changed() {
  if (OnChange)
    Guarded([this] { OnChange(this); });
}

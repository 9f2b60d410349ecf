// The history of steps: doing, taking back, doing again, merging, and the
// place marked clean.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "Forms.h"
#include "UndoStack.h"

namespace {

// A step that writes what happens to it into a shared log; with a kind it
// merges with later steps of its kind and changes nothing once its value is 0.
class LoggedStep : public TUndoStep {
public:
  // The log is kept by reference and must outlive the calls to Undo and Redo. With the default
  // kind of -1 steps stay apart, as when "a" and "b" give Index 2.
  LoggedStep(std::vector<std::string> &log, std::string name, int kind = -1, int value = 1)
      : log_(log), name_(std::move(name)), kind_(kind), value_(value) {}
  void Undo() override { log_.push_back("undo " + name_ + " " + std::to_string(value_)); }
  void Redo() override {
    log_.push_back("redo " + name_ + " " + std::to_string(value_));
    if (OnRedo)
      OnRedo();
  }
  int MergeKind() const override { return kind_; }
  // Values add up: 1, then 2, then -3 leave 3 and then 0, at which ChangesNothing answers true.
  // The cast is unchecked, so a kind used here must belong to LoggedStep alone.
  bool MergeWith(const TUndoStep &later) override {
    value_ += static_cast<const LoggedStep &>(later).value_;
    return true;
  }
  bool ChangesNothing() const override { return value_ == 0; }
  std::function<void()> OnRedo;

private:
  std::vector<std::string> &log_;
  std::string name_;
  int kind_, value_;
};

class UndoStackTest : public ::testing::Test {
protected:
  void SetUp() override {
    stack.OnChange = [this](TObject *) { cleanSeen.push_back(stack.Clean()); };
  }
  void Push(const std::string &name, int kind = -1, int value = 1) {
    stack.Push(std::make_unique<LoggedStep>(log, name, kind, value));
  }
  // Empties the log as it hands it over, so each check sees only the entries since the last one.
  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  // Declared first, the stack is destroyed after the log, so a step must not write to the log from
  // its destructor.
  TUndoStack stack{nullptr};
  std::vector<std::string> log;
  std::vector<bool> cleanSeen; // Clean() as each OnChange saw it
};

TEST_F(UndoStackTest, StepsAreDoneTakenBackAndDoneAgainInOrder) {
  EXPECT_FALSE(stack.CanUndo());
  EXPECT_FALSE(stack.CanRedo());
  Push("a");
  Push("b");
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"redo a 1", "redo b 1"})) << "Push does the step";
  EXPECT_EQ(stack.Index(), 2);
  stack.Undo();
  stack.Undo();
  stack.Undo(); // nothing left to take back
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"undo b 1", "undo a 1"}));
  EXPECT_EQ(stack.Index(), 0);
  EXPECT_TRUE(stack.CanRedo());
  stack.Redo();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"redo a 1"}));
  // Index is 1 here, with "b" still ahead; the push drops it, so the next Redo does nothing and
  // "b" is missing from the log below.
  Push("c");
  EXPECT_FALSE(stack.CanRedo()) << "a new step drops the steps that could be done again";
  stack.Redo();
  stack.Undo();
  stack.Undo();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"redo c 1", "undo c 1", "undo a 1"}));
}

TEST_F(UndoStackTest, CleanPlaceFollowsTheHistory) {
  EXPECT_TRUE(stack.Clean()) << "an untouched history is saved";
  Push("a");
  EXPECT_FALSE(stack.Clean());
  stack.SetClean();
  EXPECT_TRUE(stack.Clean());
  EXPECT_EQ(stack.CleanIndex(), 1);
  stack.Undo();
  EXPECT_FALSE(stack.Clean());
  stack.Redo();
  EXPECT_TRUE(stack.Clean()) << "back at the saved place";
  stack.ResetClean();
  EXPECT_FALSE(stack.Clean());
  EXPECT_EQ(stack.CleanIndex(), -1);
  stack.Undo();
  EXPECT_FALSE(stack.Clean()) << "no place is clean after ResetClean";
  // The six entries come from Push, SetClean, Undo, Redo, ResetClean and Undo, in that order.
  EXPECT_EQ(cleanSeen, (std::vector<bool>{false, true, false, true, false, false}))
      << "OnChange runs after each change and sees its outcome";
}

// A step that saves, as Delete does, marks the place it leads to.
class SavingStep : public TUndoStep {
public:
  SavingStep(TUndoStack &history, bool onRedo) : history_(history), onRedo_(onRedo) {}
  void Undo() override {
    if (!onRedo_)
      Save();
  }
  void Redo() override {
    if (onRedo_)
      Save();
  }
  int RunningSeen = 0;

private:
  void Save() {
    RunningSeen += history_.Running();
    history_.SetClean();
  }
  TUndoStack &history_;
  bool onRedo_;
};

TEST_F(UndoStackTest, CleanPlaceMarkedWhileAStepRunsIsWhereTheStepLeads) {
  Push("a");
  auto saving = std::make_unique<SavingStep>(stack, true);
  // The plain pointer is taken before the move and stays usable while the stack owns the step.
  SavingStep *step = saving.get();
  stack.Push(std::move(saving));
  EXPECT_EQ(step->RunningSeen, 1);
  EXPECT_EQ(stack.CleanIndex(), 2) << "done: the place after the step";
  EXPECT_TRUE(stack.Clean());
  // Undo leads to 1 and saves nothing; Redo saves again, and the mark must be 2, not the 1 that
  // held before the step.
  stack.Undo();
  stack.Redo();
  EXPECT_EQ(stack.CleanIndex(), 2) << "done again";
  EXPECT_FALSE(stack.Running());

  // This step saves only when taken back, from Index 3 to 2, so the mark must be 2.
  stack.Push(std::make_unique<SavingStep>(stack, false));
  EXPECT_EQ(stack.Index(), 3);
  stack.Undo();
  EXPECT_EQ(stack.CleanIndex(), 2) << "taken back: the place before the step";
  EXPECT_TRUE(stack.Clean());
  EXPECT_EQ(cleanSeen.back(), true) << "OnChange sees the place marked";
}

TEST_F(UndoStackTest, LaterStepsOfAKindMergeAndGoWhenTheyChangeNothing) {
  Push("other");
  stack.SetClean();
  Push("typed", 1, 1);
  Push("typed", 1, 2);
  EXPECT_EQ(stack.Index(), 2) << "merged into one step";
  // The sum 1 + 2 - 3 is 0, so the step leaves the history and Index falls from 2 to the clean 1.
  Push("typed", 1, -3);
  EXPECT_EQ(stack.Index(), 1) << "a merged step that changes nothing goes";
  EXPECT_TRUE(stack.Clean()) << "and the history is where it was saved";
  Push("typed", 1, 5);
  Push("kind two", 2, 1);
  Push("typed", 1, 5);
  EXPECT_EQ(stack.Index(), 4) << "only the step right before may merge, and only its kind";
  // Drops the entries of the pushes, so that only the undos are compared.
  TakeLog();
  stack.Undo();
  stack.Undo();
  stack.Undo();
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"undo typed 5", "undo kind two 1", "undo typed 5"}));
}

TEST_F(UndoStackTest, FailingStepIsToldAndTheHistoryGoesOn) {
  // Must exist before the failing Undo, whose message it takes in place of a real box.
  BoxRecorder boxes;
  class Failing : public TUndoStep {
  public:
    void Undo() override { throw Exception("Не вышло"); }
    void Redo() override {}
  };
  stack.Push(std::make_unique<Failing>());
  stack.Undo();
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Не вышло.");
  // The step counts as taken back although its Undo threw, and the running state is cleared.
  EXPECT_EQ(stack.Index(), 0);
  EXPECT_FALSE(stack.Running());
}

TEST_F(UndoStackTest, StepCannotStartAnotherWhileItRuns) {
  Push("a");
  auto step = std::make_unique<LoggedStep>(log, "b");
  // Set before the step is moved into the stack. Both inner calls must be ignored: the log shows
  // no undo and no "inner", and Index ends at 2.
  step->OnRedo = [this] {
    stack.Undo();
    Push("inner");
  };
  stack.Push(std::move(step));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"redo a 1", "redo b 1"}));
  EXPECT_EQ(stack.Index(), 2);
}

} // namespace

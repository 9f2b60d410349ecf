// The roots of the toolkit: objects, the components a form owns, notify
// events and the shift state of keys and clicks.
#pragma once

#include <functional>
#include <set>
#include <vector>

class TObject {
public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl };
using TShiftState = std::set<TShiftStateItem>;

// A part of a form; the form owns it.
class TComponent : public TObject {
public:
  explicit TComponent(TComponent *AOwner);
  ~TComponent() override;
  TComponent(const TComponent &) = delete;
  TComponent &operator=(const TComponent &) = delete;

protected:
  // Destroys the owned components now, newest first.
  void DestroyComponents();

private:
  std::vector<TComponent *> owned_;
};

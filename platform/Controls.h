// The visible controls of a form, their anchors, and the keys that their
// key events carry. No Qt type shows through the toolkit's headers.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "Classes.h"
#include "Property.h"
#include "SysUtils.h"

class QMenu;
class QWidget;

class TForm;

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = std::set<TAnchorKind>;

using WORD = unsigned short;

// Virtual key codes of the keys that handlers look at; letters and digits
// are their capital characters.
inline constexpr WORD VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B,
                      VK_SPACE = 0x20, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70,
                      VK_F2 = 0x71;

// A rectangle in a control's client coordinates; Right and Bottom lie just
// outside it.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

using TKeyPressEvent = std::function<void(TObject *Sender, char32_t &Key)>;

// A command of the program in a control's context menu.
struct TMenuCommand {
  String Caption;
  String ShortCut; // e.g. "Ctrl+G"; may be empty
  TNotifyEvent OnClick;
};

// Adds the commands to the end of a context menu, after a separator when
// the menu holds other entries; each runs OnClick with Sender.
void AddMenuCommands(QMenu &Menu, const std::vector<TMenuCommand> &Commands, TObject *Sender);
using TKeyEvent = std::function<void(TObject *Sender, WORD &Key, TShiftState Shift)>;

// A visible control on a form.
class TControl : public TComponent {
public:
  ~TControl() override;

  // Sets place and size in the form's client coordinates.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  // Gives the control the keyboard focus.
  void SetFocus();
  // Tells whether the control has the keyboard focus.
  bool Focused() const;

  Property<String> Hint;
  Property<bool> ShowHint;
  Property<int> TabOrder;
  Property<TAnchors> Anchors;

  // Returns the Qt widget behind the control, for the toolkit and tests.
  QWidget *Native() const { return widget_; }
  // Returns the control that widget or its nearest parent is, or null.
  static TControl *ControlOf(QWidget *widget);

  // Returns true with the hint of the part of the control at (X, Y), such as
  // a grid's cell, and the part's rectangle; false where the control's one
  // Hint holds. A part's hint shows whether or not ShowHint is on.
  virtual bool PartHint(int X, int Y, String &PartText, TRect &Part);

protected:
  TControl(TComponent *AOwner, QWidget *widget);
  // Gives the focus to the next or previous control in tab order.
  void FocusNeighbour(bool forward);
  // Tells the application that the hint under the pointer may have changed.
  void PartHintsChanged();

  bool alignBottom_ = false; // docked to the bottom edge, full width

private:
  friend class TForm;
  void Place(int clientWidth, int clientHeight);
  QWidget *widget_;
  TForm *form_;
  String hint_;
  bool showHint_ = false;
  int designLeft_ = 0, designTop_ = 0, designWidth_ = 0, designHeight_ = 0;
  int rightMargin_ = 0, bottomMargin_ = 0;
  int tabOrder_ = -1;
  TAnchors anchors_{akLeft, akTop};
};

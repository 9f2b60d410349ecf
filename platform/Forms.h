// The application object and its forms, the top-level windows.
#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "Dialogs.h"
#include "Property.h"
#include "SysUtils.h"

class QWidget;

class TApplicationEvents;

enum TPosition { poDesigned, poDesktopCenter };

using TCloseQueryEvent = std::function<void(TObject *Sender, bool &CanClose)>;

// Returns text to show as it is in a Caption, where "[*]" marks the place of
// the sign of unsaved changes.
String CaptionLiteral(const String &text);

// A top-level window. The first form created is the main window; closing a
// form that another form owns hides it, and it goes with that one.
class TForm : public TComponent {
public:
  explicit TForm(TComponent *AOwner);
  ~TForm() override;

  // The window's title; "[*]" in it shows as "*" while Modified is set, and
  // as nothing otherwise.
  Property<String> Caption;
  // Tells that the window holds changes not yet saved.
  Property<bool> Modified;
  Property<int> ClientWidth, ClientHeight;
  Property<TPosition> Position;
  Property<String> FontName;
  Property<int> FontSize;
  // The settings key under which the window keeps where and how large the
  // user left it, maximised or not, for the next start; empty keeps nothing.
  Property<String> GeometryKey;

  // Runs before the window first becomes visible.
  TNotifyEvent OnShow;
  // Runs when the user presses F1 anywhere in the window.
  TNotifyEvent OnHelp;
  // Runs before the window closes, however it is closed: Close, the close box,
  // Alt+F4 or the window manager; CanClose false keeps it open.
  TCloseQueryEvent OnCloseQuery;

  // Shows the window: OnShow first, then the window itself.
  void Show();
  // Closes the window; closing the main window ends the program.
  void Close();
  // Raises the window in front of the others and gives it the keyboard.
  void BringToFront();
  // Tells whether the window is on screen.
  bool Visible() const;

  QWidget *Native() const;

private:
  friend class TControl;
  friend class TApplication;
  class Window;
  void AddControl(TControl *control);
  void RemoveControl(TControl *control);
  void LayOut();
  void ChainTabOrder();
  void KeepGeometry();
  std::vector<TControl *> TabChain() const;
  TControl *FirstInTabOrder() const;
  Window *window_;
  std::vector<TControl *> controls_;
  TPosition position_ = poDesigned;
  String geometryKey_;
};

// The application object: the event loop, the main window, hints and boxes.
class TApplication : public TObject {
public:
  TApplication();
  ~TApplication() override;

  // Starts the toolkit; the program's command line is not read.
  void Initialize();
  // Creates a form of type T into reference; the first becomes the main form.
  template <class T> void CreateForm(T *&reference) {
    reference = new T(nullptr);
    AdoptForm(reference);
  }
  // Shows the main form and runs the event loop until it closes.
  void Run();
  // Ends the event loop; a main form not yet shown stays hidden.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Shows a failure in the error box.
  void ShowException(const Exception &E);
  // Shows any failure that escaped an event handler.
  void HandleException(std::exception_ptr failure);
  // Shows a modal box and returns the button that closed it.
  int MessageBox(const String &Text, const String &Caption, unsigned Flags);
  // Shows a box as requested: the answer of Flags' buttons, or the place of
  // the named button chosen.
  int MessageBox(const TMessageBoxRequest &Request);
  // Processes pending events, then does the idle work.
  void ProcessMessages();

  // The hint of the control under the mouse pointer.
  String Hint() const { return hint_; }
  // The caption of the error box: the program file's name.
  String Title() const;

  TForm *MainForm() const { return mainForm_; }

  // Replaces every message box with handler; null restores the real boxes.
  void SetMessageBoxHandler(TMessageBoxHandler handler);

  // Runs a handler of the program; a failure goes to the error box.
  template <class F> void Guarded(F &&handler) {
    try {
      handler();
    } catch (...) {
      HandleException(std::current_exception());
    }
  }

private:
  friend class TApplicationEvents;
  friend class TControl;
  friend class TForm;
  class HintTracker;
  void AdoptForm(TForm *form);
  void ScheduleHintUpdate();
  void UpdateHint();
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm *mainForm_ = nullptr;
  std::vector<TApplicationEvents *> events_;
  TMessageBoxHandler handler_;
  String hint_;
  bool hintUpdatePending_ = false;
  bool terminated_ = false;
  HintTracker *tracker_ = nullptr;
};

extern TApplication *Application;

// The program's exit status: 0 success, 1 failure, 2 a usage error.
extern int ExitCode;

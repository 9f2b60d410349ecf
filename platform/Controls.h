// The small window toolkit the editor is written against, on Qt 6 Widgets:
// the application object, forms, push buttons, a status bar, a string grid
// and the application's events. No Qt type shows through this header.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MessageBoxFlags.h"
#include "Property.h"
#include "SysUtils.h"

class QObject;
class QWidget;

class TObject {
public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject *Sender)>;

class TForm;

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

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = std::set<TAnchorKind>;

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

protected:
  TControl(TComponent *AOwner, QWidget *widget);
  // Gives the focus to the next or previous control in tab order.
  void FocusNeighbour(bool forward);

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

enum TPosition { poDesigned, poDesktopCenter };

// A top-level window. The first form created is the main window.
class TForm : public TComponent {
public:
  explicit TForm(TComponent *AOwner);
  ~TForm() override;

  Property<String> Caption;
  Property<int> ClientWidth, ClientHeight;
  Property<int> MaxClientWidth, MaxClientHeight; // the largest client size
  Property<TPosition> Position;
  Property<String> FontName;
  Property<int> FontSize;

  // Runs before the window first becomes visible.
  TNotifyEvent OnShow;
  // Runs when the user presses F1 anywhere in the window.
  TNotifyEvent OnHelp;

  // Shows the window: OnShow first, then the window itself.
  void Show();
  // Closes the window; closing the main window ends the program.
  void Close();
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
  std::vector<TControl *> TabChain() const;
  TControl *FirstInTabOrder() const;
  Window *window_;
  std::vector<TControl *> controls_;
  TPosition position_ = poDesigned;
};

// A push button. Space and Enter press it while it has the focus.
class TButton : public TControl {
public:
  explicit TButton(TComponent *AOwner);
  Property<String> Caption;
  // A key that presses the button anywhere in its window, e.g. "Ctrl+S".
  Property<String> ShortCut;
  // Takes a second click within the double-click time as a slip of the
  // finger: it does nothing.
  Property<bool> IgnoreDoubleClick;
  TNotifyEvent OnClick;
  // Presses the button.
  void Click();

private:
  QObject *shortCut_ = nullptr;
};

// The status bar, docked to the bottom of its form.
class TStatusBar : public TControl {
public:
  explicit TStatusBar(TComponent *AOwner);
  Property<bool> SimplePanel;
  Property<String> SimpleText;
  Property<bool> SizeGrip;

private:
  class Bar;
  bool simplePanel_ = false;
  Bar *bar_;
};

enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goColSizing,
  goEditing,
  goTabs,
  goAlwaysShowEditor,
};
using TGridOptions = std::set<TGridOption>;

using TSelectCellEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, bool &CanSelect)>;
using TGetEditEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, String &Value)>;
using TKeyPressEvent = std::function<void(TObject *Sender, char32_t &Key)>;

enum TShiftStateItem { ssShift, ssAlt, ssCtrl };
using TShiftState = std::set<TShiftStateItem>;
using WORD = unsigned short;

// Virtual key codes of the keys that handlers look at; letters and digits
// are their capital characters.
inline constexpr WORD VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_ESCAPE = 0x1B,
                      VK_SPACE = 0x20, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70,
                      VK_F2 = 0x71;

using TKeyEvent = std::function<void(TObject *Sender, WORD &Key, TShiftState Shift)>;

// A rectangle of grid cells, inclusive, in Cells coordinates.
struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TGridRect &) const = default;
};

class TStringGrid;

// Cells[ACol][ARow] of a grid; writing a cell raises no event.
class TGridCells {
public:
  class Cell {
  public:
    operator String() const;
    Cell &operator=(const String &text);

  private:
    friend class TGridCells;
    Cell(TStringGrid &grid, int col, int row) : grid_(grid), col_(col), row_(row) {}
    TStringGrid &grid_;
    int col_, row_;
  };
  class Column {
  public:
    Cell operator[](int ARow) const { return Cell(grid_, col_, ARow); }

  private:
    friend class TGridCells;
    Column(TStringGrid &grid, int col) : grid_(grid), col_(col) {}
    TStringGrid &grid_;
    int col_;
  };
  Column operator[](int ACol) const { return Column(grid_, ACol); }

private:
  friend class TStringGrid;
  explicit TGridCells(TStringGrid &grid) : grid_(grid) {}
  TStringGrid &grid_;
};

// A grid of texts with one fixed header row and one fixed column, both part
// of Cells: row 0 holds the headers, column 0 the row labels.
class TStringGrid : public TControl {
public:
  explicit TStringGrid(TComponent *AOwner);
  ~TStringGrid() override;

  TGridCells Cells{*this};
  Property<int> RowCount, ColCount;
  Property<int> Row, Col; // the current cell; setting it selects the cell
  Property<int> DefaultColWidth, DefaultRowHeight;
  // The width of column ACol in pixels; column 0 is the fixed one.
  IndexedProperty<int> ColWidths;
  Property<TGridOptions> Options;
  // The selected rectangle; the current cell stays where it is.
  Property<TGridRect> Selection;

  // Runs before a cell becomes current; CanSelect false keeps the old one.
  TSelectCellEvent OnSelectCell;
  // Runs each time the cell editor fetches a cell's text.
  TGetEditEvent OnGetEditText;
  // Runs for each character typed in the grid or its editor; a null Key
  // drops the character.
  TKeyPressEvent OnKeyPress;
  // Runs once the user has changed column widths: by dragging a header's
  // border, or by a double click on it, which fits the column to its widest
  // text. Widths set in code raise no event.
  TNotifyEvent OnColWidthsChanged;
  // Runs for each key pressed in the grid or its editor before either acts on
  // it; a Key set to 0 is used up.
  TKeyEvent OnKeyDown;

private:
  friend class TGridCells;
  class View;
  class Delegate;
  class AskingSelectionModel;
  class ColumnSizer;
  int ColWidth(int col) const;
  void SetColWidth(int col, int width);
  String CellText(int col, int row) const;
  void SetCellText(int col, int row, const String &text);
  void SetRowCount(int count);
  void SetColCount(int count);
  void MoveTo(int col, int row);
  TGridRect GetSelection() const;
  void SetSelection(const TGridRect &rect);
  void ApplyOptions();
  View *view_;
  TGridOptions options_;
  ColumnSizer *sizer_;
};

// Hooks into the application's events.
class TApplicationEvents : public TComponent {
public:
  explicit TApplicationEvents(TComponent *AOwner);
  ~TApplicationEvents() override;
  // Runs whenever the application's hint changes, also to empty.
  TNotifyEvent OnHint;
};

// One message box as it is shown.
struct TMessageBoxRequest {
  String Text;
  String Caption;
  unsigned Flags;
};

// Answers message boxes in place of the real ones (tests); returns the button.
using TMessageBoxHandler = std::function<int(const TMessageBoxRequest &)>;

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

// Adds the full stop that the error box puts after a message.
String ErrorBoxText(const String &message);

// The string grid: texts in cells, a fixed header row and column, and the
// events of its cell editor.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "Classes.h"
#include "Controls.h"
#include "Property.h"
#include "SysUtils.h"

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

// How a cell is tinted: the tints are the toolkit's own, fixed colours of the
// background and the text, the same in every palette and readable in each.
enum TCellTint { ctNone, ctNote };

using TSelectCellEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, bool &CanSelect)>;
using TGetEditEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, String &Value)>;
using TSetEditEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, const String &Value)>;
using TPasteTextEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, String &Text, bool &Accept)>;
using TUndoStateEvent = std::function<void(TObject *Sender, bool &CanUndo, bool &CanRedo)>;
using TGetCellHintEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, String &Hint)>;
using TGetCellTintEvent =
    std::function<void(TObject *Sender, int ACol, int ARow, TCellTint &Tint)>;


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

  // Returns the width that column ACol needs to show its header's text
  // whole: the text in the grid's font and the header's margins.
  int HeaderWidth(int ACol) const;

  // Runs before a cell becomes current; CanSelect false keeps the old one.
  TSelectCellEvent OnSelectCell;
  // Runs each time the cell editor fetches a cell's text.
  TGetEditEvent OnGetEditText;
  // Runs each time the user's editing changes a cell's text, before the cell
  // takes Value; writing Cells raises no such event.
  TSetEditEvent OnSetEditText;
  // Runs for a text pasted into the cell editor (its paste key, its menu, the
  // middle button) or committed there by an input method, before the editor
  // takes it; Text may be changed, and Accept false puts nothing in. Without
  // it the text goes in through OnKeyPress, character by character.
  TPasteTextEvent OnPasteText;
  // Run for Отменить and Повторить of the cell editor's menu, which stand in
  // place of the editor's own undo; the editor never undoes by itself.
  TNotifyEvent OnUndo, OnRedo;
  // Tells the cell editor's menu whether Отменить and Повторить can run now;
  // without it neither can.
  TUndoStateEvent OnGetUndoState;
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
  // Asks for the hint of the cell under the mouse pointer; a text left empty
  // shows the grid's one Hint there.
  TGetCellHintEvent OnGetCellHint;
  // Asks how a cell is tinted each time it is drawn, its open editor too. A
  // cell's text that changes redraws its whole row, so that a tint may follow
  // any cell of the row.
  TGetCellTintEvent OnGetCellTint;
  // Runs once, when the program is next idle, after texts of cells, the row
  // count or the current cell changed, by the user or by code.
  TNotifyEvent OnChanged;

  // Adds a command to the end of the cell editor's context menu; its
  // shortcut runs it anywhere in the grid's window.
  void AddEditorCommand(const TMenuCommand &Command);

  bool PartHint(int X, int Y, String &PartText, TRect &Part) override;

  // Starts the current cell's edit again from its text as it is now: Esc
  // brings that text back. Writing the current cell from code does the same.
  void RestartEdit();

private:
  friend class TGridCells;
  class View;
  class CellEditor;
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
  std::vector<TMenuCommand> commands_;
};

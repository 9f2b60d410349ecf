// The string grid on a QTableWidget: its headers are the fixed row and
// column, its items the other cells.
#include "Grids.h"
#include "GridColumns.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QPointer>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QSignalBlocker>
#include <QTimer>

#include "Forms.h"

namespace {
QString Q(const String &text) { return QString::fromStdString(text); }
String S(const QString &text) { return text.toStdString(); }

// The character a key press types, as the toolkit's key event gives it:
// control characters included (Ctrl+C is 3), 0 for keys that type nothing.
char32_t TypedCharacter(const QKeyEvent *event) {
  const int key = event->key();
  if (event->modifiers() & Qt::ControlModifier) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
      return static_cast<char32_t>(key - Qt::Key_A + 1);
    switch (key) {
    case Qt::Key_BracketLeft:
      return 27;
    case Qt::Key_Backslash:
      return 28;
    case Qt::Key_BracketRight:
      return 29;
    case Qt::Key_Backspace:
      return 127;
    default:
      return 0;
    }
  }
  switch (key) {
  case Qt::Key_Backspace:
    return 8;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return 9;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return 13;
  case Qt::Key_Escape:
    return 27;
  default:
    break;
  }
  const auto codes = event->text().toUcs4();
  if (codes.size() == 1 && codes[0] >= 32 && codes[0] != 127)
    return codes[0];
  return 0;
}
// The virtual key and shift state of a key press, as OnKeyDown gives them.
WORD VirtualKey(const QKeyEvent *event) {
  const int key = event->key();
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
    return static_cast<WORD>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
    return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
  case Qt::Key_Backspace:
    return VK_BACK;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return VK_TAB;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return VK_RETURN;
  case Qt::Key_Escape:
    return VK_ESCAPE;
  case Qt::Key_Space:
    return VK_SPACE;
  case Qt::Key_Insert:
    return VK_INSERT;
  case Qt::Key_Delete:
    return VK_DELETE;
  default:
    return 0;
  }
}

TShiftState ShiftOf(const QKeyEvent *event) {
  TShiftState shift;
  if (event->modifiers() & Qt::ShiftModifier)
    shift.insert(ssShift);
  if (event->modifiers() & Qt::ControlModifier)
    shift.insert(ssCtrl);
  if (event->modifiers() & Qt::AltModifier)
    shift.insert(ssAlt);
  return shift;
}

bool IsCopyOrCut(const QKeyEvent *event) {
  return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut);
}

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y, and whatever else the platform binds to
// undo and redo.
bool IsUndoOrRedo(const QKeyEvent *event) {
  if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
    return true;
  const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  return (event->key() == Qt::Key_Z &&
          (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) ||
         (event->key() == Qt::Key_Y && mods == Qt::ControlModifier);
}

// The note's tint: a pale amber under black text, apart from the base and
// the highlight of the usual palettes, light or dark.
const QColor NoteBackground(255, 216, 102);
const QColor NoteText(0, 0, 0);
} // namespace

// Asks the grid's OnSelectCell before any cell becomes current, whatever
// moves it: a click, a key, code, or rows going away.
class TStringGrid::AskingSelectionModel : public QItemSelectionModel {
public:
  AskingSelectionModel(QAbstractItemModel *model, TStringGrid *grid)
      : QItemSelectionModel(model), grid_(grid) {}

  void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override {
    if (index.isValid() && !silent_ && grid_->OnSelectCell) {
      bool canSelect = true;
      try {
        grid_->OnSelectCell(grid_, index.column() + 1, index.row() + 1, canSelect);
      } catch (...) {
        Application->HandleException(std::current_exception());
        canSelect = false;
      }
      if (!canSelect)
        return;
    }
    QItemSelectionModel::setCurrentIndex(index, command);
  }

  // Makes a cell current without asking, as a new grid starts on its
  // first cell.
  void SetCurrentSilently(const QModelIndex &index) {
    silent_ = true;
    QItemSelectionModel::setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    silent_ = false;
  }

private:
  TStringGrid *grid_;
  bool silent_ = false;
};

// The fixed column's header. Its width is always set, never fitted to its
// texts, so its size hint need not lay out the number of every row, as
// QHeaderView's does each time the rows change.
class FixedColumnHeader : public QHeaderView {
public:
  explicit FixedColumnHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent) {}
  QSize sizeHint() const override {
    if (minimumWidth() == maximumWidth())
      return QSize(minimumWidth(), defaultSectionSize());
    return QHeaderView::sizeHint();
  }
};

class TStringGrid::View : public QTableWidget {
public:
  explicit View(TStringGrid *grid) : grid_(grid) {}

  TStringGrid *grid_;
  bool alwaysShowEditor_ = false;
  bool holdEditor_ = false;           // rows are going: open no editor now
  QString corner_;                    // Cells[0][0]: never shown
  const QKeyEvent *passed_ = nullptr; // a key already given to OnKeyPress
  QString openedText_;                // the cell's text as its editor opened
  QPointer<QWidget> openedEditor_;    // the editor openedText_ belongs to
  bool changedPending_ = false;       // OnChanged is to run when idle
  bool cellsUntold_ = false;          // cells set while hidden, not yet told

  // Tells the views and whoever follows the grid of the cells set while the
  // grid was hidden, all at once.
  void TellUntoldCells() {
    if (!std::exchange(cellsUntold_, false) || rowCount() == 0)
      return;
    emit model()->headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    if (columnCount() > 0)
      emit model()->dataChanged(model()->index(0, 0),
                                model()->index(rowCount() - 1, columnCount() - 1));
  }

  // Asks OnGetCellTint how a cell is tinted. Drawing shows no box: a
  // handler that fails tints nothing.
  TCellTint TintOf(const QModelIndex &index) const {
    TCellTint tint = ctNone;
    if (index.isValid() && grid_->OnGetCellTint) {
      try {
        grid_->OnGetCellTint(grid_, index.column() + 1, index.row() + 1, tint);
      } catch (...) {
        tint = ctNone;
      }
    }
    return tint;
  }

  // Gives the open editor the tint of its cell.
  void TintEditor() {
    QLineEdit *editor = Editor();
    if (editor == nullptr)
      return;
    QPalette palette = viewport()->palette();
    if (TintOf(currentIndex()) == ctNote) {
      palette.setColor(QPalette::Base, NoteBackground);
      palette.setColor(QPalette::Text, NoteText);
    }
    editor->setPalette(palette);
  }

  // Redraws the rows whose texts changed, whose tints may follow any of
  // their cells, and tells whoever follows the grid.
  void RowsChanged(int first, int last) {
    for (int row = std::max(first, 0); row <= last && row < rowCount(); ++row)
      viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
    if (currentIndex().row() >= first && currentIndex().row() <= last)
      TintEditor();
    grid_->PartHintsChanged();
    ScheduleChanged();
  }

  // Runs OnChanged once the program is idle.
  void ScheduleChanged() {
    if (changedPending_)
      return;
    changedPending_ = true;
    QTimer::singleShot(0, this, [this] {
      changedPending_ = false;
      if (grid_->OnChanged)
        Application->Guarded([this] { grid_->OnChanged(grid_); });
    });
  }

  enum class Verdict { Pass, Drop, Replace };

  // Gives a typed character to OnKeyPress. Replace: type `key` instead.
  Verdict FilterKey(const QKeyEvent *event, char32_t &key) {
    key = TypedCharacter(event);
    if (event == passed_)
      return Verdict::Pass;
    return FilterCharacter(key);
  }

  Verdict FilterCharacter(char32_t &key) {
    if (key == 0 || !grid_->OnKeyPress)
      return Verdict::Pass;
    const char32_t typed = key;
    try {
      grid_->OnKeyPress(grid_, key);
    } catch (...) {
      Application->HandleException(std::current_exception());
      return Verdict::Drop;
    }
    if (typed == 9)
      return Verdict::Pass; // Tab moves between cells whatever the handler says
    if (key == 0)
      return Verdict::Drop;
    return key == typed ? Verdict::Pass : Verdict::Replace;
  }

  // Returns the open editor of the current cell, or null.
  QLineEdit *Editor() const {
    if (state() != QAbstractItemView::EditingState)
      return nullptr;
    return qobject_cast<QLineEdit *>(indexWidget(currentIndex()));
  }

  // Tells whether the keyboard focus of the grid's window is on the grid,
  // whether or not that window is active now.
  bool GridHasFocus() const {
    QWidget *focus = window()->focusWidget();
    return focus != nullptr && (focus == this || isAncestorOf(focus));
  }

  // Keeps the current cell's editor open and focused while the grid has the
  // focus; with selectAll the first key typed replaces the whole text.
  void EnsureEditor(bool selectAll) {
    if (!alwaysShowEditor_ || holdEditor_ || !currentIndex().isValid() || !GridHasFocus())
      return;
    QLineEdit *editor = Editor();
    if (editor == nullptr) {
      if (state() == QAbstractItemView::EditingState)
        return; // an editor of another cell is closing
      edit(currentIndex());
      editor = Editor();
      if (editor == nullptr)
        return;
    }
    if (!editor->hasFocus())
      editor->setFocus(Qt::OtherFocusReason);
    if (selectAll)
      editor->selectAll();
  }

  void EnsureEditorLater() {
    QTimer::singleShot(0, this, [this] { EnsureEditor(true); });
  }

  // Types text into the editor as the user would, and writes it to the cell.
  void TypeIntoEditor(QLineEdit *editor, char32_t key) {
    if (key < 32)
      return;
    editor->insert(QString::fromUcs4(&key, 1));
    commitData(editor);
  }

  // Gives a key to OnKeyDown; returns true when the handler used it up.
  bool KeyDown(const QKeyEvent *event) {
    WORD key = VirtualKey(event);
    if (key == 0 || !grid_->OnKeyDown)
      return false;
    try {
      grid_->OnKeyDown(grid_, key, ShiftOf(event));
    } catch (...) {
      Application->HandleException(std::current_exception());
      return true;
    }
    return key == 0;
  }

  // Judges a text pasted or committed into the current cell's editor:
  // OnPasteText, or else each character through OnKeyPress, with no control
  // character. Returns whether it goes in, and in text what goes in.
  bool TakePastedText(String &text) {
    if (grid_->OnPasteText) {
      const QModelIndex at = currentIndex();
      bool accept = true;
      try {
        grid_->OnPasteText(grid_, at.column() + 1, at.row() + 1, text, accept);
      } catch (...) {
        Application->HandleException(std::current_exception());
        return false;
      }
      return accept;
    }
    QString kept;
    for (char32_t c : Q(text).toUcs4()) {
      char32_t key = c;
      if (FilterCharacter(key) == Verdict::Drop || key < 32 || key == 127)
        continue;
      kept += QString::fromUcs4(&key, 1);
    }
    text = S(kept);
    return true;
  }

  // Pastes the clipboard's text into the editor when it is taken.
  void PasteInto(QLineEdit *editor, QClipboard::Mode mode) {
    String text = S(QGuiApplication::clipboard()->text(mode));
    const QPointer<QLineEdit> guard(editor);
    if (!TakePastedText(text) || !guard)
      return;
    editor->insert(Q(text));
    commitData(editor);
  }

  // Writes what the editor holds into its cell.
  void Commit(QLineEdit *editor) { commitData(editor); }

  // Asks OnGetUndoState what the editor's menu may offer.
  void UndoState(bool &canUndo, bool &canRedo) {
    canUndo = canRedo = false;
    if (grid_->OnGetUndoState)
      Application->Guarded([&] { grid_->OnGetUndoState(grid_, canUndo, canRedo); });
  }

  // Runs OnUndo, or OnRedo.
  void History(bool redo) {
    const TNotifyEvent &event = redo ? grid_->OnRedo : grid_->OnUndo;
    if (event)
      Application->Guarded([&] { event(grid_); });
  }

  // Handles a key pressed in the editor; returns true when it is used up.
  bool EditorKey(QLineEdit *editor, QKeyEvent *event) {
    if (KeyDown(event) || LeavesGrid(event))
      return true;
    // The clipboard keys are the line edit's commands, not characters.
    if (IsCopyOrCut(event))
      return false;
    if (event->matches(QKeySequence::Paste)) {
      PasteInto(editor, QClipboard::Clipboard);
      return true;
    }
    char32_t key = 0;
    const Verdict verdict = FilterKey(event, key);
    if (IsUndoOrRedo(event))
      return true; // the owner's history, never the line edit's own
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      // Esc takes back what was typed since the editor opened; it stays open.
      editor->setText(openedText_);
      editor->selectAll();
      commitData(editor);
      return true;
    }
    if (verdict == Verdict::Drop)
      return true;
    if (verdict == Verdict::Replace) {
      TypeIntoEditor(editor, key);
      return true;
    }
    return false;
  }

  // Ctrl+Tab and Ctrl+Shift+Tab go to the next and previous control.
  bool LeavesGrid(const QKeyEvent *event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab || !(event->modifiers() & Qt::ControlModifier))
      return false;
    const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    grid_->FocusNeighbour(!back);
    return true;
  }

protected:
  void keyPressEvent(QKeyEvent *event) override {
    QLineEdit *editor = Editor();
    if (editor != nullptr && !editor->hasFocus()) {
      // The editor is open but the key came here: it belongs to the editor.
      editor->setFocus(Qt::OtherFocusReason);
      QApplication::sendEvent(editor, event);
      return;
    }
    // With the editor open, the key comes from it, which has dealt with it.
    const bool fromEditor = editor != nullptr;
    if (!fromEditor && (KeyDown(event) || LeavesGrid(event)))
      return;
    if (fromEditor) {
      // What the editor leaves, such as the arrows, moves the cursor.
      passed_ = event;
      QTableWidget::keyPressEvent(event);
      passed_ = nullptr;
      return;
    }
    char32_t key = 0;
    const Verdict verdict = FilterKey(event, key);
    if (verdict == Verdict::Drop)
      return;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (alwaysShowEditor_ && currentIndex().isValid() &&
        (enter || (key >= 32 && key != 127 && !(event->modifiers() & Qt::ControlModifier)))) {
      // A key on a cell without its editor opens the editor and is typed in.
      EnsureEditor(true);
      if (QLineEdit *opened = Editor(); opened != nullptr && !enter)
        TypeIntoEditor(opened, key);
      return;
    }
    passed_ = event;
    QTableWidget::keyPressEvent(event);
    passed_ = nullptr;
  }

  // Jumping to a cell whose text starts with the typed key would put the
  // next keys into another record.
  void keyboardSearch(const QString &) override {}

  void showEvent(QShowEvent *event) override {
    TellUntoldCells();
    QTableWidget::showEvent(event);
  }

  void focusInEvent(QFocusEvent *event) override {
    QTableWidget::focusInEvent(event);
    EnsureEditor(event->reason() != Qt::MouseFocusReason);
  }

  void changeEvent(QEvent *event) override {
    QTableWidget::changeEvent(event);
    // The window is active again, e.g. after a box: the focus that the grid
    // was given meanwhile goes to its editor.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && hasFocus())
      EnsureEditor(true);
  }

  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override {
    QTableWidget::currentChanged(current, previous);
    if (alwaysShowEditor_)
      EnsureEditorLater();
    ScheduleChanged();
  }

  void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override {
    QTableWidget::closeEditor(editor, hint);
    if (alwaysShowEditor_)
      EnsureEditorLater();
  }
};

// The in-place editor's line edit: what the mouse pastes, from the selection
// or the context menu, and what an input method commits, is judged as a
// paste; its menu's Отменить and Повторить are the grid's.
class TStringGrid::CellEditor : public QLineEdit {
public:
  CellEditor(QWidget *parent, View *view) : QLineEdit(parent), view_(view) {
    setFrame(false);
    setAcceptDrops(false); // a drop would go around the handler
  }

protected:
  void mouseReleaseEvent(QMouseEvent *event) override {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
      deselect();
      view_->PasteInto(this, QClipboard::Selection);
      event->accept();
      return;
    }
    QLineEdit::mouseReleaseEvent(event);
  }

  // Text typed through an input method reaches the cell as a paste does.
  void inputMethodEvent(QInputMethodEvent *event) override {
    if (event->commitString().isEmpty()) {
      QLineEdit::inputMethodEvent(event);
      return;
    }
    String text = S(event->commitString());
    const QPointer<CellEditor> guard(this);
    const bool accept = view_->TakePastedText(text);
    if (!guard)
      return;
    QInputMethodEvent judged(event->preeditString(), event->attributes());
    if (accept)
      judged.setCommitString(Q(text), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&judged);
    if (accept)
      view_->Commit(this);
  }

  // The line edit's own menu, in the program's language, whose paste is
  // judged and whose undo is the grid's.
  void contextMenuEvent(QContextMenuEvent *event) override {
    QMenu menu(this);
    const auto add = [&menu](const char *text, QKeySequence::StandardKey key, bool enabled,
                             const char *name) {
      QAction *action = menu.addAction(QString::fromUtf8(text));
      action->setShortcut(key);
      action->setEnabled(enabled);
      action->setObjectName(QLatin1String(name));
      return action;
    };
    const bool selected = hasSelectedText();
    bool canUndo = false, canRedo = false;
    view_->UndoState(canUndo, canRedo);
    View *view = view_;
    connect(add("Отменить", QKeySequence::Undo, canUndo, "edit-undo"), &QAction::triggered, this,
            [view] { view->History(false); });
    connect(add("Повторить", QKeySequence::Redo, canRedo, "edit-redo"), &QAction::triggered, this,
            [view] { view->History(true); });
    menu.addSeparator();
    connect(add("Вырезать", QKeySequence::Cut, selected, "edit-cut"), &QAction::triggered, this,
            &QLineEdit::cut);
    connect(add("Копировать", QKeySequence::Copy, selected, "edit-copy"), &QAction::triggered,
            this, &QLineEdit::copy);
    connect(add("Вставить", QKeySequence::Paste,
                !QGuiApplication::clipboard()->text().isEmpty(), "edit-paste"),
            &QAction::triggered, this, [this] { view_->PasteInto(this, QClipboard::Clipboard); });
    connect(add("Удалить", QKeySequence::Delete, selected, "edit-delete"), &QAction::triggered,
            this, &QLineEdit::del);
    menu.addSeparator();
    connect(add("Выделить всё", QKeySequence::SelectAll, !text().isEmpty(), "select-all"),
            &QAction::triggered, this, &QLineEdit::selectAll);
    AddMenuCommands(menu, view_->grid_->commands_, view_->grid_);
    menu.exec(event->globalPos());
  }

private:
  View *view_;
};

// The in-place editor: a line edit that asks OnGetEditText for its text and
// writes every change straight into the cell.
class TStringGrid::Delegate : public QStyledItemDelegate {
public:
  Delegate(View *view) : QStyledItemDelegate(view), view_(view) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                        const QModelIndex &) const override {
    auto *edit = new CellEditor(parent, view_);
    QPointer<QLineEdit> guard(edit);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, guard] {
      if (guard)
        emit const_cast<Delegate *>(this)->commitData(guard);
    });
    return edit;
  }

protected:
  bool eventFilter(QObject *object, QEvent *event) override {
    auto *editor = qobject_cast<QLineEdit *>(object);
    if (editor != nullptr && event->type() == QEvent::KeyPress &&
        view_->EditorKey(editor, static_cast<QKeyEvent *>(event)))
      return true;
    // The editor stays open while another window, such as a box, has the
    // focus, so that the focus comes back to it.
    if (editor != nullptr && event->type() == QEvent::FocusOut) {
      const auto reason = static_cast<QFocusEvent *>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

public:
  void setEditorData(QWidget *editor, const QModelIndex &index) const override {
    String value = S(index.data(Qt::EditRole).toString());
    if (view_->grid_->OnGetEditText) {
      try {
        view_->grid_->OnGetEditText(view_->grid_, index.column() + 1, index.row() + 1, value);
      } catch (...) {
        Application->HandleException(std::current_exception());
      }
    }
    auto *edit = static_cast<QLineEdit *>(editor);
    if (edit->text() != Q(value))
      edit->setText(Q(value));
    if (view_->openedEditor_ != editor) { // a new editor, not a cell that changed under it
      view_->openedEditor_ = editor;
      view_->openedText_ = edit->text();
    }
    view_->TintEditor();
  }

  // Draws a cell the way the toolkit's grid does: its background, then its
  // text on one line from the left, clipped. Simpler than the item views'
  // own text layout, and so quicker when a table is first shown.
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    const bool selected = cell.state & QStyle::State_Selected;
    // A tinted cell that is selected keeps the highlight, inside a frame of
    // its tint.
    const bool tinted = view_->TintOf(index) == ctNote;
    if (tinted && !selected)
      cell.backgroundBrush = NoteBackground;
    QStyle *style = cell.widget ? cell.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
    if (tinted && selected) {
      painter->save();
      painter->setPen(QPen(NoteBackground, 2));
      painter->drawRect(QRectF(cell.rect).adjusted(1, 1, -1, -1));
      painter->restore();
    }
    if (text.isEmpty())
      return;
    painter->save();
    painter->setPen(selected  ? cell.palette.color(QPalette::HighlightedText)
                    : tinted ? NoteText
                             : cell.palette.color(QPalette::Text));
    painter->setFont(cell.font);
    painter->drawText(cell.rect.adjusted(2, 0, -2, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
  }

  void setModelData(QWidget *editor, QAbstractItemModel *model,
                    const QModelIndex &index) const override {
    const QString text = static_cast<QLineEdit *>(editor)->text();
    if (text == index.data(Qt::EditRole).toString())
      return;
    if (view_->grid_->OnSetEditText)
      Application->Guarded([&] {
        view_->grid_->OnSetEditText(view_->grid_, index.column() + 1, index.row() + 1, S(text));
      });
    model->setData(index, text, Qt::EditRole);
  }

private:
  View *view_;
};

TStringGrid::TStringGrid(TComponent *AOwner)
    : TControl(AOwner, new View(this)),
      RowCount([this] { return view_->rowCount() + 1; },
               [this](const int &v) { SetRowCount(v); }),
      ColCount([this] { return view_->columnCount() + 1; },
               [this](const int &v) { SetColCount(v); }),
      Row([this] { return view_->currentIndex().isValid() ? view_->currentIndex().row() + 1 : 0; },
          [this](const int &v) { MoveTo(Col, v); }),
      Col([this] { return view_->currentIndex().isValid() ? view_->currentIndex().column() + 1 : 0; },
          [this](const int &v) { MoveTo(v, Row); }),
      DefaultColWidth([this] { return view_->horizontalHeader()->defaultSectionSize(); },
                      [this](const int &v) {
                        view_->horizontalHeader()->setMinimumSectionSize(1);
                        view_->horizontalHeader()->setDefaultSectionSize(v);
                        for (int c = 0; c < view_->columnCount(); ++c)
                          view_->horizontalHeader()->resizeSection(c, v);
                        view_->verticalHeader()->setFixedWidth(v);
                      }),
      DefaultRowHeight([this] { return view_->verticalHeader()->defaultSectionSize(); },
                       [this](const int &v) {
                         view_->verticalHeader()->setMinimumSectionSize(1);
                         view_->verticalHeader()->setDefaultSectionSize(v);
                         for (int r = 0; r < view_->rowCount(); ++r)
                           view_->verticalHeader()->resizeSection(r, v);
                         view_->horizontalHeader()->setFixedHeight(v);
                       }),
      ColWidths([this](int c) { return ColWidth(c); },
                [this](int c, const int &v) { SetColWidth(c, v); }),
      Options([this] { return options_; },
              [this](const TGridOptions &v) {
                options_ = v;
                ApplyOptions();
              }),
      Selection([this] { return GetSelection(); },
                [this](const TGridRect &v) { SetSelection(v); }),
      view_(static_cast<View *>(Native())) {
  view_->setVerticalHeader(new FixedColumnHeader(view_));
  QItemSelectionModel *old = view_->selectionModel();
  view_->setSelectionModel(new AskingSelectionModel(view_->model(), this));
  delete old;
  view_->setItemDelegate(new Delegate(view_));
  sizer_ = new ColumnSizer(this, view_);
  // The cell under a resting pointer may get a hint of its own.
  view_->viewport()->setMouseTracking(true);
  QAbstractItemModel *model = view_->model();
  QObject::connect(model, &QAbstractItemModel::dataChanged, view_,
                   [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                     view_->RowsChanged(topLeft.row(), bottomRight.row());
                   });
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    QObject::connect(model, signal, view_, [this] {
      view_->TintEditor();
      PartHintsChanged();
      view_->ScheduleChanged();
    });
  for (QHeaderView *header : {view_->horizontalHeader(), view_->verticalHeader()}) {
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->setCornerButtonEnabled(false);
  view_->setWordWrap(false);
  view_->setTextElideMode(Qt::ElideNone);
  // The toolkit's defaults: five columns and five rows, one of each fixed.
  SetColCount(5);
  SetRowCount(5);
  ApplyOptions();
}

TStringGrid::~TStringGrid() = default;

String TStringGrid::CellText(int col, int row) const {
  if (col < 0 || row < 0 || col > view_->columnCount() || row > view_->rowCount())
    return {};
  QTableWidgetItem *item = nullptr;
  if (row == 0 && col == 0)
    return S(view_->corner_);
  if (row == 0)
    item = view_->horizontalHeaderItem(col - 1);
  else if (col == 0)
    item = view_->verticalHeaderItem(row - 1);
  else
    item = view_->item(row - 1, col - 1);
  return item ? S(item->text()) : String();
}

void TStringGrid::SetCellText(int col, int row, const String &text) {
  if (col < 0 || row < 0 || col > view_->columnCount() || row > view_->rowCount())
    return;
  // A grid filled before it is first shown is told of its cells once, as it
  // shows: cell by cell, the views' bookkeeping costs more than the cells
  // themselves. The fixed row, which sizes the header, is told at once.
  const bool untold = row > 0 && !view_->isVisible();
  const QSignalBlocker blocker(untold ? view_->model() : nullptr);
  view_->cellsUntold_ = view_->cellsUntold_ || untold;
  if (row == 0 && col == 0) {
    view_->corner_ = Q(text);
  } else if (row == 0) {
    view_->horizontalHeaderItem(col - 1)->setText(Q(text));
  } else if (col == 0) {
    view_->verticalHeaderItem(row - 1)->setText(Q(text));
  } else {
    if (QTableWidgetItem *item = view_->item(row - 1, col - 1))
      item->setText(Q(text));
    else
      view_->setItem(row - 1, col - 1, new QTableWidgetItem(Q(text)));
    if (view_->currentIndex() == view_->model()->index(row - 1, col - 1))
      RestartEdit(); // what Esc brings back is never older than the cell
  }
}

void TStringGrid::RestartEdit() {
  if (QLineEdit *editor = view_->Editor(); editor != nullptr && view_->openedEditor_ == editor)
    view_->openedText_ = editor->text();
}

void TStringGrid::SetRowCount(int count) {
  const int rows = std::max(count, 1) - 1;
  const int old = view_->rowCount();
  if (rows == old)
    return;
  auto *selection = static_cast<AskingSelectionModel *>(view_->selectionModel());
  if (rows < old && rows > 0 && view_->currentIndex().row() >= rows)
    MoveTo(std::max(Col(), 1), rows); // the selection goes to the new last row
  // An editor that goes with its row must not hand the focus on as if Tab
  // had been pressed.
  view_->holdEditor_ = true;
  if (rows < old && view_->viewport()->isAncestorOf(QApplication::focusWidget()))
    view_->setFocus(Qt::OtherFocusReason);
  view_->setRowCount(rows);
  view_->holdEditor_ = false;
  view_->EnsureEditorLater();
  for (int r = old; r < rows; ++r) {
    view_->setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
    view_->verticalHeader()->resizeSection(r, view_->verticalHeader()->defaultSectionSize());
  }
  if (rows > 0 && view_->columnCount() > 0 && !view_->currentIndex().isValid())
    selection->SetCurrentSilently(view_->model()->index(0, 0));
}

void TStringGrid::SetColCount(int count) {
  const int cols = std::max(count, 1) - 1;
  const int old = view_->columnCount();
  view_->setColumnCount(cols);
  for (int c = old; c < cols; ++c) {
    view_->setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    view_->horizontalHeader()->resizeSection(c, view_->horizontalHeader()->defaultSectionSize());
  }
}

void TStringGrid::MoveTo(int col, int row) {
  QModelIndex index = view_->model()->index(row - 1, col - 1);
  if (index.isValid())
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

TGridRect TStringGrid::GetSelection() const {
  const QModelIndex current = view_->currentIndex();
  TGridRect rect{current.column() + 1, current.row() + 1, current.column() + 1, current.row() + 1};
  const QItemSelection selection = view_->selectionModel()->selection();
  if (selection.isEmpty() || !current.isValid())
    return rect;
  bool first = true;
  for (const QItemSelectionRange &range : selection) {
    const TGridRect part{range.left() + 1, range.top() + 1, range.right() + 1, range.bottom() + 1};
    rect = first ? part
                 : TGridRect{std::min(rect.Left, part.Left), std::min(rect.Top, part.Top),
                             std::max(rect.Right, part.Right), std::max(rect.Bottom, part.Bottom)};
    first = false;
  }
  return rect;
}

void TStringGrid::SetSelection(const TGridRect &rect) {
  QAbstractItemModel *model = view_->model();
  const QItemSelection selection(model->index(rect.Top - 1, rect.Left - 1),
                                 model->index(rect.Bottom - 1, rect.Right - 1));
  view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::ApplyOptions() {
  const auto has = [this](TGridOption o) { return options_.count(o) != 0; };
  view_->setShowGrid(has(goVertLine) || has(goHorzLine));
  view_->setSelectionMode(has(goRangeSelect) ? QAbstractItemView::ContiguousSelection
                                             : QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectItems);
  view_->horizontalHeader()->setSectionResizeMode(has(goColSizing) ? QHeaderView::Interactive
                                                                    : QHeaderView::Fixed);
  QAbstractItemView::EditTriggers triggers = QAbstractItemView::NoEditTriggers;
  if (has(goEditing))
    triggers = QAbstractItemView::AllEditTriggers;
  view_->alwaysShowEditor_ = has(goEditing) && has(goAlwaysShowEditor);
  if (view_->alwaysShowEditor_)
    triggers |= QAbstractItemView::CurrentChanged;
  view_->setEditTriggers(triggers);
  view_->setTabKeyNavigation(has(goTabs));
}

TGridCells::Cell::operator String() const { return grid_.CellText(col_, row_); }

TGridCells::Cell &TGridCells::Cell::operator=(const String &text) {
  grid_.SetCellText(col_, row_, text);
  return *this;
}

void TStringGrid::AddEditorCommand(const TMenuCommand &Command) {
  commands_.push_back(Command);
  if (Command.ShortCut.empty())
    return;
  auto *shortcut = new QShortcut(QKeySequence(Q(Command.ShortCut)), view_);
  shortcut->setContext(Qt::WindowShortcut);
  const TNotifyEvent onClick = Command.OnClick;
  QObject::connect(shortcut, &QShortcut::activated, view_, [this, onClick] {
    if (onClick)
      Application->Guarded([this, onClick] { onClick(this); });
  });
}

bool TStringGrid::PartHint(int X, int Y, String &PartText, TRect &Part) {
  if (!OnGetCellHint)
    return false;
  QWidget *viewport = view_->viewport();
  const QPoint at = viewport->mapFrom(view_, QPoint(X, Y));
  const QModelIndex index = viewport->rect().contains(at) ? view_->indexAt(at) : QModelIndex();
  if (!index.isValid())
    return false;
  String text;
  try {
    OnGetCellHint(this, index.column() + 1, index.row() + 1, text);
  } catch (...) {
    return false; // a hint shows no box
  }
  if (text.empty())
    return false;
  const QRect cell = view_->visualRect(index).translated(viewport->mapTo(view_, QPoint(0, 0)));
  Part = {cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1};
  PartText = text;
  return true;
}

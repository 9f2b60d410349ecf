// The notes in the window: the tint of a cell with a note, following every
// change of the grid, the note as the cell's hint, and Save unchanged by it.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTableWidget>

#include <set>
#include <utility>

#include "GridTexts.h"
#include "QtInput.h"
#include "WindowFixture.h"

namespace {

using Cells = std::set<std::pair<int, int>>; // (column, row)

// A field of a record, 1-based, and the text it holds in the file.
struct Field {
  int Record, Column;
  std::string Text;
};

// The sample table, with fields put in their places.
std::string Sample(const std::vector<Field> &fields = {}) {
  // Each call reads the sample afresh, so fields put in for one test do not reach another.
  std::string bytes = ReadBytes(PLASTEDIT_EXAMPLE_TABLE);
  for (const Field &f : fields) {
    const FluidField &field = FieldOfColumn(f.Column);
    // Records are lines of fixed length, and the 2 is their CR LF. Record 2 thus begins at
    // FluidLineLength + 2, and the field's zero-based Start is added to that.
    const auto at = static_cast<std::size_t>((f.Record - 1) * (FluidLineLength + 2) + field.Start);
    const auto width = static_cast<std::size_t>(field.Width);
    // The text is right-aligned with blanks to the field's full width, so the later records keep
    // their places. It must not be longer than the field: the subtraction is unsigned and would
    // wrap to a huge count.
    bytes.replace(at, width, std::string(width - f.Text.size(), ' ') + f.Text);
  }
  return bytes;
}

// What column 5 of record 1 tells once GN in column 6 is 542 in place of the sample's 54.2.
const char *const kRecord1Note = "Pnas 98.5 атм, по корреляции Стэндинга 564 атм";

class NotesTest : public WindowTest {
protected:
  QTableWidget *View() { return static_cast<QTableWidget *>(form->StringGrid1->Native()); }
  // The native table keeps its headers apart from its cells, so the grid's cell (1, 1) is index
  // (0, 0) of the model.
  QRect CellRect(int col, int row) {
    return View()->visualRect(View()->model()->index(row - 1, col - 1));
  }
  // Returns the cells that the grid tints.
  Cells Tinted() {
    // Asks the grid's tint handler for each cell and reads no pixels, so cells scrolled out of
    // view count too. The header row and the row numbers are skipped.
    Cells cells;
    for (int row = 1; row < form->StringGrid1->RowCount; ++row)
      for (int col = 1; col <= FluidFieldCount; ++col) {
        // Set anew for each cell, so that one cell's answer cannot carry over to the next.
        TCellTint tint = ctNone;
        form->StringGrid1->OnGetCellTint(form->StringGrid1, col, row, tint);
        if (tint == ctNote)
          cells.insert({col, row});
      }
    return cells;
  }
  // Hides the fixture's Key(), whose default modifier is Ctrl; here a key without modifiers is
  // pressed plain, as Esc needs.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    Application->ProcessMessages();
  }
  // Returns the colour drawn right of a cell's text.
  QColor Drawn(int col, int row) {
    // The point lies 4 pixels inside the right edge at half the height, so the cell's text must
    // end before it. Image and view coordinates agree only at a device pixel ratio of 1.
    const QImage image = View()->viewport()->grab().toImage();
    const QRect cell = CellRect(col, row);
    return image.pixelColor(cell.right() - 4, cell.center().y());
  }
  void Hover(int col, int row) {
    QTest::mouseMove(View()->viewport(), CellRect(col, row).center());
    Application->ProcessMessages();
  }
};

TEST_F(NotesTest, TheTintFollowsTypingEscPasteNewAndDelete) {
  Start(Sample());
  EXPECT_EQ(Tinted(), Cells{}) << "the sample has no note";

  // The tint is expected on Pnas in column 5, not on the cell typed into: a note may belong to
  // another field of the record.
  TypeIntoCell(form->StringGrid1, 6, 1, "542");
  Application->ProcessMessages();
  EXPECT_EQ(Tinted(), (Cells{{5, 1}})) << "GN 542 puts Pnas far below Standing's";
  Key(Qt::Key_Escape);
  EXPECT_EQ(Cell(6, 1), "54.2");
  EXPECT_EQ(Tinted(), Cells{}) << "Esc takes the value and its note back";

  TypeIntoCell(form->StringGrid1, 8, 2, "990.4");
  EXPECT_EQ(Tinted(), (Cells{{8, 2}})) << "b = 0.94 of record 2";
  TypeIntoCell(form->StringGrid1, 8, 2, "990.4.");
  EXPECT_EQ(Tinted(), Cells{}) << "a cell that is no number counts for nothing";
  // Brings the note of record 2 back, since the steps below follow it through a new record, a
  // paste and a delete.
  TypeIntoCell(form->StringGrid1, 8, 2, "990.4");

  Press(form->Button4);
  ASSERT_EQ(form->Table.RecordCount, 11);
  EXPECT_EQ(Tinted(), (Cells{{8, 2}})) << "an empty record has no note";
  // The paste starts at column 4, so its twelve values fill columns 4 to 15: 98.5 lands in Pnas
  // and 542 in GN, the pair that gave record 1 its note.
  ClickCell(form->StringGrid1, 4, 11);
  QApplication::clipboard()->setText("72\t98.5\t542\t868\t792.5\t18.4\t7.85\t2.36\t1012\t1.162\t78.35"
                                     "\t1.92\n");
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(boxes.Shown.empty());
  EXPECT_EQ(Tinted(), (Cells{{8, 2}, {5, 11}})) << "the pasted record has its note";

  // Deleting record 2 drops its own note, and record 11 becomes record 10 with its note.
  ClickCell(form->StringGrid1, 1, 2);
  Press(form->Button2);
  EXPECT_TRUE(boxes.Shown.empty()) << "notes stop no save";
  EXPECT_EQ(Tinted(), (Cells{{5, 10}})) << "the notes move up with their records";
}

TEST_F(NotesTest, ATintedCellIsDrawnInTheNotesColours) {
  Start(Sample({{1, 6, "542.00"}}));
  // Moves the cursor away from the cells compared below, so that neither an editor nor the
  // highlight colours them.
  ClickCell(form->StringGrid1, 9, 3);
  const QColor base = Drawn(4, 1);
  EXPECT_EQ(Drawn(5, 1), QColor(255, 216, 102)) << "the tint";
  EXPECT_NE(base, QColor(255, 216, 102));
  EXPECT_EQ(Drawn(5, 2), base) << "the cell below is not tinted";
  // A selected block keeps its highlight inside a frame of the tint.
  form->StringGrid1->Selection = TGridRect{4, 1, 6, 2};
  Application->ProcessMessages();
  const QImage image = View()->viewport()->grab().toImage();
  const QRect cell = CellRect(5, 1);
  // One pixel inside the left edge lies on the frame, while the point near the right edge, read
  // next, lies within it.
  EXPECT_EQ(image.pixelColor(cell.left() + 1, cell.center().y()), QColor(255, 216, 102));
  EXPECT_EQ(image.pixelColor(cell.right() - 4, cell.center().y()),
            image.pixelColor(CellRect(4, 1).right() - 4, cell.center().y()))
      << "inside, the same highlight as its neighbour";
}

TEST_F(NotesTest, TheOpenEditorOfACellWithANoteIsTintedToo) {
  Start(Sample());
  QLineEdit *editor = ClickCell(form->StringGrid1, 5, 1);
  ASSERT_NE(editor, nullptr);
  const QColor plain = editor->palette().color(QPalette::Base);
  editor->selectAll();
  // A Pnas of 10 is enough for a note with the sample's own GN, and the tint must come while the
  // text is still being typed.
  TypeText(editor, "10");
  EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(255, 216, 102));
  EXPECT_EQ(editor->palette().color(QPalette::Text), QColor(0, 0, 0));
  Key(Qt::Key_Escape);
  EXPECT_EQ(editor->palette().color(QPalette::Base), plain) << "back to the palette's own";
  // Another cell of the row that changes, as an undo may change it, tints
  // the open editor too.
  form->StringGrid1->Cells[6][1] = "542";
  Application->ProcessMessages();
  // The colour read next means something only if the same editor is still open after the change
  // from outside.
  EXPECT_EQ(CellEditor(form->StringGrid1), editor);
  EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(255, 216, 102));
}

TEST_F(NotesTest, OverATintedCellThePopupAndTheStatusBarShowTheNote) {
  Start(Sample({{1, 6, "542.00"}}));
  // Before any cell is selected hints are off, yet a note shows.
  EXPECT_FALSE(form->StringGrid1->ShowHint);
  EXPECT_EQ(PopupHintAt(View()->viewport(), CellRect(5, 1).center()), kRecord1Note);
  EXPECT_EQ(PopupHintAt(View()->viewport(), CellRect(4, 1).center()), "");

  ClickCell(form->StringGrid1, 6, 2);
  EXPECT_EQ(PopupHintAt(View()->viewport(), CellRect(5, 1).center()), kRecord1Note);
  EXPECT_EQ(PopupHintAt(View()->viewport(), CellRect(5, 2).center()), ColumnHints[6])
      << "elsewhere the selected column's hint";
  Hover(5, 1);
  EXPECT_EQ(String(form->StatusBar1->SimpleText), kRecord1Note);
  Hover(4, 1);
  EXPECT_EQ(String(form->StatusBar1->SimpleText), ColumnHints[6]);
  Hover(5, 1);
  EXPECT_EQ(String(form->StatusBar1->SimpleText), kRecord1Note);

  // The value taken back under the resting pointer takes the note with it.
  TypeIntoCell(form->StringGrid1, 6, 1, "54.2");
  // The typing put the cursor in column 6, so the hint that takes the note's place is again that
  // column's.
  Hover(5, 1);
  EXPECT_EQ(String(form->StatusBar1->SimpleText), ColumnHints[6]);
  EXPECT_EQ(PopupHintAt(View()->viewport(), CellRect(5, 1).center()), ColumnHints[6]);
}

TEST_F(NotesTest, TheNoteWritesItsNumbersWithTheRegionalMark) {
  const char32_t old = FormatSettings.DecimalSeparator;
  // Set before Start(), which writes the cells with it, and put back at the end because the
  // setting is global to the process.
  FormatSettings.DecimalSeparator = U',';
  Start(Sample({{1, 6, "542.00"}}));
  EXPECT_EQ(Cell(5, 1), "98,5");
  EXPECT_EQ(PopupHintAt(View()->viewport(), CellRect(5, 1).center()),
            "Pnas 98,5 атм, по корреляции Стэндинга 564 атм");
  FormatSettings.DecimalSeparator = old;
}

TEST_F(NotesTest, SaveAndDeleteWriteTheSameBytesWithAndWithoutNotes) {
  struct Case {
    const char *Name;
    std::string File;
    std::size_t Notes;
  } cases[] = {
      {"no note", Sample(), 0},
      {"a note in record 1", Sample({{1, 6, "542.00"}}), 1},
      {"notes in records 1 and 2", Sample({{1, 6, "542.00"}, {2, 8, "990.4"}}), 2},
  };
  for (const Case &c : cases) {
    Start(c.File);
    EXPECT_EQ(Tinted().size(), c.Notes) << c.Name;
    Press(form->Button1);
    EXPECT_TRUE(boxes.Shown.empty()) << c.Name;
    EXPECT_EQ(ReadBytes(Path()), c.File) << c.Name;
    // Record 3 has no note in these cases, so the noted records 1 and 2 stay in the file through
    // the delete.
    ClickCell(form->StringGrid1, 1, 3);
    Press(form->Button2);
    EXPECT_TRUE(boxes.Shown.empty()) << c.Name;
    std::string without = c.File;
    // Cuts the third line with its CR LF: two whole lines come before it, hence the offset of 2 *
    // (FluidLineLength + 2).
    without.erase(static_cast<std::size_t>(2 * (FluidLineLength + 2)), FluidLineLength + 2);
    EXPECT_EQ(ReadBytes(Path()), without) << c.Name << ": Delete saves the rest as it is";
    Stop();
  }
}

TEST_F(WindowUnderRussianLocale, NotesWriteTheirNumbersWithTheComma) {
  Start(Sample({{1, 6, "542.00"}}));
  auto *view = static_cast<QTableWidget *>(form->StringGrid1->Native());
  // Row 0 and column 4 of the model are record 1 and grid column 5; likewise (1, 7) below is
  // column 8 of record 2.
  const QPoint pnas = view->visualRect(view->model()->index(0, 4)).center();
  EXPECT_EQ(PopupHintAt(view->viewport(), pnas), "Pnas 98,5 атм, по корреляции Стэндинга 564 атм");
  const QPoint ppy = view->visualRect(view->model()->index(1, 7)).center();
  TypeIntoCell(form->StringGrid1, 8, 2, "990.4"); // the point typed becomes the comma
  EXPECT_EQ(Cell(8, 2), "990,4");
  EXPECT_EQ(PopupHintAt(view->viewport(), ppy),
            "b = 0,94: пластовая нефть тяжелее разгазированной вместе с её газом "
            "(PCY + GN·Pg)/PPY; обычно 1,0…3,0");
}

} // namespace

// The grid's column widths, set in code or by the user with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QTest>

#include <vector>

#include "Forms.h"
#include "Grids.h"
#include "QtInput.h"

namespace {

// Checks the ways a column gets its width: from code, by dragging a header border, by
// double-clicking it, and the width that HeaderWidth only measures. The fixture shows an active
// grid of five columns, 47 wide, and its OnColWidthsChanged handler records the sender and the
// width of column 2 at that moment, so tests can tell how often and how late the event comes.
// Column 0 is the fixed one, drawn by the table's vertical header, so grid column 2 is section 1
// of the horizontal header.
class ColWidthsTest : public ::testing::Test {
protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->ClientWidth = 600;
    form->ClientHeight = 300;
    grid = new TStringGrid(form);
    grid->SetBounds(0, 0, 600, 300);
    grid->ColCount = 5;
    grid->RowCount = 4;
    grid->DefaultColWidth = 47;
    grid->Options = TGridOptions{goVertLine, goHorzLine, goColSizing, goEditing, goAlwaysShowEditor};
    grid->TabOrder = 0;
    grid->OnColWidthsChanged = [this](TObject *sender) {
      senders.push_back(sender);
      widthsThen.push_back(grid->ColWidths[2]);
    };
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Native()));
    form->Native()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form->Native()));
    view = static_cast<QTableWidget *>(grid->Native());
  }
  void TearDown() override { delete form; }

  TForm *form = nullptr;
  TStringGrid *grid = nullptr;
  QTableWidget *view = nullptr;
  std::vector<TObject *> senders;
  std::vector<int> widthsThen; // column 2 while the event ran
};

TEST_F(ColWidthsTest, ReadAndWrittenInCodeWithoutAnEvent) {
  for (int c = 0; c <= 4; ++c)
    EXPECT_EQ(grid->ColWidths[c], 47) << c;
  grid->ColWidths[2] = 120;
  grid->ColWidths[0] = 30;
  EXPECT_EQ(grid->ColWidths[2], 120);
  // The width has to reach the Qt header as well, not just be remembered by the grid.
  EXPECT_EQ(view->horizontalHeader()->sectionSize(1), 120);
  EXPECT_EQ(grid->ColWidths[0], 30);
  EXPECT_EQ(view->verticalHeader()->width(), 30);
  // Assigning one element to another has to copy the width, 120, and leave column 2 as it was.
  grid->ColWidths[3] = grid->ColWidths[2];
  EXPECT_EQ(grid->ColWidths[3], 120);
  grid->ColWidths[1] = -5;
  EXPECT_GE(grid->ColWidths[1], 1) << "never narrower than the header allows";
  grid->ColWidths[9] = 80; // no such column
  // Outside the columns 0 to 4 a write is ignored and a read gives 0.
  EXPECT_EQ(grid->ColWidths[9], 0);
  EXPECT_EQ(grid->ColWidths[-1], 0);
  // A new default replaces widths set one by one: column 2 goes from 120 to 60.
  grid->DefaultColWidth = 60;
  EXPECT_EQ(grid->ColWidths[2], 60);
  // Gives a delayed event the chance to arrive before none is expected.
  Application->ProcessMessages();
  EXPECT_TRUE(senders.empty()) << "widths set in code raise no event";
}

TEST_F(ColWidthsTest, DraggingABorderRaisesTheEventOnceWhenTheButtonIsReleased) {
  DragHeaderBorder(grid, 2, 40);
  // 47 and the 40 dragged; the neighbours keep their width.
  EXPECT_EQ(grid->ColWidths[2], 87);
  ASSERT_EQ(senders.size(), 1u) << "one event for the whole drag";
  EXPECT_EQ(senders[0], grid);
  EXPECT_EQ(widthsThen[0], 87) << "the event sees the new width";
  EXPECT_EQ(grid->ColWidths[1], 47);
  EXPECT_EQ(grid->ColWidths[3], 47);
}

TEST_F(ColWidthsTest, AClickOnAHeaderThatChangesNoWidthRaisesNothing) {
  QWidget *viewport = view->horizontalHeader()->viewport();
  // 20 pixels into a section 47 wide, away from the borders where a press would begin a resize.
  const QPoint middle(view->horizontalHeader()->sectionViewportPosition(1) + 20, 5);
  SendMouse(viewport, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
  Application->ProcessMessages();
  EXPECT_TRUE(senders.empty());
  EXPECT_EQ(grid->ColWidths[2], 47);
}

TEST_F(ColWidthsTest, DoubleClickOnABorderFitsTheColumnToItsWidestText) {
  const QString longest = "Самотлорское месторождение";
  // Rows 1 to 100 below the header, so the longest text stands in the last row.
  grid->RowCount = 101;
  grid->Cells[2][0] = "B";
  grid->Cells[2][1] = "short";
  grid->Cells[2][100] = longest.toStdString(); // far below the visible rows
  grid->Cells[3][0] = "A much longer header";
  grid->Cells[3][1] = "x";
  grid->Row = 1;
  grid->Col = 2; // with the cell editor open there, which is wider than "short"
  grid->SetFocus();
  Application->ProcessMessages();
  ASSERT_NE(CellEditor(grid), nullptr);

  DoubleClickHeaderBorder(grid, 2);
  // The text's width in the grid's own font; the bounds of 4 and 12 below leave room for the
  // cell's margins without tying the test to one style.
  const int text = QFontMetrics(view->font()).horizontalAdvance(longest);
  EXPECT_GE(grid->ColWidths[2], text + 4) << "the widest text shows whole";
  EXPECT_LE(grid->ColWidths[2], text + 12) << "and the column is no wider than it needs";
  ASSERT_EQ(senders.size(), 1u) << "one event for the double click";
  EXPECT_EQ(widthsThen[0], grid->ColWidths[2]);

  // With the long text gone "short" is the widest, so the fit has to shrink the column as well as
  // widen it.
  grid->Cells[2][100] = "";
  DoubleClickHeaderBorder(grid, 2);
  EXPECT_LT(grid->ColWidths[2], 47) << "short texts make it narrower";
  EXPECT_GE(grid->ColWidths[2], QFontMetrics(view->font()).horizontalAdvance("short") + 4);

  // The only text in the cells of this column is "x", so its long header sets the width.
  DoubleClickHeaderBorder(grid, 3);
  EXPECT_EQ(grid->ColWidths[3], view->horizontalHeader()->sectionSizeHint(2))
      << "a header wider than every cell decides";
  EXPECT_GT(grid->ColWidths[3], 47);
}

TEST_F(ColWidthsTest, WithoutColSizingTheUserCannotResize) {
  // Replaces the whole set, which drops goColSizing.
  grid->Options = TGridOptions{goVertLine, goHorzLine};
  DragHeaderBorder(grid, 2, 40);
  EXPECT_EQ(grid->ColWidths[2], 47);
  EXPECT_TRUE(senders.empty());
}

// The header's margin on either side of its text, as the style draws it.
int HeaderMargin(QHeaderView *header) {
  QStyleOptionHeader option;
  // Fills in the header's state and font, which a style may use for its answer.
  option.initFrom(header);
  return header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header);
}

TEST_F(ColWidthsTest, HeaderWidthShowsTheHeaderWholeAndNoWider) {
  const char *const headers[] = {"Пласт", "GN, куб.м/куб.м", "Предприятие", "Ya, %"};
  // Two sizes show that the width is measured in the font of the moment.
  for (int pointSize : {8, 14}) {
    QFont font = view->font();
    font.setPointSize(pointSize);
    form->Native()->setFont(font); // the grid's font follows the window's
    QHeaderView *header = view->horizontalHeader();
    const int margin = HeaderMargin(header);
    for (int col = 1; col <= 4; ++col) {
      const QString text = QString::fromUtf8(headers[col - 1]);
      grid->Cells[col][0] = text.toStdString();
      const int width = grid->HeaderWidth(col);
      const QFontMetrics metrics = header->fontMetrics();
      // The width counts the margin on both sides. With a margin of 4 and a text of 50 it is 58:
      // the text is whole in 58 - 8 = 50 and has to be cut in 49, which proves the width exact.
      EXPECT_EQ(metrics.elidedText(text, Qt::ElideRight, width - 2 * margin), text)
          << headers[col - 1] << " at " << pointSize << " points is cut at " << width;
      EXPECT_NE(metrics.elidedText(text, Qt::ElideRight, width - 2 * margin - 1), text)
          << headers[col - 1] << " at " << pointSize << " points: " << width << " is wider than it needs";
      EXPECT_EQ(grid->ColWidths[col], 47) << "asking sets no width";
    }
  }
  grid->Cells[1][0] = "";
  // Without a text the two margins remain.
  EXPECT_EQ(grid->HeaderWidth(1), 2 * HeaderMargin(view->horizontalHeader())) << "an empty header";
  EXPECT_EQ(grid->HeaderWidth(0), 0) << "the fixed column has no header text";
  EXPECT_EQ(grid->HeaderWidth(5), 0) << "no such column";
}

} // namespace

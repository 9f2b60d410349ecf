// The window "График": its points, the records it leaves out or draws apart,
// the mark of the current record, clicks and hints on points, and its
// pictures; it follows the grid as it changes.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "FormGraph.h"
#include "QtInput.h"
#include "WindowFixture.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

// The sample's (GN, Pnas) of records 1 to 10.
const Points kSampleGnPnas = {{54.2, 98.5}, {72.8, 112},  {45.6, 92},   {68.4, 118.5},
                              {62, 96},     {88.6, 135},  {58.3, 104.5}, {66.5, 102},
                              {42.5, 88},   {15.8, 78}};

// Rows of the grid count from 1 below its header and records count from 0, so record r stands in
// row r + 1. Cells and ClickCell take the column first, then the row. The helpers that read
// form->FormGraph1 need OpenGraph to have succeeded first.
class GraphTest : public WindowTest {
protected:
  void StartSample() { Start(ReadBytes(PLASTEDIT_EXAMPLE_TABLE)); }
  // The key goes to whichever widget holds the focus, so the window meant to get it must be in
  // front. The messages are processed before returning, so the caller sees the result of the key.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    Application->ProcessMessages();
  }
  // Opens the window by its shortcut, as a user would. ASSERT macros can't be used in a function
  // that returns a value, so a failure is recorded by EXPECT and comes back as nullptr, which each
  // caller must check before going on.
  TFormGraph *OpenGraph() {
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_NE(form->FormGraph1, nullptr);
    if (form->FormGraph1 == nullptr)
      return nullptr;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form->FormGraph1->Native()));
    Application->ProcessMessages();
    return form->FormGraph1;
  }
  static Points PointsOf(TPointSeries *series) {
    Points points;
    for (int i = 0; i < series->Count(); ++i)
      points.emplace_back(series->Point(i).X, series->Point(i).Y);
    // Pairs sort by X and then by Y, so comparing with Sorted() checks which points are drawn
    // without depending on their order in the series.
    std::sort(points.begin(), points.end());
    return points;
  }
  static Points Sorted(Points points) {
    std::sort(points.begin(), points.end());
    return points;
  }
  // The axis is an index in the box: a grid column less FirstRealColumn, or VolumeFactorAxis for
  // b, which is calculated.
  void ChooseAxis(TComboBox *box, int axis) {
    auto *combo = static_cast<QComboBox *>(box->Native());
    combo->setCurrentIndex(axis);
    // Qt emits activated only for a choice made by the user, not from setCurrentIndex, so it has
    // to be emitted by hand.
    emit combo->activated(axis); // as the user's choice
    Application->ProcessMessages();
  }
  // Returns the chart's widget position of point i of a series.
  QPoint PointOnScreen(TPointSeries *series, int i) {
    int x = 0, y = 0;
    EXPECT_TRUE(form->FormGraph1->Chart1->PointPosition(series, i, x, y));
    return {x, y};
  }
  // Finds where the record's point is drawn: its series and index.
  std::pair<TPointSeries *, int> PointOfRecord(int record) {
    // Looks in the two series of records only. Series3 holds the mark, which would give the
    // current record a second time. A record left out of the plot gives {nullptr, -1}.
    TFormGraph *graph = form->FormGraph1;
    for (TPointSeries *series : {graph->Series1, graph->Series2})
      for (int i = 0; i < series->Count(); ++i)
        if (graph->RecordOfPoint(series, i) == record)
          return {series, i};
    return {nullptr, -1};
  }
  // The widget of the chart that the mouse meets.
  QWidget *ChartViewport() {
    // A scroll area shows its contents in a child widget, the viewport, and mouse events over the
    // contents belong to that child. Events sent to the outer widget would not take the same path.
    return static_cast<QAbstractScrollArea *>(form->FormGraph1->Chart1->Native())->viewport();
  }
  // Returns a point of the chart's control in its viewport.
  QPoint InViewport(QPoint at) {
    // The viewport may be offset within the control, for instance by a frame, so the position is
    // mapped before it is used for a mouse event.
    return ChartViewport()->mapFrom(form->FormGraph1->Chart1->Native(), at);
  }
  void ClickPoint(TPointSeries *series, int i) {
    QTest::mouseClick(ChartViewport(), Qt::LeftButton, {}, InViewport(PointOnScreen(series, i)));
    Application->ProcessMessages();
  }
};

TEST_F(GraphTest, CtrlGOpensOneWindowWithAPointPerRecord) {
  StartSample();
  TFormGraph *graph = OpenGraph();
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->Visible());
  EXPECT_EQ(String(graph->Caption), "График");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "not modal";
  EXPECT_EQ(graph->Native()->parentWidget(), form->Native()) << "it stays with the main window";
  EXPECT_EQ(String(graph->Chart1->BottomAxisTitle), "GN, куб.м/куб.м");
  EXPECT_EQ(String(graph->Chart1->LeftAxisTitle), "Pnas, атм");
  EXPECT_EQ(PointsOf(graph->Series1), Sorted(kSampleGnPnas));
  EXPECT_EQ(graph->Series2->Count(), 0);
  EXPECT_EQ(String(graph->Label3->Caption), "Показано записей: 10 из 10");
  ASSERT_EQ(graph->Series3->Count(), 1) << "the current record is marked";
  EXPECT_EQ(graph->Series3->Point(0), (TChartPoint{54.2, 98.5}));
  EXPECT_TRUE(boxes.Shown.empty());

  // The main window must be in front again for the click and the second Ctrl+G to reach it. Row 4
  // is record 4, whose point is (68.4, 118.5).
  form->BringToFront();
  ClickCell(form->StringGrid1, 3, 4);
  Key(Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(form->FormGraph1, graph) << "the same window again";
  EXPECT_EQ(graph->Series3->Point(0), (TChartPoint{68.4, 118.5})) << "the mark follows the cursor";
}

TEST_F(GraphTest, TheCellEditorsMenuOpensItToo) {
  StartSample();
  QLineEdit *editor = ClickCell(form->StringGrid1, 5, 2);
  ASSERT_NE(editor, nullptr);
  bool found = false;
  // Set before the menu is asked for, so that it fires in whichever event loop runs while the menu
  // is open. A failed ASSERT here leaves only the lambda; the test then fails on found as well.
  QTimer::singleShot(0, [&found] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction *action : menu->actions())
      if (action->text() == QString::fromUtf8("Графики…")) {
        EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+G"));
        found = true;
        action->trigger();
      }
    // Triggering an action from code doesn't close the menu, and an open popup would go on taking
    // the input.
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, editor->rect().center(),
                          editor->mapToGlobal(editor->rect().center()));
  QApplication::sendEvent(editor, &event);
  Application->ProcessMessages();
  EXPECT_TRUE(found);
  ASSERT_NE(form->FormGraph1, nullptr);
  EXPECT_TRUE(form->FormGraph1->Visible());
}

TEST_F(GraphTest, RecordsWithoutBothValuesAreLeftOutAndCounted) {
  StartSample(); // record 7 has no PPY
  form->StringGrid1->Cells[6][2] = "";
  TFormGraph *graph = OpenGraph();
  ASSERT_NE(graph, nullptr);
  // The sum of both series is taken because only the number of records drawn matters here, not
  // which series each is in.
  EXPECT_EQ(graph->Series1->Count() + graph->Series2->Count(), 9);
  EXPECT_EQ(String(graph->Label3->Caption), "Показано записей: 9 из 10; без значения GN или Pnas: 1");
  ChooseAxis(graph->ComboBox2, 8 - FirstRealColumn);
  EXPECT_EQ(String(graph->Chart1->LeftAxisTitle), "PPY, кг/куб.м");
  // Two records are now left out: record 2 for its emptied GN and record 7 for its missing PPY, so
  // 10 - 2 = 8.
  EXPECT_EQ(String(graph->Label3->Caption), "Показано записей: 8 из 10; без значения GN или PPY: 2");
  ChooseAxis(graph->ComboBox1, VolumeFactorAxis);
  EXPECT_EQ(String(graph->Chart1->BottomAxisTitle), "b, куб.м/куб.м");
  // b is worked out from GN among others, so record 2 still has no value across and the count
  // stays at 2.
  EXPECT_EQ(String(graph->Label3->Caption), "Показано записей: 8 из 10; без значения b или PPY: 2");
  // b of record 1, (868 + 54.2·1.162) / 792.5, against its PPY.
  const auto [series, i] = PointOfRecord(0);
  ASSERT_NE(series, nullptr);
  // 54.2·1.162 is 62.98, and (868 + 62.98) / 792.5 = 1.17474, which is within 0.00005 of 1.1747.
  EXPECT_NEAR(series->Point(i).X, 1.1747, 0.00005);
  EXPECT_EQ(series->Point(i).Y, 792.5);
}

TEST_F(GraphTest, RecordsWithANoteOrFailingACheckAreDrawnApart) {
  StartSample();
  TFormGraph *graph = OpenGraph();
  ASSERT_NE(graph, nullptr);
  form->StringGrid1->Cells[6][1] = "542";   // a note: Pnas far below Standing's
  form->StringGrid1->Cells[4][3] = "400";   // Tpl out of range
  form->StringGrid1->Cells[12][5] = "1,0."; // no number, in a column not drawn
  Application->ProcessMessages();
  // Records 1, 3 and 5 have each moved for a different reason. Records 3 and 5 fail in columns
  // that are on neither axis, so the whole record is checked and not just the values drawn.
  EXPECT_EQ(PointsOf(graph->Series2), Sorted({{542, 98.5}, {45.6, 92}, {62, 96}}));
  EXPECT_EQ(graph->Series1->Count(), 7);
  EXPECT_EQ(String(graph->Series2->Title), "С примечанием или не прошедшие проверку");
  form->StringGrid1->Cells[6][1] = "54.2";
  Application->ProcessMessages();
  EXPECT_EQ(PointsOf(graph->Series2), Sorted({{45.6, 92}, {62, 96}}))
      << "the note taken back, the record goes back among the others";
}

TEST_F(GraphTest, ThePlotFollowsTypingNewAndDelete) {
  StartSample();
  TFormGraph *graph = OpenGraph();
  ASSERT_NE(graph, nullptr);
  form->BringToFront();
  TypeIntoCell(form->StringGrid1, 5, 2, "130");
  Application->ProcessMessages();
  Points expected = kSampleGnPnas;
  // Row 2 of the grid is record 2, at index 1 here; its Pnas goes from 112 to 130.
  expected[1].second = 130;
  EXPECT_EQ(PointsOf(graph->Series1), Sorted(expected)) << "at each key";
  EXPECT_EQ(graph->Series3->Point(0), (TChartPoint{72.8, 130}));
  Press(form->Button4);
  // The new record has no GN or Pnas yet, so it adds to the total and to those left out, but not
  // to the points.
  EXPECT_EQ(String(graph->Label3->Caption), "Показано записей: 10 из 11; без значения GN или Pnas: 1");
  ClickCell(form->StringGrid1, 1, 10);
  Press(form->Button2);
  ASSERT_EQ(boxes.Shown.size(), 1u) << "the new record fails its check";
  // The deleted record is the tenth, (15.8, 78), which is the last here. Sorted() works on a copy,
  // so expected is still in record order. The empty new record remains, hence 9 of 10 below.
  expected.pop_back();
  EXPECT_EQ(PointsOf(graph->Series1), Sorted(expected));
  EXPECT_EQ(String(graph->Label3->Caption), "Показано записей: 9 из 10; без значения GN или Pnas: 1");
}

TEST_F(GraphTest, AClickOnAPointPutsTheCursorOnItsRecord) {
  StartSample();
  TFormGraph *graph = OpenGraph();
  ASSERT_NE(graph, nullptr);
  // The cursor goes to the column of the axis up. b has no column of its own to go to, so a click
  // there leads to PPY, column 8.
  struct Case {
    const char *Name;
    int Up;     // the axis up
    int Record; // from 0
    int Column; // where the cursor goes
  } cases[] = {
      {"Pnas up", 5 - FirstRealColumn, 5, 5},
      {"MunPY up", 11 - FirstRealColumn, 8, 11},
      {"b up goes to PPY", VolumeFactorAxis, 2, 8},
  };
  for (const Case &c : cases) {
    ChooseAxis(graph->ComboBox2, c.Up);
    // The click of the round before activated the main window, so the graph has to be brought back
    // each time.
    graph->BringToFront();
    ASSERT_TRUE(QTest::qWaitForWindowActive(graph->Native())) << c.Name;
    // Looked up after the axis is chosen, since a new axis moves the points and can change their
    // indexes.
    const auto [series, i] = PointOfRecord(c.Record);
    ASSERT_NE(series, nullptr) << c.Name;
    ClickPoint(series, i);
    EXPECT_EQ(form->StringGrid1->Row, c.Record + 1) << c.Name;
    EXPECT_EQ(form->StringGrid1->Col, c.Column) << c.Name;
    EXPECT_TRUE(QTest::qWaitForWindowActive(form->Native())) << c.Name << ": the main window";
    Application->ProcessMessages();
    EXPECT_NE(CellEditor(form->StringGrid1), nullptr) << c.Name << ": its editor open";
    EXPECT_TRUE(graph->Visible()) << c.Name;
    EXPECT_EQ(graph->Series3->Count(), 1);
    EXPECT_EQ(graph->RecordOfPoint(graph->Series3, 0), c.Record) << c.Name << ": marked";
  }
}

TEST_F(GraphTest, ThePopupOverAPointNamesTheRecordAndItsValues) {
  StartSample();
  form->StringGrid1->Cells[6][1] = "542";
  TFormGraph *graph = OpenGraph();
  ASSERT_NE(graph, nullptr);
  QWidget *viewport = ChartViewport();
  ASSERT_NE(viewport, nullptr);
  // Finds the point anew at each call, because an edit can move a record to the other series. The
  // record must be one that is drawn.
  const auto at = [&](int record) {
    const auto [series, i] = PointOfRecord(record);
    return InViewport(PointOnScreen(series, i));
  };
  EXPECT_EQ(PopupHintAt(viewport, at(2)),
            "Запись 3: Самотлорнефтегаз, Самотлорское, АВ1-2\nGN 45.6; Pnas 92");
  EXPECT_EQ(PopupHintAt(viewport, at(0)),
            "Запись 1: Сургутнефтегаз, Фёдоровское, БС10\nGN 542; Pnas 98.5\n"
            "Pnas 98.5 атм, по корреляции Стэндинга 564 атм");
  // Tpl isn't on an axis, so the values in the hint stay the same and only the line with the
  // reason is added.
  form->StringGrid1->Cells[4][3] = "400";
  Application->ProcessMessages();
  EXPECT_EQ(PopupHintAt(viewport, at(2)),
            "Запись 3: Самотлорнефтегаз, Самотлорское, АВ1-2\nGN 45.6; Pnas 92\n"
            "Значение температуры в пласте введено неправильно.");
  EXPECT_EQ(PopupHintAt(viewport, {3, 3}), "") << "away from the points";
}

TEST_F(GraphTest, ThePictureIsSavedAsPngOrSvg) {
  StartSample();
  TFormGraph *graph = OpenGraph();
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->SavePicture(dir / "plot.png", ciPng));
  // The first eight bytes are the PNG signature, which shows that the format is really PNG and not
  // just the file name.
  EXPECT_EQ(ReadBytes(dir / "plot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
  ASSERT_TRUE(graph->SavePicture(dir / "plot.svg", ciSvg));
  const std::string svg = ReadBytes(dir / "plot.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // The ">" before the word makes it match only at the start of an element's text, not inside an
  // attribute.
  for (const char *word : {"Pnas,", "атм", "куб.м/куб.м"}) // the axis titles, a word each
    EXPECT_NE(svg.find(std::string(">") + word), std::string::npos) << word;
  EXPECT_TRUE(boxes.Shown.empty());
  // The directory doesn't exist, so the write must fail: SavePicture returns false and shows one
  // message.
  EXPECT_FALSE(graph->SavePicture(dir / "missing/plot.png", ciPng));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests the beginning of the message
  // and leaves its ending free.
  EXPECT_EQ(boxes.Shown[0].Text.rfind("Не удалось записать файл " + dir / "missing/plot.png", 0),
            0u)
      << boxes.Shown[0].Text;
  EXPECT_EQ(ReadBytes(Path()), ReadBytes(PLASTEDIT_EXAMPLE_TABLE)) << "the table stays as it is";
}

} // namespace

/*
 * Plots two chosen properties of the main window's records against each other and leads from a
 * point back to its record. Redraw walks the grid's rows, sorts the records into the series and
 * notes in records_ which record each point came from; clicks and hints look points up there and
 * then read the grid again. Points and records_ are therefore only valid as a pair and are rebuilt
 * together. The checks run on a one-record scratch table, so drawing leaves the main table alone.
 */
#include "FormGraph.h"

#include <algorithm>

#include "Dialogs.h"
#include "FluidFile.h"
#include "FormNas.h"
#include "PrintableText.h"
#include "RecordChecks.h"

namespace {

// The defaults: the gas factor across, the saturation pressure up.
constexpr int DefaultAcross = 6 - FirstRealColumn;
// Axes count from 0 at the first real column: with real columns starting at 4, column 5 is axis 1
// and column 6 is axis 2.
constexpr int DefaultUp = 5 - FirstRealColumn;

// Not for the axis of b, which ColumnOfAxis maps to 0, no field's column; callers handle that axis
// first.
const FluidField &FieldOfAxis(int axis) { return FieldOfColumn(ColumnOfAxis(axis)); }

// Returns the short name of an axis, e.g. "GN".
String AxisName(int axis) { return axis == VolumeFactorAxis ? "b" : FieldOfAxis(axis).Name; }

// Returns an axis's title: its header, which names its unit.
String AxisTitle(int axis) {
  return axis == VolumeFactorAxis ? "b, куб.м/куб.м" : FieldOfAxis(axis).Header;
}

// The order of the items is the axis numbering itself, since ItemIndex is used as the axis without
// translation. That is why b must come last, at VolumeFactorAxis.
std::vector<String> AxisItems() {
  std::vector<String> items;
  for (int axis = 0; axis < VolumeFactorAxis; ++axis)
    items.push_back(String(FieldOfAxis(axis).Header) + " — " + FieldOfAxis(axis).Meaning);
  items.push_back("b — объёмный коэффициент нефти, (PCY + GN·Pg)/PPY");
  return items;
}

// Returns an axis's value as the popup shows it.
String AxisText(int axis, double value) {
  if (axis == VolumeFactorAxis)
    return NoteNumber(value, 3, false, CharToUtf8(FormatSettings.DecimalSeparator));
  return FloatToStr(value);
}

// A box with nothing chosen has the index -1, which would name no column, so anything out of range
// becomes the fallback.
int ChosenAxis(TComboBox *box, int fallback) {
  const int axis = box->ItemIndex;
  return axis >= 0 && axis < GraphAxisCount ? axis : fallback;
}

} // namespace

int ColumnOfAxis(int axis) { return axis == VolumeFactorAxis ? 0 : FirstRealColumn + axis; }

std::optional<double> AxisValue(int axis, const GridRecord &record) {
  if (axis == VolumeFactorAxis) {
    if (const std::optional<NoteMeasure> b =
            Measured(NoteRowOf(NoteKind::VolumeFactor), record.Values))
      return b->Value;
    return std::nullopt;
  }
  const int column = ColumnOfAxis(axis);
  // Value is indexed by grid column, not by axis, so the axis is translated first.
  const double value = record.Values.Value[static_cast<std::size_t>(column)];
  if (!IsPresentValue(column, value))
    return std::nullopt;
  return value;
}

TFormGraph::TFormGraph(TFormNas &MainForm)
    : TForm(&MainForm), Main(MainForm), scratch_(std::make_unique<FluidTable>()) {
  CreateDesign();
}

TFormGraph::~TFormGraph() = default;

void TFormGraph::CreateDesign() {
  Caption = "График";
  ClientWidth = 640;
  ClientHeight = 500;

  Label1 = new TLabel(this);
  Label1->SetBounds(8, 12, 112, 16);
  Label1->Caption = "По горизонтали:";
  ComboBox1 = new TComboBox(this);
  ComboBox1->SetBounds(120, 8, 190, 24);
  ComboBox1->TabOrder = 0;
  Label2 = new TLabel(this);
  Label2->SetBounds(320, 12, 100, 16);
  Label2->Caption = "По вертикали:";
  ComboBox2 = new TComboBox(this);
  ComboBox2->SetBounds(420, 8, 212, 24);
  ComboBox2->TabOrder = 1;
  ComboBox2->Anchors = TAnchors{akLeft, akTop, akRight};

  Chart1 = new TChart(this);
  Chart1->SetBounds(0, 40, 640, 436);
  Chart1->Anchors = TAnchors{akLeft, akTop, akRight, akBottom};
  Chart1->TabOrder = 2;
  Series1 = Chart1->AddSeries();
  Series1->Title = "Записи";
  Series1->Color = 0x1F77B4;
  Series1->Style = psCircle;
  Series1->Size = 11;
  Series2 = Chart1->AddSeries();
  Series2->Title = "С примечанием или не прошедшие проверку";
  Series2->Color = 0xD62728;
  Series2->Style = psTriangle;
  Series2->Size = 15;
  Series3 = Chart1->AddSeries();
  Series3->Title = "Текущая запись";
  // Hollow and larger than the other two (22 against 15 and 11), so the current record's own point
  // stays visible inside the mark.
  Series3->Filled = false;
  Series3->BorderColor = 0x000000;
  Series3->Size = 22;

  Label3 = new TLabel(this);
  Label3->SetBounds(8, 480, 624, 16);
  Label3->Anchors = TAnchors{akLeft, akRight, akBottom};

  // The lists and their default choices are set before the handlers below are attached, so no
  // change event can start a Redraw while the window is half built.
  const std::vector<String> items = AxisItems();
  ComboBox1->Items = items;
  ComboBox2->Items = items;
  ComboBox1->ItemIndex = DefaultAcross;
  ComboBox2->ItemIndex = DefaultUp;

  OnShow = [this](TObject *Sender) { FormShow(Sender); };
  ComboBox1->OnChange = [this](TObject *Sender) { ComboBox1Change(Sender); };
  ComboBox2->OnChange = [this](TObject *Sender) { ComboBox2Change(Sender); };
  Chart1->OnClickSeries = [this](TObject *Sender, TPointSeries *Series, int ValueIndex) {
    Chart1ClickSeries(Sender, Series, ValueIndex);
  };
  Chart1->OnGetPointHint = [this](TObject *Sender, TPointSeries *Series, int ValueIndex,
                                  String &Hint) {
    Chart1GetPointHint(Sender, Series, ValueIndex, Hint);
  };
  Chart1->AddMenuCommand({"Сохранить как PNG…", "", [this](TObject *S) { SavePngClick(S); }});
  Chart1->AddMenuCommand({"Сохранить как SVG…", "", [this](TObject *S) { SaveSvgClick(S); }});
}

void TFormGraph::FormShow(TObject *) { Redraw(); }
void TFormGraph::ComboBox1Change(TObject *) { Redraw(); }
void TFormGraph::ComboBox2Change(TObject *) { Redraw(); }

// Lays the record's reals into slot 0 of the scratch table, because the checks work on a table and
// an index rather than on a GridRecord. Each call overwrites the one before. Returns null when no
// check fails. A record with a cell that is no number should be turned away before this, as both
// callers do.
const CheckStep *TFormGraph::FirstFailure(const GridRecord &record) {
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    RealValue(*scratch_, column, 0) = record.Values.Value[static_cast<std::size_t>(column)];
  scratch_->RecordCount = 1;
  return FirstFailingStep(*scratch_, 0);
}

bool TFormGraph::FailsACheck(const GridRecord &record) {
  // A cell that is no number stops Save as a failed check does.
  return !record.AllNumbers || FirstFailure(record) != nullptr;
}

void TFormGraph::Redraw() {
  const int across = ChosenAxis(ComboBox1, DefaultAcross), up = ChosenAxis(ComboBox2, DefaultUp);
  std::array<std::vector<TChartPoint>, 3> points;
  for (std::vector<int> &records : records_)
    records.clear();
  int missing = 0;
  // The main window changes its row count and its record count one after the other, so the two can
  // differ for a moment. The smaller one keeps every row read here inside both; the 1 taken off is
  // the header row.
  const int count = std::min<int>(Main.Table.RecordCount, Main.StringGrid1->RowCount - 1);
  const int current = Main.StringGrid1->Row;
  for (int row = 1; row <= count; ++row) {
    const GridRecord &record = Main.Notes.RecordOf(*Main.StringGrid1, row);
    const std::optional<double> x = AxisValue(across, record), y = AxisValue(up, record);
    if (!x || !y) {
      ++missing;
      continue;
    }
    const std::size_t series = record.Notes.Count > 0 || FailsACheck(record) ? 1 : 0;
    points[series].push_back({*x, *y});
    // Pushed in step with the point above, so that a point's index finds its record. Rows count
    // from 1 and records from 0.
    records_[series].push_back(row - 1);
    // The current record is drawn twice, in its own series and again as the mark, so it counts
    // once in the label. If it lacks a value it has no mark at all.
    if (row == current) {
      points[2].push_back({*x, *y});
      records_[2].push_back(row - 1);
    }
  }
  Series1->SetPoints(points[0]);
  Series2->SetPoints(points[1]);
  Series3->SetPoints(points[2]);
  Chart1->BottomAxisTitle = AxisTitle(across);
  Chart1->LeftAxisTitle = AxisTitle(up);
  // With 40 records of which 3 lack a value, this reads 37 of 40.
  String shown = "Показано записей: " + std::to_string(count - missing) + " из " +
                 std::to_string(count);
  // When both boxes choose the same axis, its name is given once.
  if (missing > 0)
    shown += "; без значения " + AxisName(across) + (across == up ? "" : " или " + AxisName(up)) +
             ": " + std::to_string(missing);
  Label3->Caption = shown;
}

int TFormGraph::RecordOfPoint(const TPointSeries *Series, int ValueIndex) const {
  // The order must be that of records_, which Redraw fills by the same indexes.
  const TPointSeries *const series[] = {Series1, Series2, Series3};
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (series[i] == Series && ValueIndex >= 0 &&
        static_cast<std::size_t>(ValueIndex) < records_[i].size())
      return records_[i][static_cast<std::size_t>(ValueIndex)];
  return -1;
}

void TFormGraph::Chart1ClickSeries(TObject *, TPointSeries *Series, int ValueIndex) {
  const int record = RecordOfPoint(Series, ValueIndex);
  // The chart may still show a record that has since gone from the table, so the number is checked
  // against the present count.
  if (record < 0 || record >= Main.Table.RecordCount)
    return;
  const int up = ChosenAxis(ComboBox2, DefaultUp);
  // b is judged at PPY, the column its note stands in.
  const int column = up == VolumeFactorAxis ? NoteRowOf(NoteKind::VolumeFactor).Column
                                            : ColumnOfAxis(up);
  Main.ShowCell(record, column);
}

void TFormGraph::Chart1GetPointHint(TObject *, TPointSeries *Series, int ValueIndex,
                                    String &Hint) {
  const int record = RecordOfPoint(Series, ValueIndex);
  if (record < 0 || record >= Main.Table.RecordCount)
    return;
  const int row = record + 1;
  String names;
  for (int column = 1; column <= TextFieldCount; ++column)
    names += (column == 1 ? "" : ", ") + PrintableText(Trim(Main.StringGrid1->Cells[column][row]));
  const GridRecord &grid = Main.Notes.RecordOf(*Main.StringGrid1, row);
  const int across = ChosenAxis(ComboBox1, DefaultAcross), up = ChosenAxis(ComboBox2, DefaultUp);
  const std::optional<double> x = AxisValue(across, grid), y = AxisValue(up, grid);
  // The values come from the grid as it is now, not from the drawn point; if one is no longer
  // there, Hint stays as it was passed in.
  if (!x || !y)
    return;
  Hint = "Запись " + std::to_string(row) + ": " + names + "\n" + AxisName(across) + " " +
         AxisText(across, *x) + "; " + AxisName(up) + " " + AxisText(up, *y);
  for (const RecordNote &note : grid.Notes)
    Hint += "\n" + GridNotes::TextOf(note, grid);
  // The checks need numbers in all cells, so they are tried only when this test has passed.
  if (!grid.AllNumbers) {
    Hint += "\nВ записи есть ячейка не с числом.";
  } else if (const CheckStep *step = FirstFailure(grid)) {
    const String message = step->Message;
    // Only the first line of the message goes into the popup. Without a line break find returns
    // npos and the whole message is taken.
    Hint += "\n" + message.substr(0, message.find('\n'));
  }
}

bool TFormGraph::SavePicture(const String &FileName, TChartImage Format) {
  const SaveResult saved = ReplaceFile(FileName, Chart1->Picture(Format), false, 0, {});
  if (saved.Error) {
    Application->ShowException(Exception(saved.Error.Message()));
    return false;
  }
  return true;
}

void TFormGraph::AskAndSave(TChartImage Format) {
  const String extension = Format == ciPng ? "png" : "svg";
  String name = "График " + AxisName(ChosenAxis(ComboBox1, DefaultAcross)) + "-" +
                AxisName(ChosenAxis(ComboBox2, DefaultUp)) + "." + extension;
  const String filter = Format == ciPng ? "Рисунок PNG (*.png)" : "Рисунок SVG (*.svg)";
  String directory = DataFilePath;
  // Keeps the slash: /data/plast.bdf gives /data/. Without a slash, npos + 1 wraps to 0 and the
  // directory is empty.
  directory = directory.substr(0, directory.rfind('/') + 1);
  // name goes in as the suggestion, such as «График GN-b.png», and is the file written once the
  // dialog is accepted; on Cancel nothing is written.
  if (PromptForFileName(name, filter, extension, "Сохранить график", directory, true))
    SavePicture(name, Format);
}

void TFormGraph::SavePngClick(TObject *) { AskAndSave(ciPng); }
void TFormGraph::SaveSvgClick(TObject *) { AskAndSave(ciSvg); }

// The window "График": one property of every record against another, beside
// the main window, following its grid as it changes.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "Chart.h"
#include "FluidTable.h"
#include "Forms.h"
#include "GridNotes.h"
#include "RecordChecks.h"
#include "StdCtrls.h"

class TFormNas;

// The axis of the oil volume factor b, after the twelve reals.
inline constexpr int VolumeFactorAxis = FluidFieldCount - TextFieldCount;
inline constexpr int GraphAxisCount = VolumeFactorAxis + 1;

// Returns the grid column of an axis 0 to 11, or 0 for b.
int ColumnOfAxis(int axis);

// Returns an axis's value of a record, when the record has one: a real that
// is present, or b where the fields it needs count.
std::optional<double> AxisValue(int axis, const GridRecord &record);

class TFormGraph : public TForm {
public:
  TLabel *Label1;
  TComboBox *ComboBox1; // the axis across
  TLabel *Label2;
  TComboBox *ComboBox2; // the axis up
  TChart *Chart1;
  TLabel *Label3; // how many records are not shown
  TPointSeries *Series1; // the records
  TPointSeries *Series2; // those with a note or failing a check
  TPointSeries *Series3; // the current record, marked

  // Makes the window of the main window's grid; the main window owns it.
  explicit TFormGraph(TFormNas &Main);
  ~TFormGraph() override;

  // Draws the grid's records as they are now.
  void FormShow(TObject *Sender);
  // Draws the records over the chosen axes.
  void ComboBox1Change(TObject *Sender);
  void ComboBox2Change(TObject *Sender);
  // Puts the main window's cursor on the record of the point clicked.
  void Chart1ClickSeries(TObject *Sender, TPointSeries *Series, int ValueIndex);
  // Names the record of the point under the pointer and its two values.
  void Chart1GetPointHint(TObject *Sender, TPointSeries *Series, int ValueIndex, String &Hint);
  // Asks for a file and saves the chart in it as PNG or SVG.
  void SavePngClick(TObject *Sender);
  void SaveSvgClick(TObject *Sender);

  // Draws every record of the grid as it is now: one point per record with
  // both values, apart for a record with a note or failing a check.
  void Redraw();
  // Writes the chart as a picture file; a failure is told in the error box.
  bool SavePicture(const String &FileName, TChartImage Format);
  // Returns the record, from 0, that a point stands for, or -1.
  int RecordOfPoint(const TPointSeries *Series, int ValueIndex) const;

private:
  void CreateDesign();
  void AskAndSave(TChartImage Format);
  const CheckStep *FirstFailure(const GridRecord &record);
  bool FailsACheck(const GridRecord &record);
  TFormNas &Main;
  std::array<std::vector<int>, 3> records_; // the record of each point of each series
  std::unique_ptr<FluidTable> scratch_;     // one record, for the checks
};

// How a page's template flows into columns in a window wider than tall: whole bands in the
// template's order, a label going with the field under it, plots giving up room to texts
// beside them, and one column where columns would shrink the page; then the plots at a
// column's foot taking the height it has.
#include <QtTest>
#include <vector>

#include "gui_test.h"
#include "platform/qt/page_columns.h"
#include "platform/qt/page_layout.h"

namespace {

// One control of a template in short form: its kind and its box in dialog units. Controls() turns
// a list of these into the WindowState values that the layout functions take, so that a table row
// need not spell out a whole WindowState.
struct Placed {
  ControlKind kind;
  DialogBox box;
};

constexpr ControlKind kLabel = ControlKind::Label;
constexpr ControlKind kField = ControlKind::Edit;
constexpr ControlKind kButton = ControlKind::PushButton;
constexpr ControlKind kPlot = ControlKind::Plot;
constexpr ControlKind kIcon = ControlKind::Icon;

// Keeps the order of the list and leaves every other member of WindowState at its default. The
// tests compare results by position, so entry i here must stay entry i of the expected values.
std::vector<WindowState> Controls(const std::vector<Placed>& placed) {
  std::vector<WindowState> controls;
  for (const Placed& p : placed) {
    WindowState s;
    s.kind = p.kind;
    s.box = p.box;
    controls.push_back(s);
  }
  return controls;
}

// The expected values hold only top left corners, because a flow may move a control but not resize
// it; the test checks the sizes against the input.
struct FlowCase {
  const char* name;
  // Being wider than tall is not enough for a second column: in 210 by 200, one column of 100
  // units has 2.1 for each unit, two columns would have only 1.05.
  QSize area;
  std::vector<Placed> before;
  int columns;
  // In the two-column case with fields, the band at 24 starts the second column at (100, 0), and
  // the buttons at 48 follow it at 48 - 24 = 24.
  std::vector<QPoint> after;  // each control's top left, in dialog units
};

// Templates 100 dialog units wide.
const FlowCase kFlows[] = {
    {"OneColumnInATallWindow",
     QSize(300, 600),
     {{kLabel, {0, 0, 100, 8}}, {kField, {0, 8, 100, 12}}, {kButton, {0, 48, 40, 12}}},
     1,
     {QPoint(0, 0), QPoint(0, 8), QPoint(0, 48)}},
    {"BandsFlowOnInTheirOrderAndALabelGoesWithItsField",
     QSize(800, 300),
     {{kLabel, {0, 0, 100, 8}},
      {kField, {0, 8, 100, 12}},
      {kLabel, {0, 24, 100, 8}},
      {kField, {0, 32, 100, 12}},
      {kButton, {0, 48, 40, 12}},
      {kButton, {60, 48, 40, 12}}},
     2,
     {QPoint(0, 0), QPoint(0, 8), QPoint(100, 0), QPoint(100, 8), QPoint(100, 24),
      QPoint(160, 24)}},
    {"FiguresBesideThePlots",
     QSize(800, 300),
     {{kLabel, {0, 0, 100, 8}},
      {kLabel, {0, 10, 100, 8}},
      {kPlot, {0, 34, 100, 96}},
      {kPlot, {0, 134, 100, 36}}},
     2,
     {QPoint(0, 0), QPoint(0, 10), QPoint(100, 0), QPoint(100, 100)}},
    {"OneColumnWhereColumnsWouldShrinkThePage",
     QSize(210, 200),
     {{kLabel, {0, 0, 100, 8}}, {kField, {0, 8, 100, 12}}, {kButton, {0, 48, 40, 12}}},
     1,
     {QPoint(0, 0), QPoint(0, 8), QPoint(0, 48)}},
};

// Whole boxes are expected here, since unfolding may narrow a control as well as move it. Two
// controls that cross are scaled by 52/100: x 50 becomes 4 + 26 = 30, and width 50 becomes 26.
struct UnfoldCase {
  const char* name;
  std::vector<Placed> before;
  // Listed in the template's order, not from top to bottom: of four texts in two columns, the
  // second goes to y 22, below the third, which ends at 18, with a gap of 4.
  std::vector<QRect> after;  // each control's box, in dialog units
};

constexpr ControlKind kList = ControlKind::ListBox;

// Templates 100 dialog units wide in a column 60 across: 52 inside its margins of 4.
const UnfoldCase kUnfolds[] = {
    {"WhatFitsKeepsItsShape",
     {{kLabel, {0, 0, 40, 8}}, {kField, {10, 8, 40, 12}}},
     {QRect(4, 0, 40, 8), QRect(14, 8, 40, 12)}},
    {"ARowOfButtonsGoesDownOneUnderTheOther",
     {{kButton, {0, 0, 40, 12}}, {kButton, {60, 0, 40, 12}}},
     {QRect(4, 0, 40, 12), QRect(4, 16, 40, 12)}},
    {"RowsOfTextsInColumnsGoDownColumnByColumn",
     {{kLabel, {0, 0, 30, 8}},
      {kLabel, {60, 0, 30, 8}},
      {kLabel, {0, 10, 30, 8}},
      {kLabel, {60, 10, 30, 8}}},
     {QRect(4, 0, 30, 8), QRect(4, 22, 30, 8), QRect(4, 10, 30, 8), QRect(4, 32, 30, 8)}},
    {"AListOverItsButtonsIsNarrowedAndStaysOverThem",
     {{kList, {0, 0, 100, 40}}, {kButton, {0, 38, 40, 12}}, {kButton, {60, 38, 40, 12}}},
     {QRect(4, 0, 52, 40), QRect(4, 40, 40, 12), QRect(4, 56, 40, 12)}},
    {"AnIconKeepsItsTextsBesideItNarrowed",
     {{kIcon, {0, 2, 16, 16}}, {kLabel, {22, 0, 70, 8}}, {kLabel, {22, 10, 70, 8}}},
     {QRect(4, 0, 16, 16), QRect(26, 0, 30, 8), QRect(26, 10, 30, 8)}},
    {"ControlsAcrossEachOtherAreNarrowedTogether",
     {{kLabel, {0, 0, 100, 8}}, {kLabel, {50, 2, 50, 8}}},
     {QRect(4, 0, 52, 8), QRect(30, 2, 26, 8)}},
};

// The three lists run in parallel, one entry for each control. In the first case the plots span 10
// to 90 and must reach 200, a factor of 190/80 = 2.375: height 50 becomes 119, and the second top
// goes from 70 to 153, so the gap between them grows too.
struct PlotCase {
  const char* name;
  std::vector<ControlKind> kinds;
  std::vector<QRect> before;
  std::vector<QRect> after;
};

// Down to 200 px.
const PlotCase kPlots[] = {
    {"StretchedDownInProportion",
     {kPlot, kPlot},
     {QRect(0, 10, 100, 50), QRect(0, 70, 100, 20)},
     {QRect(0, 10, 100, 119), QRect(0, 153, 100, 47)}},
    {"ShrunkWhenTheColumnIsShort", {kPlot}, {QRect(0, 100, 100, 200)}, {QRect(0, 100, 100, 100)}},
    {"NotWithAControlUnderIt",
     {kPlot, kButton},
     {QRect(0, 10, 100, 50), QRect(0, 70, 100, 20)},
     {QRect(0, 10, 100, 50), QRect(0, 70, 100, 20)}},
    {"NorBesideAnotherColumn",
     {kLabel, kPlot},
     {QRect(0, 10, 100, 150), QRect(110, 10, 100, 50)},
     {QRect(0, 10, 100, 150), QRect(110, 10, 100, 190)}},
};

}  // namespace

// Works on plain geometry, with no page opened. Qt Test runs each function once for every row that
// the function of the same name ending in _data adds.
class PageColumnsTest : public GuiTest {
  Q_OBJECT

 private slots:
  void bandsFlowIntoColumns_data() {
    QTest::addColumn<int>("row");
    // The cast makes the index an int, as QFETCH must name exactly the type that the column was
    // added with.
    for (int i = 0; i < static_cast<int>(std::size(kFlows)); ++i)
      QTest::newRow(kFlows[i].name) << i;
  }
  void bandsFlowIntoColumns() {
    QFETCH(int, row);
    const FlowCase& c = kFlows[row];
    const std::vector<WindowState> controls = Controls(c.before);
    const PageColumns page = FlowIntoColumns(controls, 100, c.area);
    QCOMPARE(page.count, c.columns);
    // The columns lie side by side with nothing added between them, so two make a page 200 units
    // wide.
    QCOMPARE(page.width, 100 * c.columns);
    std::vector<QPoint> after;
    for (const WindowState& s : page.controls) after.emplace_back(s.box.x, s.box.y);
    QCOMPARE(after, c.after);
    // Indexing is in range here: a failed QCOMPARE leaves the function, so the comparison above
    // has already settled the number of controls.
    for (std::size_t i = 0; i < controls.size(); ++i) {
      QCOMPARE(page.controls[i].box.w, controls[i].box.w);
      QCOMPARE(page.controls[i].box.h, controls[i].box.h);
    }
  }

  // In a window too narrow for the page at a legible size: one column, the template's rows
  // taken apart where they do not fit, down the page in the template's order.
  void rowsUnfoldIntoOneColumn_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kUnfolds)); ++i)
      QTest::newRow(kUnfolds[i].name) << i;
  }
  void rowsUnfoldIntoOneColumn() {
    QFETCH(int, row);
    const UnfoldCase& c = kUnfolds[row];
    const PageColumns page = UnfoldIntoColumn(Controls(c.before), 100, 60);
    QCOMPARE(page.count, 1);
    QCOMPARE(page.width, 60);
    std::vector<QRect> after;
    for (const WindowState& s : page.controls) {
      after.emplace_back(s.box.x, s.box.y, s.box.w, s.box.h);
    }
    QCOMPARE(after, c.after);
    // The bottom must be that of the controls as they now lie, since taking rows apart makes the
    // page longer than its template.
    QCOMPARE(page.bottom, ContentBottom(page.controls));
  }

  void plotsTakeTheirColumnsHeight_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kPlots)); ++i)
      QTest::newRow(kPlots[i].name) << i;
  }
  void plotsTakeTheirColumnsHeight() {
    QFETCH(int, row);
    const PlotCase& c = kPlots[row];
    std::vector<WindowState> controls;
    // Only the kind is set: the positions are passed separately, as rectangles.
    for (ControlKind kind : c.kinds) {
      WindowState s;
      s.kind = kind;
      controls.push_back(s);
    }
    // A copy, because FitPlotsToColumn changes the rectangles in place and the table is const.
    std::vector<QRect> rects = c.before;
    // 200 is the y to reach, not a height: a plot that starts at 10 becomes 190 high.
    FitPlotsToColumn(controls, rects, 200);
    QCOMPARE(rects, c.after);
  }
};

LODRIN_GUI_TEST_MAIN(PageColumnsTest)
#include "page_columns_test.moc"

// How tap targets grow on a page, control by control: taller into the free room above and
// below, push buttons wider into the room between them, a narrow target wider at a field's
// cost; labels and pictures stay, and nothing comes to lie on a neighbour. Then how pictures
// grow into the room around them.
#include <QtTest>
#include <vector>

#include "gui_test.h"
#include "platform/qt/tap_targets.h"

namespace {

// Table-driven checks of two layout functions that change rectangles in place. A row holds
// controls as they start and the boxes expected afterwards. A _data slot hands Qt Test the index
// of each row, and the slot of the same name builds the controls from that row, runs the layout
// function and compares the whole list. Controls and rectangles are matched by position alone, so
// their order must survive from the table to the comparison.
struct Placed {
  ControlKind kind;
  QRect box;
};

struct GrowCase {
  const char* name;
  std::vector<Placed> before;
  // One box for each entry of before, in the same order, including controls expected not to move;
  // a missing one fails the comparison.
  std::vector<QRect> after;
  // Last and defaulted so that a row can leave it out. Picture rows never have it read; 0 asks for
  // no least width.
  int minimumWidth = 48;
};

constexpr ControlKind kButton = ControlKind::PushButton;
constexpr ControlKind kLabel = ControlKind::Label;
constexpr ControlKind kField = ControlKind::Edit;
constexpr ControlKind kBox = ControlKind::CheckBox;

// A tap is 48 px high; controls side by side keep 8 px apart; the area is 600 px high.
const GrowCase kCases[] = {
    {"EvenlyUpAndDown", {{kBox, QRect(100, 100, 60, 30)}}, {QRect(100, 91, 60, 48)}},
    {"DownWhenALabelTouchesAbove",
     {{kLabel, QRect(100, 70, 60, 30)}, {kField, QRect(100, 100, 60, 30)}},
     {QRect(100, 70, 60, 30), QRect(100, 100, 60, 48)}},
    {"NoFurtherThanTheNeighbours",
     {{kLabel, QRect(100, 70, 60, 30)},
      {kButton, QRect(100, 100, 60, 30)},
      {kLabel, QRect(100, 140, 60, 20)}},
     {QRect(100, 70, 60, 30), QRect(100, 100, 60, 40), QRect(100, 140, 60, 20)}},
    {"UpAtTheAreasBottom", {{kButton, QRect(0, 570, 60, 30)}}, {QRect(0, 552, 60, 48)}},
    {"ButtonsShareTheRoomBetweenThem",
     {{kButton, QRect(10, 100, 60, 48)}, {kButton, QRect(170, 100, 60, 48)}},
     {QRect(10, 100, 106, 48), QRect(124, 100, 106, 48)}},
    {"NotIntoALabelsRoom",
     {{kButton, QRect(10, 100, 60, 48)}, {kLabel, QRect(170, 100, 60, 48)}},
     {QRect(10, 100, 60, 48), QRect(170, 100, 60, 48)}},
    {"ANarrowButtonTakesFromTheFieldBesideIt",
     {{kButton, QRect(10, 100, 20, 48)}, {kField, QRect(34, 100, 200, 48)}},
     {QRect(10, 100, 48, 48), QRect(62, 100, 172, 48)}},
    {"OrFromTheFieldOnItsLeft",
     {{kField, QRect(10, 100, 200, 48)}, {kButton, QRect(214, 100, 20, 48)}},
     {QRect(10, 100, 172, 48), QRect(186, 100, 48, 48)}},
    {"AFieldKeepsRoomForTwoTaps",
     {{kButton, QRect(10, 100, 20, 48)}, {kField, QRect(34, 100, 120, 48)}},
     {QRect(10, 100, 20, 48), QRect(34, 100, 120, 48)}},
    {"NoLeastWidthNoFieldGivesWay",
     {{kButton, QRect(10, 100, 20, 48)}, {kField, QRect(34, 100, 200, 48)}},
     {QRect(10, 100, 20, 48), QRect(34, 100, 200, 48)},
     0},
    {"LabelsAndPicturesStay",
     {{kLabel, QRect(10, 100, 60, 20)}, {ControlKind::Picture, QRect(100, 100, 30, 30)}},
     {QRect(10, 100, 60, 20), QRect(100, 100, 30, 30)}},
};

constexpr ControlKind kPicture = ControlKind::Picture;

// Pictures keep 8 px from their neighbours in an area of 400 x 600 px.
const GrowCase kPictures[] = {
    {"AsWideAsItsRowIsTall", {{kPicture, QRect(100, 100, 30, 60)}}, {QRect(85, 100, 60, 60)}},
    {"TwoShareTheRoomBetweenThem",
     {{kPicture, QRect(100, 100, 30, 90)}, {kPicture, QRect(200, 100, 30, 90)}},
     {QRect(67, 100, 90, 90), QRect(173, 100, 90, 90)}},
    {"NotOverANeighbour",
     {{kPicture, QRect(100, 100, 30, 60)}, {kLabel, QRect(140, 100, 100, 60)}},
     {QRect(72, 100, 60, 60), QRect(140, 100, 100, 60)}},
    {"ALowOneTallerAsItIsWide", {{kPicture, QRect(100, 100, 60, 30)}}, {QRect(100, 85, 60, 60)}},
    {"IconsStay", {{ControlKind::Icon, QRect(100, 100, 30, 60)}}, {QRect(100, 100, 30, 60)}},
};

// Appends to rects without clearing it, so the caller passes an empty vector. The box goes into
// rects and not into the state, which carries just the kind.
std::vector<WindowState> KindsOf(const GrowCase& c, std::vector<QRect>& rects) {
  std::vector<WindowState> controls;
  for (const Placed& p : c.before) {
    WindowState s;
    s.kind = p.kind;
    controls.push_back(s);
    rects.push_back(p.box);
  }
  return controls;
}

}  // namespace

class TapTargetsTest : public GuiTest {
  Q_OBJECT

 private slots:
  void targetsGrow_data() {
    QTest::addColumn<int>("row");
    // The index is an int because a value streamed into a row must have its column's type.
    for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i)
      QTest::newRow(kCases[i].name) << i;
  }
  void targetsGrow() {
    QFETCH(int, row);
    const GrowCase& c = kCases[row];
    std::vector<QRect> rects;
    const std::vector<WindowState> controls = KindsOf(c, rects);
    // Two 60 px buttons at x 10 and 170 have 100 px between them; less the 8 px gap, each gains 46
    // and becomes 106 wide. A 20 px button needs 28 more: a 200 px field gives them and keeps 172,
    // but a 120 px one would keep 92, under two taps' 96, so nothing moves.
    FitTapTargets(controls, rects, TapSizes{48, c.minimumWidth, 8}, 600);
    QCOMPARE(rects, c.after);
  }

  void picturesGrow_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kPictures)); ++i)
      QTest::newRow(kPictures[i].name) << i;
  }
  void picturesGrow() {
    QFETCH(int, row);
    const GrowCase& c = kPictures[row];
    std::vector<QRect> rects;
    const std::vector<WindowState> controls = KindsOf(c, rects);
    // Neighbouring pictures each stop 8 px short of the middle of their gap: between 130 and 200
    // that is 165, so one ends at 157 and the other starts at 173. The growth missing on that side
    // goes to the other, 33 px against 27.
    GrowPictures(controls, rects, 8, QSize(400, 600));
    QCOMPARE(rects, c.after);
  }
};

LODRIN_GUI_TEST_MAIN(TapTargetsTest)
#include "tap_targets_test.moc"

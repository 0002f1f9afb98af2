// How tap targets grow on a page, control by control: taller into the free room above and
// below, push buttons wider into the room between them, a narrow target wider at a field's
// cost; labels and pictures stay, and nothing comes to lie on a neighbour.
#include <QtTest>
#include <vector>

#include "gui_test.h"
#include "platform/qt/tap_targets.h"

namespace {

struct Placed {
  ControlKind kind;
  QRect box;
};

struct GrowCase {
  const char* name;
  std::vector<Placed> before;
  std::vector<QRect> after;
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

}  // namespace

class TapTargetsTest : public GuiTest {
  Q_OBJECT

 private slots:
  void targetsGrow_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i)
      QTest::newRow(kCases[i].name) << i;
  }
  void targetsGrow() {
    QFETCH(int, row);
    const GrowCase& c = kCases[row];
    std::vector<WindowState> controls;
    std::vector<QRect> rects;
    for (const Placed& p : c.before) {
      WindowState s;
      s.kind = p.kind;
      controls.push_back(s);
      rects.push_back(p.box);
    }
    FitTapTargets(controls, rects, TapSizes{48, c.minimumWidth, 8}, 600);
    QCOMPARE(rects, c.after);
  }
};

LODRIN_GUI_TEST_MAIN(TapTargetsTest)
#include "tap_targets_test.moc"

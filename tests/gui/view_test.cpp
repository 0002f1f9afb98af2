// The Qt view: real clicks and keys on the pages reach the dialog procedure as the right
// WM_COMMAND, the model's changes (from any thread) reach the widgets, close requests, and
// every template laid out at phone size (with a screenshot of each).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QtTest>
#include <map>
#include <thread>

#include "platform/dialog/user_actions.h"
#include "platform/qt/list_box_widget.h"
#include "resources/resource_ids.h"
#include "sample_page_test.h"
#include "view_harness.h"

char* toString(const ReceivedCommand& c) {
  return QTest::toString(QStringLiteral("WM_COMMAND %1, code %2").arg(c.id).arg(c.code));
}

namespace {

enum class Act { Click, TapRow, DoubleTapRow, ChooseItem, TitleOk, LeftSoftKey, PopupItem };

struct ActCase {
  const char* name;
  int templateId;
  Act act;
  int control;  // the control acted on
  int arg;      // the row, the combo's index or the popup's command
  ReceivedCommand last;
  int count;  // commands the act delivers in all
  bool (*after)(HWND dialog, DialogPage* page);
};

bool LogTicked(HWND dialog, DialogPage* page) {
  return ReadControl(dialog, IDC_LOG)->check == 1 &&
         ControlOf<QCheckBox>(page, IDC_LOG)->isChecked();
}

// Rows 1 (the sample's) and 2 (the tap's) are selected, in the model and on screen.
bool RowsSelected(HWND dialog, DialogPage* page) {
  const WindowState list = *ReadControl(dialog, IDC_TRACKS);
  const auto* widget = ControlOf<ListBoxWidget>(page, IDC_TRACKS);
  for (int row = 0; row < 4; ++row) {
    const bool selected = row == 1 || row == 2;
    if (list.items[row].selected != selected || widget->IsRowSelected(row) != selected) {
      return false;
    }
  }
  return true;
}

bool GpxChosen(HWND dialog, DialogPage* page) {
  return ReadControl(dialog, IDC_FORMAT)->currentSelection == 1 &&
         ControlOf<QComboBox>(page, IDC_FORMAT)->currentText() == QStringLiteral("GPX");
}

const ActCase kActs[] = {
    {"ButtonClick",
     IDD_EXPORT,
     Act::Click,
     IDC_SELECT_ALL,
     0,
     {IDC_SELECT_ALL, BN_CLICKED},
     1,
     nullptr},
    {"CheckBoxClick", IDD_MAIN, Act::Click, IDC_LOG, 0, {IDC_LOG, BN_CLICKED}, 1, LogTicked},
    {"ListRowTap",
     IDD_EXPORT,
     Act::TapRow,
     IDC_TRACKS,
     2,
     {IDC_TRACKS, LBN_SELCHANGE},
     1,
     RowsSelected},
    // A double tap is a tap, then a tap that is the double one: two changes, then the double.
    {"ListRowDoubleTap",
     IDD_SAVE_LOCATION,
     Act::DoubleTapRow,
     IDC_FOLDERS,
     1,
     {IDC_FOLDERS, LBN_DBLCLK},
     3,
     nullptr},
    {"ComboChoice",
     IDD_EXPORT,
     Act::ChooseItem,
     IDC_FORMAT,
     1,
     {IDC_FORMAT, CBN_SELCHANGE},
     1,
     GpxChosen},
    {"TitleBarOk", IDD_SET_COORDINATE, Act::TitleOk, 0, 0, {IDOK, BN_CLICKED}, 1, nullptr},
    {"LeftSoftKey", IDD_MAIN, Act::LeftSoftKey, 0, 0, {IDM_QUIT, 0}, 1, nullptr},
    {"RightSoftKeyPopupItem", IDD_MAIN, Act::PopupItem, 0, IDM_EXPORT, {IDM_EXPORT, 0}, 1, nullptr},
};

struct KeyCase {
  const char* name;
  int templateId;
  int tabs;     // Tab presses from the page's opening
  int focused;  // the control that has the focus then
  Qt::Key key;  // Qt::Key_unknown: none
  ReceivedCommand expected;
};

const KeyCase kKeys[] = {
    {"SpaceOnTheFirstTabStop", IDD_MAIN, 0, IDC_START, Qt::Key_Space, {IDC_START, BN_CLICKED}},
    {"TabSkipsADisabledButton", IDD_MAIN, 1, IDC_LOG, Qt::Key_Space, {IDC_LOG, BN_CLICKED}},
    {"EnterOnAButton", IDD_SET_COORDINATE, 3, IDCANCEL, Qt::Key_Return, {IDCANCEL, BN_CLICKED}},
    {"TabWrapsAround", IDD_SET_COORDINATE, 4, IDC_SET_LATITUDE, Qt::Key_unknown, {}},
    {"DownInACombo", IDD_EXPORT, 0, IDC_COLOUR, Qt::Key_Down, {IDC_COLOUR, CBN_SELCHANGE}},
    {"SpaceInAMultipleSelectionList",
     IDD_EXPORT,
     1,
     IDC_TRACKS,
     Qt::Key_Space,
     {IDC_TRACKS, LBN_SELCHANGE}},
    {"DownInAList", IDD_SAVE_LOCATION, 1, IDC_FOLDERS, Qt::Key_Down, {IDC_FOLDERS, LBN_SELCHANGE}},
    {"TabOrderIsTheTemplatesOrder", IDD_SAVE_LOCATION, 4, IDC_FOLDER, Qt::Key_unknown, {}},
    {"F1PressesTheLeftSoftKey", IDD_MAIN, 0, IDC_START, Qt::Key_F1, {IDM_QUIT, 0}},
};

void Perform(const ActCase& c, DialogPage* page) {
  switch (c.act) {
    case Act::Click:
      QTest::mouseClick(ControlOf(page, c.control), Qt::LeftButton);
      break;
    case Act::TapRow: {
      auto* list = ControlOf<QListView>(page, c.control);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, c.arg));
      break;
    }
    case Act::DoubleTapRow: {
      // As a window system delivers it: a click, then a press that is the double click.
      auto* list = ControlOf<QListView>(page, c.control);
      const QPoint at = RowCentre(list, c.arg);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
      break;
    }
    case Act::ChooseItem: {
      auto* combo = ControlOf<QComboBox>(page, c.control);
      QTest::mouseClick(combo, Qt::LeftButton);
      QAbstractItemView* popup = combo->view();
      QTRY_VERIFY(popup->isVisible());
      const QPoint item = popup->visualRect(popup->model()->index(c.arg, 0)).center();
      // The popup ignores a release that comes too soon after the click that opened it, as
      // a guard against a double click: click until the choice is taken.
      QTRY_VERIFY(
          (QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, item), !popup->isVisible()));
      break;
    }
    case Act::TitleOk:
      QTest::mouseClick(PartOf(page, "title-ok"), Qt::LeftButton);
      break;
    case Act::LeftSoftKey:
      QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);
      break;
    case Act::PopupItem: {
      QTest::mouseClick(PartOf(page, "softkey-right"), Qt::LeftButton);
      auto* menu = PartOf<QMenu>(page, "softkey-right-menu");
      QTRY_VERIFY(menu->isVisible());
      QAction* item = menu->findChild<QAction*>(QStringLiteral("menu-%1").arg(c.arg));
      QVERIFY(item);
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      break;
    }
  }
}

// The page's content area in page coordinates: between the bars (under the one bar, where
// the soft keys share the title's); in a window too narrow for the page, the whole of what
// scrolls there.
QRect ContentArea(DialogPage* page) {
  if (auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("page-scroll"));
      scroll && scroll->isVisible()) {
    QWidget* content = scroll->widget();
    return QRect(content->mapTo(page, QPoint(0, 0)), content->size());
  }
  const QWidget* title = page->findChild<QWidget*>(QStringLiteral("title-bar"));
  const QWidget* keys = page->findChild<QWidget*>(QStringLiteral("softkey-bar"));
  const int top = title->geometry().bottom() + 1;
  const bool keysBelow = keys->isVisible() && keys->geometry().top() >= top;
  const int bottom = keysBelow ? keys->geometry().top() - 1 : page->height() - 1;
  return QRect(QPoint(0, top), QPoint(page->width() - 1, bottom));
}

QList<QWidget*> Controls(DialogPage* page) {
  QList<QWidget*> controls;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (w->property("controlId").isValid()) controls << w;
  }
  return controls;
}

QRect BoxOf(DialogPage* page, QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

// Every control inside the content area, on none of the others, and its texts not cut.
void CheckLaidOut(DialogPage* page) {
  const QRect area = ContentArea(page);
  const QList<QWidget*> controls = Controls(page);
  for (QWidget* w : controls) {
    const QRect box = BoxOf(page, w);
    QVERIFY2(area.contains(box), qPrintable(w->objectName()));
    for (QWidget* other : controls) {
      QVERIFY2(other == w || !box.intersects(BoxOf(page, other)),
               qPrintable(w->objectName() + QStringLiteral(" on ") + other->objectName()));
    }
    QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    auto* label = qobject_cast<QLabel*>(w);
    if (label && label->wordWrap()) {
      // Taken onto more lines in a narrow window: whole in its height.
      QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
    } else if (label && !label->text().isEmpty()) {
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
               qPrintable(QStringLiteral("%1: %2 px at %3 px in %4")
                              .arg(label->text())
                              .arg(label->fontMetrics().horizontalAdvance(label->text()))
                              .arg(label->font().pixelSize())
                              .arg(label->width())));
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      const int room = ComboTextRoom(combo);
      for (int i = 0; i < combo->count(); ++i) {
        QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <= room,
                 qPrintable(combo->itemText(i)));
      }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(),
               qPrintable(button->text()));
    }
  }
}

// The smallest text a page may show, in logical pixels: a phone's smallest comfortable size.
constexpr int kLegiblePixels = 12;

// The device pixel ratio that QT_SCALE_FACTOR asks for (the offscreen screen has 1 of its own).
qreal ExpectedPixelRatio() {
  bool ok = false;
  const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
  return ok && factor > 0 ? factor : 1;
}

// The smallest box around all controls, in page coordinates.
// Each label's width; those that wrap in a narrow window are left out: they take the width
// there is.
std::map<QWidget*, int> LabelWidths(DialogPage* page) {
  std::map<QWidget*, int> widths;
  for (QWidget* w : Controls(page)) {
    auto* label = qobject_cast<QLabel*>(w);
    if (label && !label->wordWrap()) widths[w] = w->width();
  }
  return widths;
}

QRect ControlsBox(DialogPage* page) {
  QRect box;
  for (QWidget* w : Controls(page)) box |= BoxOf(page, w);
  return box;
}

// The share of the dialog's width that its template's controls span.
double TemplateSpan(HWND dialog) {
  const WindowState frame = *ReadWindow(dialog);
  int left = frame.box.w, right = 0;
  for (HWND control : frame.controls) {
    const DialogBox b = ReadWindow(control)->box;
    left = std::min<int>(left, b.x);
    right = std::max<int>(right, b.x + b.w);
  }
  return static_cast<double>(right - left) / frame.box.w;
}

// The page spans the window: the dialog fills the width (or the height, when the height is
// what bounds it); a page with a list box also leaves less than two of its rows empty below.
void CheckFillsTheWindow(DialogPage* page) {
  const QRect area = ContentArea(page);
  const QRect box = ControlsBox(page);
  const bool byWidth = box.width() > area.width() * TemplateSpan(page->dialog()) * 0.95;
  QVERIFY2(byWidth || box.height() > area.height() * 0.85,
           qPrintable(QStringLiteral("controls %1x%2 in %3x%4")
                          .arg(box.width())
                          .arg(box.height())
                          .arg(area.width())
                          .arg(area.height())));
  for (auto* list : page->findChildren<ListBoxWidget*>()) {
    const int row = list->visualRect(list->model()->index(0, 0)).height();
    QVERIFY2(area.bottom() - box.bottom() < 2 * row,
             qPrintable(QStringLiteral("%1 px left empty under the controls, %2 px rows")
                            .arg(area.bottom() - box.bottom())
                            .arg(row)));
  }
}

}  // namespace

class ViewTest : public SamplePageTest {
  Q_OBJECT

 private slots:
  void actsReachTheProcedure_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kActs)); ++i) QTest::newRow(kActs[i].name) << i;
  }
  void actsReachTheProcedure() {
    QFETCH(int, row);
    const ActCase& c = kActs[row];
    harness_->Run(c.templateId, SampleProcedure, [&](DialogPage* page) {
      Perform(c, page);
      QTRY_COMPARE(static_cast<int>(Received().commands.size()), c.count);
      QCOMPARE(Received().commands.back(), c.last);
      // The widgets follow once the model's changes have been taken.
      if (c.after) QTRY_VERIFY(c.after(page->dialog(), page));
    });
  }

  void keysWorkAsOnTheHandheld_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i) QTest::newRow(kKeys[i].name) << i;
  }
  void keysWorkAsOnTheHandheld() {
    QFETCH(int, row);
    const KeyCase& c = kKeys[row];
    harness_->Run(c.templateId, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      QVERIFY(QTest::qWaitForWindowActive(window));
      for (int i = 0; i < c.tabs; ++i) QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
      QCOMPARE(window->focusWidget(), ControlOf(page, c.focused));
      if (c.key == Qt::Key_unknown) return;
      QTest::keyClick(window->focusWidget(), c.key);
      QTRY_COMPARE(static_cast<int>(Received().commands.size()), 1);
      QCOMPARE(Received().commands.back(), c.expected);
    });
  }

  void typedTextReachesTheModelAndTheModelsTextIsNotEchoed() {
    harness_->Run(IDD_SET_COORDINATE, SampleProcedure, [&](DialogPage* page) {
      QTest::keyClicks(ControlOf(page, IDC_SET_LATITUDE), QStringLiteral("45.5"));
      QCOMPARE(ReadControl(page->dialog(), IDC_SET_LATITUDE)->text, u"45.5");
      SetDlgItemTextW(page->dialog(), IDC_SET_LONGITUDE, u"9.25");
      QTRY_COMPARE(ControlOf<QLineEdit>(page, IDC_SET_LONGITUDE)->text(), QStringLiteral("9.25"));
      QCoreApplication::processEvents();
      const std::vector<ReceivedCommand> typed(4, {IDC_SET_LATITUDE, EN_CHANGE});
      QVERIFY(Received().commands == typed);
      // A phone's input method offers its number keyboard for both coordinates.
      for (int id : {IDC_SET_LATITUDE, IDC_SET_LONGITUDE}) {
        QVERIFY(ControlOf(page, id)->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
      }
    });
  }

  void changesFromAnotherThreadShowUp() {
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      const HWND dialog = page->dialog();
      const HBITMAP north =
          LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_COMPASS_NORTH));
      // The UI thread waits in join, draining nothing: the worker must not wait for it.
      std::thread worker([&] {
        SetDlgItemTextW(dialog, IDC_STATUS, u"GPS on...+");
        SetDlgItemTextW(dialog, IDC_LATITUDE, u"45.464200");
        EnableWindow(GetDlgItem(dialog, IDC_LOG), 0);
        SendDlgItemMessageW(dialog, IDC_COMPASS, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(north));
      });
      worker.join();
      QTRY_COMPARE(ControlOf<QLabel>(page, IDC_STATUS)->text(), QStringLiteral("GPS on...+"));
      QTRY_COMPARE(ControlOf<QLineEdit>(page, IDC_LATITUDE)->text(), QStringLiteral("45.464200"));
      QTRY_VERIFY(!ControlOf(page, IDC_LOG)->isEnabled());
      QTRY_COMPARE(ControlOf(page, IDC_COMPASS)->property("resourceId").toInt(), IDB_COMPASS_NORTH);
      QVERIFY(!ControlOf<QLabel>(page, IDC_COMPASS)->pixmap().isNull());
      QVERIFY(Received().commands.empty());
      DeleteObject(north);
    });
  }

  // The window manager's close request goes to the dialog on top, and only the dialog ends
  // it; the page below comes back with its focus.
  void closeRequestsGoToTheTopPage() {
    DialogPage* main = nullptr;
    harness_->OnOpened(IDD_SET_COORDINATE, [&](DialogPage* page) {
      QCOMPARE(harness_->view.TopPage(), page);
      QVERIFY(page->isVisible() && !main->isVisible());
      QVERIFY(!harness_->view.window()->close());
      QTRY_COMPARE(Received().closes, 1);
    });
    const INT_PTR result = harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      main = page;
      QWidget* window = harness_->view.window();
      QVERIFY(QTest::qWaitForWindowActive(window));
      QWidget* typeTarget = ControlOf(page, IDC_TYPE_TARGET);
      typeTarget->setFocus();
      QTest::keyClick(typeTarget, Qt::Key_Space);  // returns once the page above has ended
      QCOMPARE(harness_->view.TopPage(), page);
      QVERIFY(page->isVisible());
      QCOMPARE(window->focusWidget(), typeTarget);
      QVERIFY(!window->close());
      QVERIFY(window->isVisible());
      QTRY_COMPARE(Received().closes, 2);
    });
    QCOMPARE(result, INT_PTR{IDCANCEL});
  }

  // At a phone's start size, its portrait window (360 x 720) and a 720 x 1440 window, and at
  // QT_SCALE_FACTOR=2 when the test runs with it: every page fills the window, its texts legible,
  // nothing overlapping or cut, its pictures drawn for the screen's pixels.
  void templatesRenderAtPhoneSize_data() {
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QSize>("size");
    for (int id : {IDD_MAIN, IDD_EXPORT, IDD_SET_COORDINATE, IDD_SAVE_LOCATION}) {
      for (QSize size : {QSize(360, 480), QSize(360, 720), QSize(720, 1440)}) {
        QTest::addRow("%d-%dx%d", id, size.width(), size.height()) << id << size;
      }
    }
  }
  void templatesRenderAtPhoneSize() {
    QFETCH(int, templateId);
    QFETCH(QSize, size);
    harness_->Run(templateId, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      QCOMPARE(window->size(), QSize(360, 480));
      const qreal ratio = ExpectedPixelRatio();
      QCOMPARE(window->devicePixelRatio(), ratio);
      window->resize(size);
      QTRY_COMPARE(page->size(), size);
      QCOMPARE(page->objectName(), QStringLiteral("dialog-%1").arg(templateId));
      QCOMPARE(window->findChild<DialogPage*>(page->objectName()), page);
      CheckLaidOut(page);
      CheckFillsTheWindow(page);
      for (QWidget* w : Controls(page)) {
        const int font = w->font().pixelSize();
        QVERIFY2(font >= kLegiblePixels,
                 qPrintable(QStringLiteral("%1: %2 px text").arg(w->objectName()).arg(font)));
        if (w->property("picture").toBool()) {
          const QPixmap picture = qobject_cast<QLabel*>(w)->pixmap();
          QVERIFY2(!picture.isNull(), qPrintable(w->objectName()));
          QCOMPARE(picture.devicePixelRatio(), ratio);
        }
      }
      QVERIFY(QTest::qWaitForWindowActive(window));  // so that the focus shows
      const QImage shot = window->grab().toImage();
      QCOMPARE(shot.size(), size * ratio);
      QVERIFY(shot.save(
          ScreenshotPath(QStringLiteral("dialog-%1-%2x%3%4")
                             .arg(templateId)
                             .arg(size.width())
                             .arg(size.height())
                             .arg(ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio)))));
    });
  }

  // A list box grows into the room that a tall window leaves under the page's controls: the
  // save-location page's folder list shows more than its template's two touch-sized rows.
  // Its rows grow with the window's height, as every tap target does: a 720 x 1440 window
  // shows as many as a phone's 360 x 720.
  void listBoxesGrowIntoTheRoomBelow_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("rows");  // at least
    QTest::newRow("360x480") << QSize(360, 480) << 5;
    QTest::newRow("360x720") << QSize(360, 720) << 8;
    QTest::newRow("720x1440") << QSize(720, 1440) << 8;
    QTest::newRow("360x360") << QSize(360, 360) << 2;  // no room to grow into
  }
  void listBoxesGrowIntoTheRoomBelow() {
    QFETCH(QSize, size);
    QFETCH(int, rows);
    harness_->Run(IDD_SAVE_LOCATION, SampleProcedure, [&](DialogPage* page) {
      harness_->view.window()->resize(size);
      QTRY_COMPARE(page->size(), size);
      CheckLaidOut(page);
      auto* list = ControlOf<ListBoxWidget>(page, IDC_FOLDERS);
      const int row = list->visualRect(list->model()->index(0, 0)).height();
      const int shown = list->viewport()->height() / row;
      QVERIFY2(shown >= rows, qPrintable(QStringLiteral("%1 rows").arg(shown)));
      // The template's order: the heading and the name above the list, the folder below.
      const QRect box = BoxOf(page, list);
      for (int above : {IDC_SAVE_HEADING, IDC_FILE_NAME, IDOK, IDCANCEL}) {
        QVERIFY(BoxOf(page, ControlOf(page, above)).bottom() < box.top());
      }
      QVERIFY(BoxOf(page, ControlOf(page, IDC_FOLDER)).top() > box.bottom());
    });
  }

  // Re-laid out on every resize: the controls stay on the page, the dialog fills the width
  // (or the height, when it would not fit), and the font grows and shrinks with the layout.
  void layoutFollowsTheWindow_data() {
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QSize>("size");
    for (int id : {IDD_MAIN, IDD_EXPORT, IDD_SET_COORDINATE, IDD_SAVE_LOCATION}) {
      for (QSize size : {QSize(240, 320), QSize(720, 960), QSize(640, 360)}) {
        QTest::addRow("%d-%dx%d", id, size.width(), size.height()) << id << size;
      }
    }
  }
  void layoutFollowsTheWindow() {
    QFETCH(int, templateId);
    QFETCH(QSize, size);
    harness_->Run(templateId, SampleProcedure, [&](DialogPage* page) {
      const double font = page->font().pixelSize();
      // The widest label: labels keep their template's width, in one column or in more
      // (those that wrap in a narrow window left out, before and after).
      const std::map<QWidget*, int> before = LabelWidths(page);
      const int sizes = Received().sizes;
      harness_->view.window()->resize(size);
      QTRY_COMPARE(page->size(), size);
      CheckLaidOut(page);
      const QRect area = ContentArea(page);
      const QRect box = ControlsBox(page);
      const std::map<QWidget*, int> after = LabelWidths(page);
      double width = 0;
      double widest = 0;
      for (const auto& [label, now] : after) {
        width = std::max(width, static_cast<double>(before.at(label)));
        widest = std::max(widest, static_cast<double>(now));
      }
      const double grown = widest / width;
      QVERIFY2(std::abs(page->font().pixelSize() / font / grown - 1) < 0.25,
               qPrintable(QStringLiteral("font %1 to %2, labels %3 to %4 wide")
                              .arg(font)
                              .arg(page->font().pixelSize())
                              .arg(width)
                              .arg(widest)));
      // Fills the width, or the height, and sits in the middle.
      QVERIFY(box.width() > area.width() * 0.6 ||
              box.bottom() > area.bottom() - area.height() / 10);
      QVERIFY(std::abs((box.left() - area.left()) - (area.right() - box.right())) <=
              area.width() / 20);
      QVERIFY(Received().sizes > sizes);
    });
  }
};

LODRIN_GUI_TEST_MAIN(ViewTest)
#include "view_test.moc"

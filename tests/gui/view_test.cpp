// The Qt view: real clicks and keys on the pages reach the dialog procedure as the right
// WM_COMMAND, the model's changes (from any thread) reach the widgets, close requests, and
// every template laid out at phone size (with a screenshot of each).
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QtTest>
#include <thread>

#include "gui_test_main.h"
#include "platform/dialog/user_actions.h"
#include "platform/qt/list_box_widget.h"
#include "sample_dialogs.h"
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
  return ReadControl(dialog, 4016)->check == 1 && ControlOf<QCheckBox>(page, 4016)->isChecked();
}

// Rows 1 (the sample's) and 2 (the tap's) are selected, in the model and on screen.
bool RowsSelected(HWND dialog, DialogPage* page) {
  const WindowState list = *ReadControl(dialog, 4010);
  const auto* widget = ControlOf<ListBoxWidget>(page, 4010);
  for (int row = 0; row < 4; ++row) {
    const bool selected = row == 1 || row == 2;
    if (list.items[row].selected != selected || widget->IsRowSelected(row) != selected) {
      return false;
    }
  }
  return true;
}

bool GpxChosen(HWND dialog, DialogPage* page) {
  return ReadControl(dialog, 4020)->currentSelection == 1 &&
         ControlOf<QComboBox>(page, 4020)->currentText() == QStringLiteral("GPX");
}

const ActCase kActs[] = {
    {"ButtonClick", 1002, Act::Click, 4012, 0, {4012, BN_CLICKED}, 1, nullptr},
    {"CheckBoxClick", 1001, Act::Click, 4016, 0, {4016, BN_CLICKED}, 1, LogTicked},
    {"ListRowTap", 1002, Act::TapRow, 4010, 2, {4010, LBN_SELCHANGE}, 1, RowsSelected},
    // A double tap is a tap, then a tap that is the double one: two changes, then the double.
    {"ListRowDoubleTap", 8021, Act::DoubleTapRow, 4011, 1, {4011, LBN_DBLCLK}, 3, nullptr},
    {"ComboChoice", 1002, Act::ChooseItem, 4020, 1, {4020, CBN_SELCHANGE}, 1, GpxChosen},
    {"TitleBarOk", 1003, Act::TitleOk, 0, 0, {IDOK, BN_CLICKED}, 1, nullptr},
    {"LeftSoftKey", 1001, Act::LeftSoftKey, 0, 0, {6001, 0}, 1, nullptr},
    {"RightSoftKeyPopupItem", 1001, Act::PopupItem, 0, 6004, {6004, 0}, 1, nullptr},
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
    {"SpaceOnTheFirstTabStop", 1001, 0, 4007, Qt::Key_Space, {4007, BN_CLICKED}},
    {"TabSkipsADisabledButton", 1001, 1, 4016, Qt::Key_Space, {4016, BN_CLICKED}},
    {"EnterOnAButton", 1003, 3, 2, Qt::Key_Return, {2, BN_CLICKED}},
    {"TabWrapsAround", 1003, 4, 4002, Qt::Key_unknown, {}},
    {"DownInACombo", 1002, 0, 4004, Qt::Key_Down, {4004, CBN_SELCHANGE}},
    {"SpaceInAMultipleSelectionList", 1002, 1, 4010, Qt::Key_Space, {4010, LBN_SELCHANGE}},
    {"DownInAList", 8021, 1, 4011, Qt::Key_Down, {4011, LBN_SELCHANGE}},
    {"TabOrderIsTheTemplatesOrder", 8021, 4, 4032, Qt::Key_unknown, {}},
    {"F1PressesTheLeftSoftKey", 1001, 0, 4007, Qt::Key_F1, {6001, 0}},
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

// The page's content area in page coordinates: between the bars.
QRect ContentArea(DialogPage* page) {
  const QWidget* title = page->findChild<QWidget*>(QStringLiteral("title-bar"));
  const QWidget* keys = page->findChild<QWidget*>(QStringLiteral("softkey-bar"));
  const int top = title->geometry().bottom() + 1;
  const int bottom = keys->isVisible() ? keys->geometry().top() - 1 : page->height() - 1;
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
    if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
               qPrintable(QStringLiteral("%1: %2 px at %3 px in %4")
                              .arg(label->text())
                              .arg(label->fontMetrics().horizontalAdvance(label->text()))
                              .arg(label->font().pixelSize())
                              .arg(label->width())));
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QStyleOptionComboBox option;
      option.initFrom(combo);
      option.editable = false;
      const int room =
          combo->style()
              ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
              .width();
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

// The smallest box around all controls, in page coordinates.
QRect ControlsBox(DialogPage* page) {
  QRect box;
  for (QWidget* w : Controls(page)) box |= BoxOf(page, w);
  return box;
}

}  // namespace

class ViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    ResetReceived();
    harness_ = std::make_unique<ViewHarness>();
  }
  void cleanup() { harness_.reset(); }

  void aFontIsInstalled() { LODRIN_VERIFY_FONTS(); }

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
    harness_->Run(1003, SampleProcedure, [&](DialogPage* page) {
      QTest::keyClicks(ControlOf(page, 4002), QStringLiteral("45.5"));
      QCOMPARE(ReadControl(page->dialog(), 4002)->text, u"45.5");
      SetDlgItemTextW(page->dialog(), 4005, u"9.25");
      QTRY_COMPARE(ControlOf<QLineEdit>(page, 4005)->text(), QStringLiteral("9.25"));
      QCoreApplication::processEvents();
      const std::vector<ReceivedCommand> typed(4, {4002, EN_CHANGE});
      QVERIFY(Received().commands == typed);
    });
  }

  void changesFromAnotherThreadShowUp() {
    harness_->Run(1001, SampleProcedure, [&](DialogPage* page) {
      const HWND dialog = page->dialog();
      const HBITMAP north = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8005));
      // The UI thread waits in join, draining nothing: the worker must not wait for it.
      std::thread worker([&] {
        SetDlgItemTextW(dialog, 4009, u"GPS on...+");
        SetDlgItemTextW(dialog, 4001, u"45.464200");
        EnableWindow(GetDlgItem(dialog, 4016), 0);
        SendDlgItemMessageW(dialog, 4028, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(north));
      });
      worker.join();
      QTRY_COMPARE(ControlOf<QLabel>(page, 4009)->text(), QStringLiteral("GPS on...+"));
      QTRY_COMPARE(ControlOf<QLineEdit>(page, 4001)->text(), QStringLiteral("45.464200"));
      QTRY_VERIFY(!ControlOf(page, 4016)->isEnabled());
      QTRY_COMPARE(ControlOf(page, 4028)->property("resourceId").toInt(), 8005);
      QVERIFY(!ControlOf<QLabel>(page, 4028)->pixmap().isNull());
      QVERIFY(Received().commands.empty());
      DeleteObject(north);
    });
  }

  // The window manager's close request goes to the dialog on top, and only the dialog ends
  // it; the page below comes back with its focus.
  void closeRequestsGoToTheTopPage() {
    DialogPage* main = nullptr;
    harness_->OnOpened(1003, [&](DialogPage* page) {
      QCOMPARE(harness_->view.TopPage(), page);
      QVERIFY(page->isVisible() && !main->isVisible());
      QVERIFY(!harness_->view.window()->close());
      QTRY_COMPARE(Received().closes, 1);
    });
    const INT_PTR result = harness_->Run(1001, SampleProcedure, [&](DialogPage* page) {
      main = page;
      QWidget* window = harness_->view.window();
      QVERIFY(QTest::qWaitForWindowActive(window));
      QWidget* typeTarget = ControlOf(page, 4029);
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

  void templatesRenderAtPhoneSize_data() {
    QTest::addColumn<int>("templateId");
    for (int id : {1001, 1002, 1003, 8021}) QTest::newRow(qPrintable(QString::number(id))) << id;
  }
  void templatesRenderAtPhoneSize() {
    QFETCH(int, templateId);
    harness_->Run(templateId, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      QCOMPARE(window->size(), QSize(360, 480));
      QCOMPARE(page->objectName(), QStringLiteral("dialog-%1").arg(templateId));
      QCOMPARE(window->findChild<DialogPage*>(page->objectName()), page);
      CheckLaidOut(page);
      for (QWidget* w : Controls(page)) {
        if (w->property("picture").toBool()) {
          QVERIFY2(!qobject_cast<QLabel*>(w)->pixmap().isNull(), qPrintable(w->objectName()));
        }
      }
      QVERIFY(QTest::qWaitForWindowActive(window));  // so that the focus shows
      const QImage shot = window->grab().toImage();
      QVERIFY(shot.save(ScreenshotPath(QStringLiteral("dialog-%1").arg(templateId))));
    });
  }

  // Re-laid out on every resize: the controls stay on the page, the dialog fills the width
  // (or the height, when it would not fit), and the font grows and shrinks with the layout.
  void layoutFollowsTheWindow_data() {
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QSize>("size");
    for (int id : {1001, 1002, 1003, 8021}) {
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
      const double width = ControlsBox(page).width();
      const int sizes = Received().sizes;
      harness_->view.window()->resize(size);
      QTRY_COMPARE(page->size(), size);
      CheckLaidOut(page);
      const QRect area = ContentArea(page);
      const QRect box = ControlsBox(page);
      const double grown = box.width() / width;
      QVERIFY2(std::abs(page->font().pixelSize() / font / grown - 1) < 0.25,
               qPrintable(QStringLiteral("font %1 to %2, controls %3 to %4 wide")
                              .arg(font)
                              .arg(page->font().pixelSize())
                              .arg(width)
                              .arg(box.width())));
      // Fills the width, or the height, and sits in the middle.
      QVERIFY(box.width() > area.width() * 0.6 ||
              box.bottom() > area.bottom() - area.height() / 10);
      QVERIFY(std::abs((box.left() - area.left()) - (area.right() - box.right())) <=
              area.width() / 20);
      QVERIFY(Received().sizes > sizes);
    });
  }

 private:
  std::unique_ptr<ViewHarness> harness_;
};

LODRIN_GUI_TEST_MAIN(ViewTest)
#include "view_test.moc"

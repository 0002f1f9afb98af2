// Every control one taps, on every page, in a phone's portrait windows: at 360 x 720 none is
// under a thumb's 44 x 44 px; at the start size 360 x 480 none is smaller than it was before
// the pages grew for thumbs (the floor file beside this test); no two lie on each other and
// their texts are whole. The walk finds the controls by what they are (buttons, boxes,
// fields, list rows, the bars' keys, a message box's buttons, the open menu's items), so a
// new page needs only a row in the table below.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QtTest>
#include <cmath>
#include <map>

#include "platform/qt/list_box_widget.h"
#include "resources/resource_ids.h"
#include "sample_page_test.h"
#include "view_harness.h"

namespace {

constexpr int kThumbPixels = 44;
constexpr QSize kPhone(360, 720);
constexpr QSize kStart(360, 480);
// A phone on its side and a desktop's window: wider than tall.
constexpr QSize kSideways(720, 360);
constexpr QSize kDesktop(1280, 800);

// The floor: "page control WxH" per line, the sizes at 360 x 480 before the pages grew.
const char* const kFloorFile = LODRIN_TEST_DATA "/gui/tap_floor_360x480.txt";
// Set to a path, the test writes the sizes it finds at 360 x 480 there (a new page's floor).
const char* const kRecordFloor = "LODRIN_RECORD_TAP_FLOOR";

enum class Over { Nothing, Menu, MessageBox, DropDown };

struct PageCase {
  const char* name;
  int templateId;
  void (*prepare)(DialogPage* page);  // brings the page into the state measured; may be null
  Over over;                          // what lies open over the page
  int dropDown = 0;                   // for Over::DropDown: the drop-down list opened
};

// The main page during a run, as the worker leaves it: Start greyed, Stop live, the log's
// box and the interval greyed, read-outs and the target filled.
void Running(DialogPage* page) {
  const HWND dialog = page->dialog();
  EnableWindow(GetDlgItem(dialog, IDC_START), 0);
  EnableWindow(GetDlgItem(dialog, IDC_STOP), 1);
  EnableWindow(GetDlgItem(dialog, IDC_LOG), 0);
  EnableWindow(GetDlgItem(dialog, IDC_INTERVAL), 0);
  SetDlgItemTextW(dialog, IDC_STATUS, u"GPS on...+");
  SetDlgItemTextW(dialog, IDC_LATITUDE, u"45.464200");
  SetDlgItemTextW(dialog, IDC_LONGITUDE, u"9.188100");
  SetDlgItemTextW(dialog, IDC_ALTITUDE, u"122.0");
  SetDlgItemTextW(dialog, IDC_SPEED, u"4.2");
  SetDlgItemTextW(dialog, IDC_TARGET, u"45.480000, 9.200000");
  SetDlgItemTextW(dialog, IDC_DISTANCE, u"1.93 Km");
  QTRY_VERIFY(ControlOf(page, IDC_STOP)->isEnabled());
  QTRY_VERIFY(!ControlOf(page, IDC_INTERVAL)->isEnabled());
}

const PageCase kPages[] = {
    {"main", IDD_MAIN, nullptr, Over::Nothing},
    {"main-running", IDD_MAIN, Running, Over::Nothing},
    {"main-menu", IDD_MAIN, nullptr, Over::Menu},
    {"main-interval-list", IDD_MAIN, nullptr, Over::DropDown, IDC_INTERVAL},
    {"set-coordinate", IDD_SET_COORDINATE, nullptr, Over::Nothing},
    {"export", IDD_EXPORT, nullptr, Over::Nothing},
    {"export-message-box", IDD_EXPORT, nullptr, Over::MessageBox},
    {"save-location", IDD_SAVE_LOCATION, nullptr, Over::Nothing},
    {"track", IDD_TRACK_VIEW, nullptr, Over::Nothing},
};

struct Tappable {
  QString name;
  QRect box;   // in the coordinates of its window (the menu's own, for its items)
  int needed;  // the width its text needs
  int room;    // the width its text has
};

QString NameOf(QWidget* w) {
  return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                   : w->objectName();
}

QRect InWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

Tappable ButtonTappable(QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const bool box = qobject_cast<QCheckBox*>(button) != nullptr;
  const QRect contents = button->style()->subElementRect(
      box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
  return {NameOf(button), InWindow(button), button->fontMetrics().horizontalAdvance(button->text()),
          contents.width()};
}

Tappable ComboTappable(QComboBox* combo) {
  const int room = ComboTextRoom(combo);
  int widest = 0;
  for (int i = 0; i < combo->count(); ++i) {
    widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
  }
  return {NameOf(combo), InWindow(combo), widest, room};
}

// The rows wholly in sight.
void AddRows(ListBoxWidget* list, QList<Tappable>& found) {
  const QRect viewport = list->viewport()->rect();
  for (int row = 0; row < list->count(); ++row) {
    const QRect box = list->visualRect(list->model()->index(row, 0));
    if (!viewport.contains(box)) continue;
    const QRect inWindow(list->viewport()->mapTo(list->window(), box.topLeft()), box.size());
    found.push_back({NameOf(list) + QStringLiteral(" row %1").arg(row), inWindow, 0, 0});
  }
}

// The rows of an open drop-down list wholly in sight, in its popup's coordinates.
QList<Tappable> DropDownRows(QComboBox* combo) {
  QList<Tappable> found;
  QAbstractItemView* view = combo->view();
  const QRect viewport = view->viewport()->rect();
  for (int row = 0; row < combo->count(); ++row) {
    // A row's own width is its text's: the row takes taps across the whole popup.
    const QRect box = view->visualRect(view->model()->index(row, 0));
    if (box.top() < viewport.top() || box.bottom() > viewport.bottom()) continue;
    const QRect inPopup(view->viewport()->mapTo(view->window(), QPoint(0, box.top())),
                        QSize(viewport.width(), box.height()));
    found.push_back({NameOf(combo) + QStringLiteral(" row %1").arg(row), inPopup,
                     view->fontMetrics().horizontalAdvance(combo->itemText(row)),
                     viewport.width()});
  }
  return found;
}

// What takes taps in the window: widgets that are shown, the disabled ones too (they take
// taps in another state of the page).
QList<Tappable> TappablesOf(QWidget* root) {
  QList<Tappable> found;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      found << ButtonTappable(button);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      found << ComboTappable(combo);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      found.push_back({NameOf(edit), InWindow(edit), 0, 0});  // a field scrolls its text
    } else if (auto* list = qobject_cast<ListBoxWidget*>(w)) {
      AddRows(list, found);
    }
  }
  return found;
}

QList<Tappable> MenuItems(QMenu* menu) {
  QList<Tappable> found;
  for (QAction* action : menu->actions()) {
    if (!action->isVisible() || action->isSeparator()) continue;
    found.push_back({action->objectName(), menu->actionGeometry(action),
                     menu->fontMetrics().horizontalAdvance(action->text()),
                     menu->actionGeometry(action).width()});
  }
  return found;
}

// A list's rows are one entry of the floor: the rows of a taller list are as big.
QString FloorKey(const QString& page, const QString& name) {
  const qsizetype row = name.indexOf(QStringLiteral(" row "));
  return page + QLatin1Char(' ') + (row < 0 ? name : name.left(row) + QStringLiteral("-rows"));
}

// A floor file's lines, "page name value", as "page name" and value; comments left out.
std::map<QString, QString> ReadFloorLines(const char* path) {
  std::map<QString, QString> lines;
  QFile file(QString::fromLatin1(path));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
  while (!file.atEnd()) {
    const QStringList parts = QString::fromUtf8(file.readLine()).simplified().split(' ');
    if (parts.size() != 3 || parts[0].startsWith('#')) continue;
    lines[parts[0] + QLatin1Char(' ') + parts[1]] = parts[2];
  }
  return lines;
}

std::map<QString, QSize> ReadFloor() {
  std::map<QString, QSize> floor;
  for (const auto& [key, value] : ReadFloorLines(kFloorFile)) {
    const QStringList size = value.split('x');
    floor[key] = QSize(size[0].toInt(), size[1].toInt());
  }
  return floor;
}

QString Describe(const Tappable& t) {
  return QStringLiteral("%1 at %2,%3 %4x%5")
      .arg(t.name)
      .arg(t.box.x())
      .arg(t.box.y())
      .arg(t.box.width())
      .arg(t.box.height());
}

// None on another, each inside its window, each text whole.
void CheckApartAndWhole(const QList<Tappable>& found, QSize window) {
  for (qsizetype i = 0; i < found.size(); ++i) {
    const Tappable& t = found[i];
    QVERIFY2(QRect(QPoint(0, 0), window).contains(t.box), qPrintable(Describe(t)));
    QVERIFY2(
        t.needed <= t.room,
        qPrintable(
            QStringLiteral("%1: text %2 px in %3 px").arg(Describe(t)).arg(t.needed).arg(t.room)));
    for (qsizetype j = i + 1; j < found.size(); ++j) {
      QVERIFY2(!t.box.intersects(found[j].box),
               qPrintable(Describe(t) + QStringLiteral(" on ") + Describe(found[j])));
    }
  }
}

void CheckSizes(const char* page, const QList<Tappable>& found, QSize size,
                std::map<QString, QSize>& recorded) {
  static const std::map<QString, QSize> floor = ReadFloor();
  for (const Tappable& t : found) {
    if (size != kStart) {
      QVERIFY2(t.box.width() >= kThumbPixels && t.box.height() >= kThumbPixels,
               qPrintable(Describe(t)));
      continue;
    }
    const QString key = FloorKey(QString::fromLatin1(page), t.name);
    QSize& smallest = recorded[key];
    smallest = smallest.isEmpty() ? t.box.size() : smallest.boundedTo(t.box.size());
    if (qEnvironmentVariableIsSet(kRecordFloor)) continue;
    const auto it = floor.find(key);
    QVERIFY2(it != floor.end(), qPrintable(QStringLiteral("%1 has no floor in %2 (record it "
                                                          "with %3=FILE)")
                                               .arg(key, QString::fromLatin1(kFloorFile),
                                                    QString::fromLatin1(kRecordFloor))));
    QVERIFY2(t.box.width() >= it->second.width() && t.box.height() >= it->second.height(),
             qPrintable(QStringLiteral("%1, smaller than its %2x%3")
                            .arg(Describe(t))
                            .arg(it->second.width())
                            .arg(it->second.height())));
  }
}

// The text floor: "page texts PX" and "page bars PX" per line, the smallest font of the
// page's controls and of its bars at 360 x 480 at the plain font resolution (96 dpi).
const char* const kTextFloorFile = LODRIN_TEST_DATA "/gui/tap_floor_text_360x480.txt";
const char* const kRecordTextFloor = "LODRIN_RECORD_TEXT_FLOOR";
constexpr double kPlainDpi = 96;

std::map<QString, int> ReadTextFloor() {
  std::map<QString, int> floor;
  for (const auto& [key, value] : ReadFloorLines(kTextFloorFile)) floor[key] = value.toInt();
  return floor;
}

int PixelsOf(QWidget* w) { return QFontInfo(w->font()).pixelSize(); }

struct PageTexts {
  int texts = 0;  // the smallest font among the controls' texts
  int bars = 0;   // the smallest among the bars'
};

// The page's texts that show: each label's whole in its box (a label that wraps, as a
// message box's text does, is whole by wrapping); their smallest fonts.
PageTexts MeasureTexts(QWidget* page) {
  PageTexts smallest{1 << 20, 1 << 20};
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    const bool bar = w->parentWidget() && (w->parentWidget()->objectName() == "title-bar" ||
                                           w->parentWidget()->objectName() == "softkey-bar");
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
      const bool inScroll = qobject_cast<QScrollArea*>(w->parentWidget()->parentWidget());
      if (!text.isEmpty() && label->wordWrap() && !inScroll) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height()) {
          QTest::qFail(qPrintable(QStringLiteral("%1 \"%2\": %3 px high in %4 px")
                                      .arg(NameOf(w), text)
                                      .arg(needed)
                                      .arg(label->height())),
                       __FILE__, __LINE__);
          return smallest;
        }
      } else if (!text.isEmpty() && !label->wordWrap()) {
        const int needed = label->fontMetrics().horizontalAdvance(text);
        const int room = label->contentsRect().width();
        if (needed > room) {
          QTest::qFail(qPrintable(QStringLiteral("%1 \"%2\": %3 px in %4 px")
                                      .arg(NameOf(w), text)
                                      .arg(needed)
                                      .arg(room)),
                       __FILE__, __LINE__);
          return smallest;
        }
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      text = button->text();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      text = edit->text().isEmpty() ? QStringLiteral("field") : edit->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      text = combo->currentText();
    }
    if (text.isEmpty()) continue;
    int& least = bar ? smallest.bars : smallest.texts;
    least = std::min(least, PixelsOf(w));
  }
  return smallest;
}

// The texts on a phone's screen of a fixed size in device pixels, at Qt's plain scale:
// "page texts|bars PX" per line. A scale that Qt takes from a text scaling makes them larger.
const char* const kScreenTextFile = LODRIN_TEST_DATA "/gui/text_sizes_360x720_device.txt";
const char* const kRecordScreenText = "LODRIN_RECORD_SCREEN_TEXT";
// The phone's screen, in device pixels.
constexpr QSize kPhoneScreen(360, 720);

// The scroll area of a page too tall for its window; null for one that fits.
QScrollArea* PageScroll(DialogPage* page) {
  auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("page-scroll"));
  return scroll && scroll->isVisible() ? scroll : nullptr;
}

// What one taps on the page, none on another and each in its place: the bars' keys in the
// window, the controls of a page that scrolls in all that scrolls.
void CheckPageTappables(DialogPage* page, QSize window) {
  QScrollArea* scroll = PageScroll(page);
  if (!scroll) {
    CheckApartAndWhole(TappablesOf(page), window);
    return;
  }
  QList<Tappable> bars;
  for (const char* name : {"title-bar", "softkey-bar"}) {
    bars << TappablesOf(page->findChild<QWidget*>(QString::fromLatin1(name)));
  }
  CheckApartAndWhole(bars, window);
  QWidget* content = scroll->widget();
  QList<Tappable> controls = TappablesOf(content);
  const QPoint offset = content->mapTo(content->window(), QPoint(0, 0));
  for (Tappable& t : controls) t.box.translate(-offset);
  CheckApartAndWhole(controls, content->size());
}

// Tab from the first tab stop on round the page: every control that takes the focus, in the
// template's order, each brought into sight as it does.
void CheckTabWalk(DialogPage* page) {
  QList<int> expected;
  const std::optional<WindowState> dialog = ReadWindow(page->dialog());
  QVERIFY(dialog);
  for (HWND handle : dialog->controls) {
    const std::optional<WindowState> c = ReadWindow(handle);
    QWidget* w = ControlOf(page, c->id);
    if ((c->style & WS_TABSTOP) && w->isEnabled() && w->isVisible()) expected << c->id;
  }
  if (expected.isEmpty()) return;
  QVERIFY(QTest::qWaitForWindowActive(page->window()));
  QScrollArea* scroll = PageScroll(page);
  page->FocusFirstTabStop();
  QList<int> walked;
  for (int step = 0; step < 3 * expected.size() + 6; ++step) {
    QWidget* focus = page->window()->focusWidget();
    QVERIFY(focus);
    const QVariant id = focus->property("controlId");
    if (id.isValid()) {
      if (!walked.isEmpty() && id.toInt() == walked.front()) break;
      walked << id.toInt();
      if (scroll) {
        const QRect inView(focus->mapTo(scroll->viewport(), QPoint(0, 0)), focus->size());
        // A control taller than the area shows its top.
        const QRect view = scroll->viewport()->rect();
        const bool shown = inView.height() > view.height()
                               ? inView.top() >= 0 && inView.top() < view.height() / 2
                               : view.contains(inView);
        QVERIFY2(shown, qPrintable(QStringLiteral("%1 at %2,%3 out of sight")
                                       .arg(NameOf(focus))
                                       .arg(inView.x())
                                       .arg(inView.y())));
      }
    }
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  QCOMPARE(walked, expected);
}

// Named as the other screenshots are: @2x for a run at QT_SCALE_FACTOR=2.
QString ShotName(const char* page, QSize size, qreal ratio) {
  return QStringLiteral("taps-%1-%2x%3%4")
      .arg(QString::fromLatin1(page))
      .arg(size.width())
      .arg(size.height())
      .arg(ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio));
}

}  // namespace

class TapSizesTest : public SamplePageTest {
  Q_OBJECT

 private slots:
  void cleanupTestCase() {
    if (const QString screen = qEnvironmentVariable(kRecordScreenText); !screen.isEmpty()) {
      QFile file(screen);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
      file.write(
          "# Smallest texts on a 360 x 720 screen at Qt's plain scale, in device pixels: "
          "page texts|bars PX\n");
      for (const auto& [key, pixels] : screenTexts_) {
        file.write(QStringLiteral("%1 %2\n").arg(key).arg(pixels).toUtf8());
      }
    }
    if (const QString texts = qEnvironmentVariable(kRecordTextFloor); !texts.isEmpty()) {
      QFile file(texts);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
      file.write("# Smallest texts at 360 x 480, 96 dpi: page texts|bars PX\n");
      for (const auto& [key, pixels] : textsRecorded_) {
        file.write(QStringLiteral("%1 %2\n").arg(key).arg(pixels).toUtf8());
      }
    }
    const QString path = qEnvironmentVariable(kRecordFloor);
    if (path.isEmpty()) return;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
    file.write("# Tap targets at 360 x 480 before they grew for thumbs: page control WxH\n");
    for (const auto& [key, size] : recorded_) {
      file.write(
          QStringLiteral("%1 %2x%3\n").arg(key).arg(size.width()).arg(size.height()).toUtf8());
    }
  }

  void everyTapTargetIsBigEnough_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QSize>("size");
    for (int i = 0; i < static_cast<int>(std::size(kPages)); ++i) {
      for (QSize size : {kPhone, kStart, kSideways, kDesktop}) {
        QTest::addRow("%s-%dx%d", kPages[i].name, size.width(), size.height()) << i << size;
      }
    }
  }
  void everyTapTargetIsBigEnough() {
    QFETCH(int, row);
    QFETCH(QSize, size);
    const PageCase& c = kPages[row];
    harness_->Run(c.templateId, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      const qreal ratio = window->devicePixelRatio();
      window->resize(size);
      QTRY_COMPARE(page->size(), size);
      if (c.prepare) c.prepare(page);
      switch (c.over) {
        case Over::Nothing: {
          const QList<Tappable> found = TappablesOf(page);
          QVERIFY(!found.isEmpty());
          CheckApartAndWhole(found, size);
          CheckSizes(c.name, found, size, recorded_);
          QVERIFY(window->grab().save(ScreenshotPath(ShotName(c.name, size, ratio))));
          break;
        }
        case Over::Menu: {
          QTest::mouseClick(PartOf(page, "softkey-right"), Qt::LeftButton);
          auto* menu = PartOf<QMenu>(page, "softkey-right-menu");
          QTRY_VERIFY(menu->isVisible());
          const QList<Tappable> found = MenuItems(menu);
          QVERIFY(!found.isEmpty());
          CheckApartAndWhole(found, menu->size());
          CheckSizes(c.name, found, size, recorded_);
          QVERIFY(menu->grab().save(ScreenshotPath(ShotName(c.name, size, ratio))));
          menu->close();
          break;
        }
        case Over::DropDown: {
          auto* combo = ControlOf<QComboBox>(page, c.dropDown);
          QTest::mouseClick(combo, Qt::LeftButton);
          QTRY_VERIFY(combo->view()->isVisible());
          const QList<Tappable> found = DropDownRows(combo);
          QVERIFY(!found.isEmpty());
          CheckApartAndWhole(found, combo->view()->window()->size());
          CheckSizes(c.name, found, size, recorded_);
          QVERIFY(
              combo->view()->window()->grab().save(ScreenshotPath(ShotName(c.name, size, ratio))));
          combo->hidePopup();
          break;
        }
        case Over::MessageBox: {
          OnMessageBox(harness_->view, [&](QWidget* box) {
            const QList<Tappable> found = TappablesOf(box);
            QCOMPARE(found.size(), 2);
            CheckApartAndWhole(found, size);
            CheckSizes(c.name, found, size, recorded_);
            QVERIFY(window->grab().save(ScreenshotPath(ShotName(c.name, size, ratio))));
          });
          MessageBoxW(page->dialog(), u"The file specified exists. Do you want to overwrite it?",
                      u"Warning", MB_OKCANCEL);
          break;
        }
      }
    });
  }

  // Every text of every page whole, and no smaller than at the start size: on a phone, on
  // its side and on a desktop's window. At a higher font resolution the bars' texts follow it.
  void everyTextIsWholeAndLegible_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QSize>("size");
    for (int i = 0; i < static_cast<int>(std::size(kPages)); ++i) {
      if (kPages[i].over != Over::Nothing) continue;
      for (QSize size : {kStart, kPhone, kSideways, kDesktop}) {
        QTest::addRow("%s-%dx%d", kPages[i].name, size.width(), size.height()) << i << size;
      }
    }
  }
  void everyTextIsWholeAndLegible() {
    QFETCH(int, row);
    QFETCH(QSize, size);
    static const std::map<QString, int> floor = ReadTextFloor();
    const PageCase& c = kPages[row];
    harness_->Run(c.templateId, SampleProcedure, [&](DialogPage* page) {
      harness_->view.window()->resize(size);
      QTRY_COMPARE(page->size(), size);
      if (c.prepare) c.prepare(page);
      const PageTexts found = MeasureTexts(page);
      if (QTest::currentTestFailed()) return;
      const QString name = QString::fromLatin1(c.name);
      if (size == kStart) {
        textsRecorded_[name + QStringLiteral(" texts")] = found.texts;
        textsRecorded_[name + QStringLiteral(" bars")] = found.bars;
      }
      if (qEnvironmentVariableIsSet(kRecordTextFloor)) return;
      const auto texts = floor.find(name + QStringLiteral(" texts"));
      const auto bars = floor.find(name + QStringLiteral(" bars"));
      QVERIFY2(texts != floor.end() && bars != floor.end(),
               qPrintable(name + QStringLiteral(" has no text floor (record it with ") +
                          QString::fromLatin1(kRecordTextFloor) + QStringLiteral("=FILE)")));
      QVERIFY2(
          found.texts >= texts->second,
          qPrintable(QStringLiteral("texts %1 px, under %2").arg(found.texts).arg(texts->second)));
      // At 1.5 times the plain resolution, at least 1.25 times the plain size: the bars take
      // more of the window's height, which leaves the page's scale a little smaller.
      const double textScale = page->logicalDpiY() / kPlainDpi;
      const int barsFloor = static_cast<int>(std::floor(bars->second * (1 + (textScale - 1) / 2)));
      QVERIFY2(found.bars >= barsFloor,
               qPrintable(QStringLiteral("bars %1 px, under %2").arg(found.bars).arg(barsFloor)));
    });
  }

  // A phone's screen of a fixed size, as a phone's shell sizes the window: with the texts
  // scaled up (Qt's scale, which the font resolution sets), every text larger on the screen
  // by most of that scale and whole, every tap a thumb's in Qt's pixels, and every control
  // reached in the template's tab order, the page scrolling it into sight.
  void theTextsFollowTheScreensScale_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kPages)); ++i) {
      if (kPages[i].over == Over::Nothing || kPages[i].over == Over::MessageBox) {
        QTest::newRow(kPages[i].name) << i;
      }
    }
  }
  void theTextsFollowTheScreensScale() {
    QFETCH(int, row);
    static const std::map<QString, int> floor = [] {
      std::map<QString, int> read;
      for (const auto& [key, value] : ReadFloorLines(kScreenTextFile)) read[key] = value.toInt();
      return read;
    }();
    const PageCase& c = kPages[row];
    const QString name = QString::fromLatin1(c.name);
    const auto check = [&](const PageTexts& found, qreal ratio) {
      const PageTexts onScreen{static_cast<int>(std::lround(found.texts * ratio)),
                               static_cast<int>(std::lround(found.bars * ratio))};
      screenTexts_[name + QStringLiteral(" texts")] = onScreen.texts;
      screenTexts_[name + QStringLiteral(" bars")] = onScreen.bars;
      if (qEnvironmentVariableIsSet(kRecordScreenText)) return;
      const double least = 1 + 0.6 * (ratio - 1);
      for (const auto& [part, pixels] : {std::pair{QStringLiteral(" texts"), onScreen.texts},
                                         {QStringLiteral(" bars"), onScreen.bars}}) {
        const auto it = floor.find(name + part);
        QVERIFY2(it != floor.end(),
                 qPrintable(name + part + QStringLiteral(" has no size (record it with ") +
                            QString::fromLatin1(kRecordScreenText) + QStringLiteral("=FILE)")));
        QVERIFY2(pixels >= it->second * least,
                 qPrintable(QStringLiteral("%1%2: %3 device px, under %4 x %5")
                                .arg(name, part)
                                .arg(pixels)
                                .arg(least)
                                .arg(it->second)));
      }
    };
    harness_->Run(c.templateId, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      const qreal ratio = window->devicePixelRatio();
      const QSize size(static_cast<int>(std::lround(kPhoneScreen.width() / ratio)),
                       static_cast<int>(std::lround(kPhoneScreen.height() / ratio)));
      window->resize(size);
      QTRY_COMPARE(page->size(), size);
      if (c.prepare) c.prepare(page);
      const QString shot = QStringLiteral("screen-%1-%2x%3%4")
                               .arg(name)
                               .arg(kPhoneScreen.width())
                               .arg(kPhoneScreen.height())
                               .arg(ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio));
      if (c.over == Over::MessageBox) {
        OnMessageBox(harness_->view, [&](QWidget* box) {
          const QList<Tappable> found = TappablesOf(box);
          QCOMPARE(found.size(), 2);
          CheckApartAndWhole(found, size);
          CheckSizes(c.name, found, kPhone, recorded_);
          PageTexts texts = MeasureTexts(box);
          texts.bars = texts.texts;
          check(texts, ratio);
          QVERIFY(window->grab().save(ScreenshotPath(shot)));
        });
        MessageBoxW(page->dialog(), u"The file specified exists. Do you want to overwrite it?",
                    u"Warning", MB_OKCANCEL);
        return;
      }
      const PageTexts texts = MeasureTexts(page);
      if (QTest::currentTestFailed()) return;
      check(texts, ratio);
      if (QTest::currentTestFailed()) return;
      const QList<Tappable> found = TappablesOf(page);
      QVERIFY(!found.isEmpty());
      CheckPageTappables(page, size);
      CheckSizes(c.name, found, kPhone, recorded_);
      QVERIFY(window->grab().save(ScreenshotPath(shot)));
      CheckTabWalk(page);
    });
  }

  // Turned on its side and back, the window's page is laid out anew each time: wide, the
  // track's shape beside its figures and every tap a thumb's; upright again, as it was.
  void aTurnedWindowIsLaidOutAgain() {
    harness_->Run(IDD_TRACK_VIEW, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      const auto places = [page] {
        QList<QRect> rects;
        for (QWidget* w : page->findChildren<QWidget*>()) {
          if (w->property("controlId").isValid() || w->objectName().startsWith("softkey-"))
            rects << InWindow(w);
        }
        return rects;
      };
      window->resize(kPhone);
      QTRY_COMPARE(page->size(), kPhone);
      const QList<QRect> upright = places();
      const QRect shapeUpright = InWindow(ControlOf(page, IDC_TRACK_SHAPE));
      QVERIFY(shapeUpright.top() > InWindow(ControlOf(page, IDC_FIXES)).bottom());
      window->resize(kSideways);
      QTRY_COMPARE(page->size(), kSideways);
      const QRect shape = InWindow(ControlOf(page, IDC_TRACK_SHAPE));
      QVERIFY2(shape.left() > InWindow(ControlOf(page, IDC_ASCENT)).right(),
               qPrintable(Describe({"shape", shape, 0, 0})));
      QVERIFY(InWindow(ControlOf(page, IDC_ALTITUDE_PROFILE)).top() > shape.bottom());
      for (const Tappable& t : TappablesOf(page)) {
        QVERIFY2(t.box.width() >= kThumbPixels && t.box.height() >= kThumbPixels,
                 qPrintable(Describe(t)));
      }
      window->resize(kPhone);
      QTRY_COMPARE(page->size(), kPhone);
      QTRY_COMPARE(places(), upright);
    });
  }

  // Narrower than a phone's page and back: there the page scrolls, its controls a thumb's;
  // back at a phone's width it leaves the scroll area and lies as it did.
  void aNarrowWindowScrollsAndGivesItBack() {
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      window->resize(kPhone);
      QTRY_COMPARE(page->size(), kPhone);
      QVERIFY(!PageScroll(page));
      const QRect start = InWindow(ControlOf(page, IDC_START));
      const QSize narrow(240, 480);
      window->resize(narrow);
      QTRY_COMPARE(page->size(), narrow);
      QScrollArea* scroll = PageScroll(page);
      QVERIFY(scroll);
      QVERIFY(scroll->widget()->isAncestorOf(ControlOf(page, IDC_START)));
      QVERIFY(scroll->widget()->height() > scroll->viewport()->height());
      CheckPageTappables(page, narrow);
      for (const Tappable& t : TappablesOf(page)) {
        QVERIFY2(t.box.width() >= kThumbPixels && t.box.height() >= kThumbPixels,
                 qPrintable(Describe(t)));
      }
      window->resize(kPhone);
      QTRY_COMPARE(page->size(), kPhone);
      QVERIFY(!PageScroll(page));
      QTRY_COMPARE(InWindow(ControlOf(page, IDC_START)), start);
    });
  }

  // Anywhere on the check box's row: the corners of its box, far from the little square
  // and its text, toggle it as the square does; a screen reader is told that place, after
  // the window was resized too.
  void aCheckBoxTakesATapAnywhereOnItsRow_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("360x720") << kPhone;
    QTest::newRow("360x480") << kStart;
    QTest::newRow("720x360") << kSideways;
  }
  void aCheckBoxTakesATapAnywhereOnItsRow() {
    QFETCH(QSize, size);
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      harness_->view.window()->resize(size);
      QTRY_COMPARE(page->size(), size);
      auto* box = ControlOf<QCheckBox>(page, IDC_LOG);
      QAccessibleInterface* told = QAccessible::queryAccessibleInterface(box);
      QVERIFY(told);
      QCOMPARE(told->rect(), QRect(box->mapToGlobal(QPoint(0, 0)), box->size()));
      const QRect r = box->rect();
      int check = 0;
      for (QPoint at : {r.topRight(), r.bottomRight(), r.topLeft(), r.bottomLeft(), r.center()}) {
        QTest::mouseClick(box, Qt::LeftButton, {}, at);
        check = 1 - check;
        QTRY_COMPARE(ReadControl(page->dialog(), IDC_LOG)->check, check);
        QCOMPARE(box->isChecked(), check == 1);
      }
    });
  }

  // The fix's quality line, at its longest, fits its place on the main page and overlaps
  // no other control, on a phone and at the start size.
  void theQualityLineFitsTheMainPage_data() { aCheckBoxTakesATapAnywhereOnItsRow_data(); }
  void theQualityLineFitsTheMainPage() {
    QFETCH(QSize, size);
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      harness_->view.window()->resize(size);
      QTRY_COMPARE(page->size(), size);
      auto* line = ControlOf<QLabel>(page, IDC_FIX_QUALITY);
      for (const char16_t* text :
           {u"\u00b1 100 m, 24 satellites", u"last fix 86400 s ago", u"\u00b1 6 m"}) {
        QVERIFY(SetDlgItemTextW(page->dialog(), IDC_FIX_QUALITY, text));
        QTRY_COMPARE(line->text(), QString::fromUtf16(text));
        QVERIFY2(
            line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width(),
            qPrintable(line->text()));
      }
      QVERIFY(harness_->view.window()->grab().save(ScreenshotPath(
          QStringLiteral("main-quality-%1x%2").arg(size.width()).arg(size.height()))));
      for (QWidget* other : page->findChildren<QWidget*>()) {
        if (other == line || !other->isVisible() || other->parentWidget() != line->parentWidget())
          continue;
        QVERIFY2(!other->geometry().intersects(line->geometry()), qPrintable(other->objectName()));
      }
    });
  }

 private:
  std::map<QString, QSize> recorded_;
  std::map<QString, int> textsRecorded_;
  std::map<QString, int> screenTexts_;
};

LODRIN_GUI_TEST_MAIN(TapSizesTest)
#include "tap_sizes_test.moc"

// What a screen reader (or a GUI test driving one) finds on every page: each control by its
// role and a name it can say, fields by their labels, pictures by what they show, names that
// follow the model, states that follow the model (a list's selected rows, a drop-down's
// choice), and controls that work through the accessible interface alone.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include "platform/dialog/resources.h"
#include "platform/qt/accessible_names.h"
#include "resources/resource_ids.h"
#include "sample_page_test.h"
#include "ui/track_view_dialog.h"
#include "view_harness.h"

namespace {

QString NameOf(QWidget* widget) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
  return a ? a->text(QAccessible::Name) : QString();
}

// The page's controls and the bars' keys: everything a user can see or reach.
QList<QWidget*> Reachable(QWidget* root) {
  QList<QWidget*> reachable;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    const bool part = name.startsWith(QLatin1String("control-")) ||
                      name == QLatin1String("title-ok") ||
                      name.startsWith(QLatin1String("softkey-")) ||
                      name.startsWith(QLatin1String("message-box-"));
    if (!part || !w->isVisible()) continue;
    // An empty static text shows nothing and says nothing.
    if (auto* label = qobject_cast<QLabel*>(w);
        label && label->text().isEmpty() && label->pixmap().isNull())
      continue;
    if (w->focusPolicy() == Qt::NoFocus && !qobject_cast<QLabel*>(w) &&
        !qobject_cast<QAbstractButton*>(w))
      continue;  // the box's scroll area and its viewport: frames, not controls
    reachable << w;
  }
  return reachable;
}

void CheckAllNamed(QWidget* root) {
  const QList<QWidget*> widgets = Reachable(root);
  QVERIFY(!widgets.isEmpty());
  for (QWidget* w : widgets) {
    QVERIFY2(!NameOf(w).isEmpty(), qPrintable(w->objectName() + QStringLiteral(" has no name")));
  }
}

// Depth first through the accessible tree, the first with that role and name.
QAccessibleInterface* FindAccessible(QAccessibleInterface* root, QAccessible::Role role,
                                     const QString& name) {
  if (!root) return nullptr;
  if (root->role() == role && root->text(QAccessible::Name) == name) return root;
  for (int i = 0; i < root->childCount(); ++i) {
    if (QAccessibleInterface* found = FindAccessible(root->child(i), role, name)) return found;
  }
  return nullptr;
}

// Where a screen reader finds what the control is: its name, the label it is labelled by; and
// what a drop-down holds: its value.
enum class Said { Name, LabelledBy, Value };

QString SaidAs(QAccessibleInterface* a, Said said) {
  switch (said) {
    case Said::Name:
      return a->text(QAccessible::Name);
    case Said::Value:
      return a->text(QAccessible::Value);
    case Said::LabelledBy: {
      const auto labels = a->relations(QAccessible::Label);
      return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
  }
  return {};
}

struct NameCase {
  const char* name;
  int templateId;
  const char* part;  // the widget's object name
  QAccessible::Role role;
  const char* spoken;
  Said said = Said::Name;
};

const NameCase kNames[] = {
    {"LatitudeField", IDD_MAIN, "control-4001", QAccessible::EditableText, "Latitude [Deg]"},
    {"SpeedField", IDD_MAIN, "control-4014", QAccessible::EditableText, "Speed [Km/h]"},
    {"IntervalCombo", IDD_MAIN, "control-4017", QAccessible::ComboBox, "Interval"},
    {"IntervalChoice", IDD_MAIN, "control-4017", QAccessible::ComboBox, "1 sec", Said::Value},
    {"TargetField", IDD_MAIN, "control-4024", QAccessible::EditableText, "Target"},
    {"TypeTarget", IDD_MAIN, "control-4029", QAccessible::Button, "Type a target..."},
    {"ClearTarget", IDD_MAIN, "control-4027", QAccessible::Button, "Clear the target"},
    {"Start", IDD_MAIN, "control-4007", QAccessible::Button, "Start"},
    {"Log", IDD_MAIN, "control-4016", QAccessible::CheckBox, "Log"},
    {"Compass", IDD_MAIN, "control-4028", QAccessible::Graphic, "Course: none"},
    {"Radar", IDD_MAIN, "control-4018", QAccessible::Graphic, "No target"},
    {"Icon", IDD_MAIN, "control-4010", QAccessible::Graphic, "Lodrin"},
    {"TitleOk", IDD_EXPORT, "title-ok", QAccessible::Button, "OK"},
    {"ColourCombo", IDD_EXPORT, "control-4004", QAccessible::ComboBox, "Color"},
    {"ColourLabel", IDD_EXPORT, "control-4004", QAccessible::ComboBox, "Color", Said::LabelledBy},
    {"TrackList", IDD_EXPORT, "control-4010", QAccessible::List, "Paths"},
    {"FormatCombo", IDD_EXPORT, "control-4020", QAccessible::ComboBox, "Format"},
    {"SetLatitude", IDD_SET_COORDINATE, "control-4002", QAccessible::EditableText,
     "Set a Latitude"},
    {"SetLatitudeLabel", IDD_SET_COORDINATE, "control-4002", QAccessible::EditableText,
     "Set a Latitude", Said::LabelledBy},
    {"SetLongitude", IDD_SET_COORDINATE, "control-4005", QAccessible::EditableText,
     "Set a Longitude"},
    {"FileName", IDD_SAVE_LOCATION, "control-4023", QAccessible::EditableText, "Filename:"},
    {"FolderList", IDD_SAVE_LOCATION, "control-4011", QAccessible::List, "Folders"},
    {"FolderField", IDD_SAVE_LOCATION, "control-4032", QAccessible::EditableText, "Folder"},
    {"TrackShape", IDD_TRACK_VIEW, "control-4055", QAccessible::Graphic, "Track shape"},
    {"AltitudeProfile", IDD_TRACK_VIEW, "control-4056", QAccessible::Graphic, "Altitude profile"},
    {"FixesLabel", IDD_TRACK_VIEW, "control-4041", QAccessible::StaticText, "Fixes"},
    {"PreviousTrack", IDD_TRACK_VIEW, "softkey-left", QAccessible::Button, "Previous"},
    {"NextTrack", IDD_TRACK_VIEW, "softkey-right", QAccessible::Button, "Next"},
};

// The rows of a list box or of a drop-down's list that report selected.
QList<int> SelectedRows(QAccessibleInterface* list) {
  QList<int> rows;
  for (int i = 0; i < list->childCount(); ++i) {
    if (list->child(i)->state().selected) rows << i;
  }
  return rows;
}

bool ModelHasRow(HWND dialog, int id, int row) {
  return SendDlgItemMessageW(dialog, id, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
}

WindowState Box(ControlKind kind, DialogBox box, const char16_t* text = u"",
                DWORD style = WS_VISIBLE) {
  WindowState s;
  s.kind = kind;
  s.box = box;
  s.text = text;
  s.style = style;
  return s;
}

// The field is the first control; the label, if one is found, the second.
struct LabelCase {
  const char* name;
  std::vector<WindowState> controls;
  bool labelled;
};

const DialogBox kField{40, 40, 56, 12};

std::vector<LabelCase> LabelCases() {
  using K = ControlKind;
  const WindowState field = Box(K::Edit, kField);
  return {
      {"JustAbove", {field, Box(K::Label, {40, 32, 56, 8}, u"Name")}, true},
      {"AboveCentred", {field, Box(K::Label, {20, 28, 96, 8}, u"Name")}, true},
      {"AboveTooFar", {field, Box(K::Label, {40, 26, 56, 8}, u"Name")}, false},
      // A status text over a field to its right is not that field's label.
      {"AboveNotAligned", {field, Box(K::Label, {10, 32, 80, 8}, u"NO FIX!")}, false},
      {"Below", {field, Box(K::Label, {40, 54, 56, 8}, u"Name")}, false},
      {"Before", {field, Box(K::Label, {4, 42, 32, 8}, u"Name:")}, true},
      {"BeforeTooFar", {field, Box(K::Label, {4, 42, 16, 8}, u"Name:")}, false},
      {"BeforeOtherRow", {field, Box(K::Label, {4, 56, 32, 8}, u"Name:")}, false},
      {"BehindAButton",
       {field, Box(K::Label, {4, 42, 20, 8}, u"Name:"), Box(K::PushButton, {26, 40, 12, 12})},
       false},
      {"EmptyText", {field, Box(K::Label, {40, 32, 56, 8})}, false},
      {"Hidden", {field, Box(K::Label, {40, 32, 56, 8}, u"Name", 0)}, false},
      {"NotAStaticText", {field, Box(K::CheckBox, {40, 32, 56, 8}, u"Log")}, false},
      // A drop-down's box reaches over its list: its row is the closed part.
      {"ComboRow",
       {Box(K::ComboBox, {44, 16, 100, 56}), Box(K::Label, {4, 18, 28, 8}, u"Color")},
       true},
      {"NotBesideTheOpenList",
       {Box(K::ComboBox, {44, 16, 100, 56}), Box(K::Label, {4, 50, 28, 8}, u"Color")},
       false},
  };
}

}  // namespace

class AccessibleNamesTest : public SamplePageTest {
  Q_OBJECT

 private slots:
  // The geometry of a field and the static text beside it.
  void labelsAreFoundByTheirPlace_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < LabelCases().size(); ++i) {
      QTest::newRow(LabelCases()[i].name) << static_cast<int>(i);
    }
  }
  void labelsAreFoundByTheirPlace() {
    QFETCH(int, index);
    const LabelCase c = LabelCases()[static_cast<std::size_t>(index)];
    QCOMPARE(LabelIndexFor(c.controls, 0), c.labelled ? 1 : -1);
  }

  void everyControlHasAName_data() {
    QTest::addColumn<int>("templateId");
    QTest::newRow("main") << IDD_MAIN;
    QTest::newRow("export") << IDD_EXPORT;
    QTest::newRow("set-coordinate") << IDD_SET_COORDINATE;
    QTest::newRow("save-location") << IDD_SAVE_LOCATION;
    QTest::newRow("track") << IDD_TRACK_VIEW;
  }
  void everyControlHasAName() {
    QFETCH(int, templateId);
    harness_->Run(templateId, SampleProcedure, [](DialogPage* page) { CheckAllNamed(page); });
  }

  void controlsHaveTheirNames_data() {
    QTest::addColumn<int>("templateId");
    QTest::addColumn<QString>("part");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<int>("said");
    for (const NameCase& c : kNames) {
      QTest::newRow(c.name) << c.templateId << QString::fromLatin1(c.part) << int{c.role}
                            << QString::fromUtf8(c.spoken) << static_cast<int>(c.said);
    }
  }
  void controlsHaveTheirNames() {
    QFETCH(int, templateId);
    QFETCH(QString, part);
    QFETCH(int, role);
    QFETCH(QString, spoken);
    QFETCH(int, said);
    harness_->Run(templateId, SampleProcedure, [&](DialogPage* page) {
      QWidget* widget = page->findChild<QWidget*>(part);
      QVERIFY(widget);
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
      QVERIFY(a);
      QCOMPARE(int{a->role()}, role);
      QCOMPARE(SaidAs(a, static_cast<Said>(said)), spoken);
      QVERIFY(!a->text(QAccessible::Name).isEmpty());
    });
  }

  // The visible texts stay the template's: only what is spoken is clearer.
  void signButtonsKeepTheirTexts() {
    harness_->Run(IDD_MAIN, SampleProcedure, [](DialogPage* page) {
      QCOMPARE(ControlOf<QPushButton>(page, IDC_TYPE_TARGET)->text(), QStringLiteral("..."));
      QCOMPARE(ControlOf<QPushButton>(page, IDC_CLEAR_TARGET)->text(), QStringLiteral("x"));
      QCOMPARE(PartOf(page, "title-ok")->text(), QStringLiteral("ok"));
    });
  }

  // A label's new text names its field anew; a new picture says its direction. (That a screen
  // reader hears of each change is checked over AT-SPI: Qt makes no events without one.)
  void namesFollowTheModel() {
    harness_->Run(IDD_MAIN, SampleProcedure, [](DialogPage* page) {
      const HWND dialog = page->dialog();
      QVERIFY(SetDlgItemTextW(dialog, IDC_LATITUDE_LABEL, u"Breite [Grad]"));
      QTRY_COMPARE(NameOf(ControlOf(page, IDC_LATITUDE)), QStringLiteral("Breite [Grad]"));
      const HINSTANCE module = GetModuleHandleW(nullptr);
      const struct {
        int control, bitmap;
        const char* spoken;
      } shown[] = {
          {IDC_COMPASS, IDB_COMPASS_NORTH_EAST, "Course: north-east"},
          {IDC_COMPASS, IDB_COMPASS_WEST, "Course: west"},
          {IDC_COMPASS, IDB_COMPASS_NONE, "Course: none"},
          {IDC_RADAR, IDB_RADAR_NORTH, "Target: ahead"},
          {IDC_RADAR, IDB_RADAR_SOUTH_WEST, "Target: behind left"},
          {IDC_RADAR, IDB_RADAR_EAST, "Target: right"},
          {IDC_RADAR, IDB_RADAR_NONE, "No target"},
      };
      for (const auto& [control, bitmap, spoken] : shown) {
        QWidget* picture = ControlOf(page, control);
        const HBITMAP image = LoadBitmapW(module, MAKEINTRESOURCEW(bitmap));
        const LRESULT previous = SendDlgItemMessageW(dialog, control, STM_SETIMAGE, IMAGE_BITMAP,
                                                     reinterpret_cast<LPARAM>(image));
        if (previous) DeleteObject(reinterpret_cast<HBITMAP>(previous));
        QTRY_COMPARE(NameOf(picture), QString::fromLatin1(spoken));
      }
    });
  }

  // Found by role and name from the window down, as a screen reader finds them, and pressed
  // through their action interface: the dialog hears the same commands as from a click.
  void controlsWorkThroughTheirActions() {
    harness_->Run(IDD_MAIN, SampleProcedure, [this](DialogPage* page) {
      QAccessibleInterface* window = QAccessible::queryAccessibleInterface(harness_->view.window());
      QAccessibleInterface* start =
          FindAccessible(window, QAccessible::Button, QStringLiteral("Start"));
      QVERIFY(start);
      QVERIFY(start->actionInterface());
      start->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      QTRY_COMPARE(Received().commands.size(), std::size_t{1});
      QCOMPARE(Received().commands.back(), (ReceivedCommand{IDC_START, BN_CLICKED}));

      QAccessibleInterface* log =
          FindAccessible(window, QAccessible::CheckBox, QStringLiteral("Log"));
      QVERIFY(log);
      QAccessibleActionInterface* actions = log->actionInterface();
      QVERIFY(actions);
      // Pressed (a click), then toggled back (the reader's own check-box action).
      actions->doAction(QAccessibleActionInterface::pressAction());
      QTRY_COMPARE(ReadControl(page->dialog(), IDC_LOG)->check, 1);
      QCOMPARE(Received().commands.back(), (ReceivedCommand{IDC_LOG, BN_CLICKED}));
      QVERIFY(log->state().checked);
      actions->doAction(QAccessibleActionInterface::toggleAction());
      QTRY_COMPARE(ReadControl(page->dialog(), IDC_LOG)->check, 0);
      QCOMPARE(Received().commands.size(), std::size_t{3});
      QVERIFY(!log->state().checked);
    });
  }

  // The soft key with a menu is a menu button; while its menu is open the menu is its child,
  // named by the key, its items by their texts, and an item's action chooses the command and
  // closes the menu, as a tap on it would.
  void softKeyMenuIsReachedThroughItsKey() {
    harness_->Run(IDD_MAIN, SampleProcedure, [this](DialogPage* page) {
      QAccessibleInterface* window = QAccessible::queryAccessibleInterface(harness_->view.window());
      QAccessibleInterface* key =
          FindAccessible(window, QAccessible::ButtonMenu, QStringLiteral("Menu"));
      QVERIFY(key);
      QVERIFY(key->state().hasPopup);
      QCOMPARE(key->childCount(), 0);
      QAccessibleInterface* quit =
          FindAccessible(window, QAccessible::Button, QStringLiteral("Quit"));
      QVERIFY(quit);
      QCOMPARE(quit->childCount(), 0);

      key->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
      auto* menu = PartOf<QMenu>(page, "softkey-right-menu");
      QTRY_VERIFY(menu->isVisible());
      QVERIFY(key->state().expanded);
      QCOMPARE(key->childCount(), 1);
      QAccessibleInterface* popup = key->child(0);
      QCOMPARE(popup->role(), QAccessible::PopupMenu);
      QCOMPARE(popup->text(QAccessible::Name), QStringLiteral("Menu"));
      QCOMPARE(key->indexOfChild(popup), 0);
      QStringList items;
      for (int i = 0; i < popup->childCount(); ++i) {
        QCOMPARE(popup->child(i)->role(), QAccessible::MenuItem);
        items << popup->child(i)->text(QAccessible::Name);
      }
      QCOMPARE(items, (QStringList{QStringLiteral("Export..."), QStringLiteral("About...")}));

      QAccessibleInterface* about =
          FindAccessible(popup, QAccessible::MenuItem, QStringLiteral("About..."));
      about->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      QTRY_VERIFY(!Received().commands.empty());
      QCOMPARE(Received().commands.back(), (ReceivedCommand{IDM_ABOUT, 0}));
      QVERIFY(!menu->isVisible());
      QCOMPARE(key->childCount(), 0);

      // The key with a command presses it.
      quit->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      QTRY_COMPARE(Received().commands.back(), (ReceivedCommand{IDM_QUIT, 0}));
    });
  }

  // A track list's rows report the dialog's selection, whichever way it changes, and a row's
  // toggle action toggles it in the dialog, once the reader's call has returned.
  void listRowsTellTheirSelection() {
    harness_->Run(IDD_EXPORT, SampleProcedure, [](DialogPage* page) {
      const HWND dialog = page->dialog();
      QAccessibleInterface* list =
          QAccessible::queryAccessibleInterface(ControlOf(page, IDC_TRACKS));
      QCOMPARE(list->childCount(), 4);
      QCOMPARE(SelectedRows(list), (QList<int>{1}));
      QVERIFY(list->child(0)->state().multiSelectable);
      SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETSEL, 1, 3);
      QTRY_COMPARE(SelectedRows(list), (QList<int>{1, 3}));
      SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETSEL, 1, static_cast<LPARAM>(-1));
      QTRY_COMPARE(SelectedRows(list), (QList<int>{0, 1, 2, 3}));
      SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETSEL, 0, static_cast<LPARAM>(-1));
      QTRY_COMPARE(SelectedRows(list), QList<int>{});

      QAccessibleActionInterface* toggle = list->child(2)->actionInterface();
      QVERIFY(toggle);
      QVERIFY(toggle->actionNames().contains(QAccessibleActionInterface::toggleAction()));
      toggle->doAction(QAccessibleActionInterface::toggleAction());
      QVERIFY(!ModelHasRow(dialog, IDC_TRACKS, 2));  // a tap posted, not made inside the call
      QTRY_VERIFY(ModelHasRow(dialog, IDC_TRACKS, 2));
      QTRY_COMPARE(SelectedRows(list), (QList<int>{2}));
      list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
      QTRY_VERIFY(!ModelHasRow(dialog, IDC_TRACKS, 2));
      QTRY_COMPARE(SelectedRows(list), QList<int>{});
      // A key that would select every row in the widget alone selects none.
      ControlOf(page, IDC_TRACKS)->setFocus();
      QTest::keyClick(ControlOf(page, IDC_TRACKS), Qt::Key_A, Qt::ControlModifier);
      QCOMPARE(SelectedRows(list), QList<int>{});
      QCOMPARE(SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSELCOUNT, 0, 0), 0);
    });
  }

  // In a single-selection list the toggle action chooses the row.
  void singleSelectionRowIsChosenByItsAction() {
    harness_->Run(IDD_SAVE_LOCATION, SampleProcedure, [](DialogPage* page) {
      const HWND dialog = page->dialog();
      QAccessibleInterface* list =
          QAccessible::queryAccessibleInterface(ControlOf(page, IDC_FOLDERS));
      QCOMPARE(SelectedRows(list), QList<int>{});
      list->child(3)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
      QTRY_COMPARE(SendDlgItemMessageW(dialog, IDC_FOLDERS, LB_GETCURSEL, 0, 0), 3);
      QTRY_COMPARE(SelectedRows(list), (QList<int>{3}));
      list->child(5)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
      QTRY_COMPARE(SendDlgItemMessageW(dialog, IDC_FOLDERS, LB_GETCURSEL, 0, 0), 5);
      QTRY_COMPARE(SelectedRows(list), (QList<int>{5}));
    });
  }

  // The drop-down's value and its list's selected row are the choice it shows, also when the
  // dialog chooses and the list has never been opened.
  void dropDownTellsItsChoice() {
    harness_->Run(IDD_EXPORT, SampleProcedure, [](DialogPage* page) {
      auto* combo = ControlOf<QComboBox>(page, IDC_FORMAT);
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
      QAccessibleInterface* rows = a->child(0);
      QCOMPARE(a->text(QAccessible::Value), QStringLiteral("KML"));
      QCOMPARE(SelectedRows(rows), (QList<int>{0}));
      SendDlgItemMessageW(page->dialog(), IDC_FORMAT, CB_SETCURSEL, 1, 0);
      QTRY_COMPARE(combo->currentText(), QStringLiteral("GPX"));
      QCOMPARE(a->text(QAccessible::Value), QStringLiteral("GPX"));
      QCOMPARE(SelectedRows(rows), (QList<int>{1}));
      // A key on the closed box, as a user chooses without opening it.
      combo->setFocus();
      QTest::keyClick(combo, Qt::Key_Up);
      QTRY_COMPARE(SendDlgItemMessageW(page->dialog(), IDC_FORMAT, CB_GETCURSEL, 0, 0), 0);
      QCOMPARE(a->text(QAccessible::Value), QStringLiteral("KML"));
      QCOMPARE(SelectedRows(rows), (QList<int>{0}));
    });
  }

  // A soft key's action answers the reader before its command runs, so that a command that
  // opens a page (and waits in its loop) does not keep the reader waiting.
  void softKeysAnswerAtOnce() {
    harness_->Run(IDD_EXPORT, SampleProcedure, [this](DialogPage*) {
      QAccessibleInterface* window = QAccessible::queryAccessibleInterface(harness_->view.window());
      QAccessibleInterface* key =
          FindAccessible(window, QAccessible::Button, QStringLiteral("Quit"));
      QVERIFY(key);
      key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      QVERIFY(Received().commands.empty());
      QTRY_COMPARE(Received().commands.size(), std::size_t{1});
      QCOMPARE(Received().commands.back(), (ReceivedCommand{IDM_QUIT, 0}));
    });
  }

  // The real track page, filled from a log once it is read: every control named, the pictures
  // described by what they show, anew for the next track.
  void trackPageSaysWhatItsPicturesShow() {
    TrackViewRequest request;
    request.instance = GetModuleHandleW(nullptr);
    const QByteArray log = QByteArrayLiteral(LODRIN_TEST_DATA "/ui/golden/track_view.log");
    request.logPath = log.constData();
    request.tracks = {0, 1};
    const auto described = [](DialogPage* page, int id) {
      return QAccessible::queryAccessibleInterface(ControlOf(page, id))
          ->text(QAccessible::Description);
    };
    harness_->Run(
        IDD_TRACK_VIEW, TrackViewDialogProc,
        [&](DialogPage* page) {
          CheckAllNamed(page);  // while the track is read, too
          QTRY_COMPARE(described(page, IDC_TRACK_SHAPE),
                       QStringLiteral("0.8 km, ending where it began"));
          QCOMPARE(described(page, IDC_ALTITUDE_PROFILE),
                   QStringLiteral("Altitude over 0.8 km: lowest 100 m at 0.0 km, highest 121 m "
                                  "at 0.3 km"));
          QTest::mouseClick(PartOf(page, "softkey-right"), Qt::LeftButton);  // "Next"
          QTRY_COMPARE(described(page, IDC_TRACK_SHAPE),
                       QStringLiteral("0.2 km from south to north"));
          QCOMPARE(described(page, IDC_ALTITUDE_PROFILE),
                   QStringLiteral("Altitude over 0.2 km: lowest 200 m at 0.0 km, highest 210 m "
                                  "at 0.1 km"));
          CheckAllNamed(page);
        },
        reinterpret_cast<LPARAM>(&request));
  }

  // A drop-down opens its list by its action; the list is named as the drop-down is.
  void dropDownOpensByItsAction() {
    harness_->Run(IDD_MAIN, SampleProcedure, [](DialogPage* page) {
      auto* combo = ControlOf<QComboBox>(page, IDC_INTERVAL);
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
      QVERIFY(a->actionInterface()->actionNames().contains(
          QAccessibleActionInterface::showMenuAction()));
      QVERIFY(!a->state().expanded);
      a->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
      QTRY_VERIFY(combo->view()->isVisible());
      QVERIFY(a->state().expanded);
      QCOMPARE(a->childCount(), 1);
      QCOMPARE(a->child(0)->object(), combo->view());
      QCOMPARE(a->child(0)->text(QAccessible::Name), QStringLiteral("Interval"));
      a->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
      QTRY_VERIFY(!combo->view()->isVisible());
    });
  }

  // Text that a screen reader (or an on-screen keyboard through it) puts into a field reaches
  // the dialog, by either of the two ways a reader sets it.
  void fieldsTakeTextThroughTheirInterface() {
    harness_->Run(IDD_SET_COORDINATE, SampleProcedure, [this](DialogPage* page) {
      QAccessibleInterface* window = QAccessible::queryAccessibleInterface(harness_->view.window());
      QAccessibleInterface* latitude =
          FindAccessible(window, QAccessible::EditableText, QStringLiteral("Set a Latitude"));
      QVERIFY(latitude);
      QVERIFY(latitude->editableTextInterface());
      latitude->editableTextInterface()->replaceText(0, 0, QStringLiteral("45.5"));
      QTRY_COMPARE(ReadControl(page->dialog(), IDC_SET_LATITUDE)->text, u"45.5");
      QAccessibleInterface* longitude =
          FindAccessible(window, QAccessible::EditableText, QStringLiteral("Set a Longitude"));
      QVERIFY(longitude);
      longitude->setText(QAccessible::Value, QStringLiteral("9.25"));
      QTRY_COMPARE(ReadControl(page->dialog(), IDC_SET_LONGITUDE)->text, u"9.25");
    });
  }

  // The box is an alert named by its caption, its text the description; its buttons and texts
  // are named too.
  void messageBoxIsAnAlert() {
    harness_->Run(IDD_EXPORT, SampleProcedure, [this](DialogPage* page) {
      OnMessageBox(harness_->view, [](QWidget* box) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::AlertMessage);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Warning"));
        QCOMPARE(a->text(QAccessible::Description), QStringLiteral("Remove the tracks?"));
        CheckAllNamed(box);
        QAccessibleInterface* ok = FindAccessible(a, QAccessible::Button, QStringLiteral("OK"));
        QVERIFY(ok);
        bool pressed = false;
        QObject::connect(box->findChild<QPushButton*>(QStringLiteral("message-box-ok")),
                         &QPushButton::clicked, box, [&pressed] { pressed = true; });
        ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(pressed);
      });
      QCOMPARE(MessageBoxW(page->dialog(), u"Remove the tracks?", u"Warning", MB_OKCANCEL), IDOK);
    });
  }
};

LODRIN_GUI_TEST_MAIN(AccessibleNamesTest)
#include "accessible_names_test.moc"

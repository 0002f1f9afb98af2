// The export and save-location pages by touch and keys: list rows sized for a finger, taps
// and Space toggling rows of the track list, arrows and Enter in the folder list, Tab in the
// templates' order; and a track list of a hundred thousand rows, timed (printed, not
// asserted).
#include <QElapsedTimer>
#include <QtTest>
#include <vector>

#include "platform/qt/list_box_widget.h"
#include "resources/resource_ids.h"
#include "sample_page_test.h"
#include "view_harness.h"

char* toString(const ReceivedCommand& c) {
  return QTest::toString(QStringLiteral("WM_COMMAND %1, code %2").arg(c.id).arg(c.code));
}

namespace {

constexpr int kTracks = IDC_TRACKS;    // the export page's track list: multiple selection
constexpr int kFolders = IDC_FOLDERS;  // the save-location page's folder list: sorted, single

using Commands = std::vector<ReceivedCommand>;

ListBoxWidget* ListOf(DialogPage* page, int id) { return ControlOf<ListBoxWidget>(page, id); }

// The rows selected in the model, and the same rows drawn selected.
QList<int> SelectedRows(DialogPage* page, int id) {
  QList<int> rows;
  const WindowState list = *ReadControl(page->dialog(), id);
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    if (list.items[i].selected) rows << static_cast<int>(i);
  }
  return rows;
}

QList<int> DrawnSelected(DialogPage* page, int id) {
  QList<int> rows;
  ListBoxWidget* list = ListOf(page, id);
  for (int row = 0; row < list->count(); ++row) {
    if (list->IsRowSelected(row)) rows << row;
  }
  return rows;
}

struct ToggleStep {
  const char* what;
  int row;  // the row tapped; -1: a key instead
  Qt::Key key;
  QList<int> selected;
};

// The sample's track list starts with row 1 selected.
const ToggleStep kToggles[] = {
    {"tap row 2", 2, Qt::Key_unknown, {1, 2}},
    {"tap row 2 again", 2, Qt::Key_unknown, {1}},
    {"tap row 1", 1, Qt::Key_unknown, {}},
    {"Space on the caret, row 1", -1, Qt::Key_Space, {1}},
    {"Down moves the caret only", -1, Qt::Key_Down, {1}},
    {"Space on row 2", -1, Qt::Key_Space, {1, 2}},
    {"Enter does nothing", -1, Qt::Key_Return, {1, 2}},
    {"tap row 3", 3, Qt::Key_unknown, {1, 2, 3}},
    {"Up, then Space on row 2", -1, Qt::Key_Up, {1, 2, 3}},
    {"Space", -1, Qt::Key_Space, {1, 3}},
};

struct KeyRun {
  const char* name;
  int templateId;
  int tabs;  // Tab presses from the page's opening, to reach the list
  int list;
  std::vector<Qt::Key> keys;
  Commands commands;
  int current;  // the list's selected row in the model at the end
};

constexpr ReceivedCommand kFolderChange{kFolders, LBN_SELCHANGE};
constexpr ReceivedCommand kFolderDouble{kFolders, LBN_DBLCLK};

// The sample's folders as the program lists them: "..", "Archive", "Backups", ...
const KeyRun kKeyRuns[] = {
    {"DownSelectsTheFirstRow", IDD_SAVE_LOCATION, 1, kFolders, {Qt::Key_Down}, {kFolderChange}, 0},
    {"ArrowsMoveTheSelection",
     IDD_SAVE_LOCATION,
     1,
     kFolders,
     {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up},
     Commands(4, kFolderChange),
     1},
    {"EndAndHome",
     IDD_SAVE_LOCATION,
     1,
     kFolders,
     {Qt::Key_Down, Qt::Key_End, Qt::Key_Home},
     Commands(3, kFolderChange),
     0},
    // What a double tap sends: the tap's change, then the double tap.
    {"EnterOpensTheFolderUnderTheCaret",
     IDD_SAVE_LOCATION,
     1,
     kFolders,
     {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
     {kFolderChange, kFolderChange, kFolderChange, kFolderDouble},
     1},
    {"KeypadEnterToo",
     IDD_SAVE_LOCATION,
     1,
     kFolders,
     {Qt::Key_Down, Qt::Key_Enter},
     {kFolderChange, kFolderChange, kFolderDouble},
     0},
    {"EnterInTheTrackListSendsNothing", IDD_EXPORT, 1, kTracks, {Qt::Key_Return}, {}, -1},
};

struct TabCase {
  const char* name;
  int templateId;
  std::vector<int> order;  // from the first tab stop round to it again
};

const TabCase kTabOrders[] = {
    {"Export",
     IDD_EXPORT,
     {IDC_COLOUR, IDC_TRACKS, IDC_FORMAT, IDC_EXPORT_AS, IDCANCEL, IDC_SELECT_ALL, IDC_UNSELECT_ALL,
      IDC_REMOVE, IDC_COLOUR}},
    {"SaveLocation",
     IDD_SAVE_LOCATION,
     {IDC_FILE_NAME, IDC_FOLDERS, IDOK, IDCANCEL, IDC_FOLDER, IDC_FILE_NAME}},
};

constexpr int kManyRows = 100000;

// The rows of a big log's track list: its start stamps, made before the clock starts.
const std::vector<std::u16string>& ManyRows() {
  static const std::vector<std::u16string> rows = [] {
    std::vector<std::u16string> made;
    made.reserve(kManyRows);
    for (int i = 0; i < kManyRows; ++i) {
      made.push_back(QStringLiteral("%1/%2/2009 %3.%4.%5")
                         .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i / 28 % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .toStdU16String());
    }
    return made;
  }();
  return rows;
}

qint64 fillMs = 0;

void FillManyRows(HWND dialog) {
  QElapsedTimer clock;
  clock.start();
  SendDlgItemMessageW(dialog, kTracks, LB_RESETCONTENT, 0, 0);
  for (const std::u16string& row : ManyRows()) {
    SendDlgItemMessageW(dialog, kTracks, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
  }
  fillMs = clock.elapsed();
}

INT_PTR ManyTracks(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR result = SampleProcedure(dialog, message, wParam, lParam);
  if (message == WM_INITDIALOG) FillManyRows(dialog);
  return result;
}

}  // namespace

class ExportPagesTest : public SamplePageTest {
  Q_OBJECT

 private slots:
  // At least a fingertip high, and higher as the layout's font grows.
  void listRowsAreTouchSized_data() {
    QTest::addColumn<int>("templateId");
    QTest::addColumn<int>("list");
    QTest::addColumn<QSize>("size");
    for (QSize size : {QSize(240, 320), QSize(360, 480), QSize(720, 1440)}) {
      QTest::addRow("Export-%dx%d", size.width(), size.height()) << IDD_EXPORT << kTracks << size;
      QTest::addRow("SaveLocation-%dx%d", size.width(), size.height())
          << IDD_SAVE_LOCATION << kFolders << size;
    }
  }
  void listRowsAreTouchSized() {
    QFETCH(int, templateId);
    QFETCH(int, list);
    QFETCH(QSize, size);
    harness_->Run(templateId, SampleProcedure, [&](DialogPage* page) {
      harness_->view.window()->resize(size);
      QTRY_COMPARE(page->size(), size);
      ListBoxWidget* widget = ListOf(page, list);
      const int row = widget->visualRect(widget->model()->index(0, 0)).height();
      QVERIFY2(row >= 40, qPrintable(QString::number(row)));
      QVERIFY2(row >= widget->font().pixelSize() * 2,
               qPrintable(
                   QStringLiteral("%1 px rows at %2 px").arg(row).arg(widget->font().pixelSize())));
      // Whole rows only, within the frame that the focus widens.
      QVERIFY2(
          widget->viewport()->height() % row <= 2,
          qPrintable(
              QStringLiteral("%1 px for %2 px rows").arg(widget->viewport()->height()).arg(row)));
    });
  }

  void tapsAndSpaceToggleTrackRows() {
    harness_->Run(IDD_EXPORT, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      QVERIFY(QTest::qWaitForWindowActive(window));
      ListBoxWidget* list = ListOf(page, kTracks);
      int changes = 0;
      for (const ToggleStep& step : kToggles) {
        if (step.row >= 0) {
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, step.row));
        } else {
          QTest::keyClick(list, step.key);
        }
        const bool toggles = step.row >= 0 || step.key == Qt::Key_Space;
        if (toggles) ++changes;
        QTRY_COMPARE(DrawnSelected(page, kTracks), step.selected);
        QVERIFY2(SelectedRows(page, kTracks) == step.selected, step.what);
        QVERIFY2(Received().commands == Commands(changes, {kTracks, LBN_SELCHANGE}), step.what);
        QCOMPARE(window->focusWidget(), list);
      }
    });
  }

  void listKeys_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kKeyRuns)); ++i) {
      QTest::newRow(kKeyRuns[i].name) << i;
    }
  }
  void listKeys() {
    QFETCH(int, row);
    const KeyRun& c = kKeyRuns[row];
    harness_->Run(c.templateId, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      QVERIFY(QTest::qWaitForWindowActive(window));
      for (int i = 0; i < c.tabs; ++i) QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
      QCOMPARE(window->focusWidget(), ControlOf(page, c.list));
      for (Qt::Key key : c.keys) QTest::keyClick(window->focusWidget(), key);
      QTRY_COMPARE(Received().commands.size(), c.commands.size());
      QCOMPARE(Received().commands, c.commands);
      const WindowState list = *ReadControl(page->dialog(), c.list);
      if (c.current >= 0) {
        QCOMPARE(list.currentSelection, c.current);
        QTRY_VERIFY(ListOf(page, c.list)->IsRowSelected(c.current));
      }
    });
  }

  void tabFollowsTheTemplateOrder_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("backwards");
    for (int i = 0; i < static_cast<int>(std::size(kTabOrders)); ++i) {
      QTest::addRow("%s-Tab", kTabOrders[i].name) << i << false;
      QTest::addRow("%s-Backtab", kTabOrders[i].name) << i << true;
    }
  }
  void tabFollowsTheTemplateOrder() {
    QFETCH(int, row);
    QFETCH(bool, backwards);
    const TabCase& c = kTabOrders[row];
    std::vector<int> order = c.order;
    if (backwards) std::reverse(order.begin(), order.end());
    harness_->Run(c.templateId, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      QVERIFY(QTest::qWaitForWindowActive(window));
      QCOMPARE(window->focusWidget(), ControlOf(page, order.front()));
      for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(window->focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        QCOMPARE(window->focusWidget()->property("controlId").toInt(), order[i]);
      }
      QVERIFY(Received().commands.empty());
    });
  }

  // A big log's export page: its hundred thousand rows are taken in at once, and Select All,
  // a tap and a refill after a removal come back at once too. The times are printed.
  void aHundredThousandTracks() {
    ManyRows();
    QElapsedTimer clock;
    clock.start();
    harness_->Run(IDD_EXPORT, ManyTracks, [&](DialogPage* page) {
      const qint64 opened = clock.elapsed();
      ListBoxWidget* list = ListOf(page, kTracks);
      QCOMPARE(list->count(), kManyRows);
      QCOMPARE(list->model()->index(kManyRows - 1, 0).data().toString(),
               QString::fromStdU16String(ManyRows().back()));
      QVERIFY(harness_->view.window()->grab().save(
          ScreenshotPath(QStringLiteral("export-many-tracks"))));
      qInfo("%d rows: the model filled in %lld ms, the page open in %lld ms, drawn in %lld ms",
            kManyRows, fillMs, opened, clock.elapsed());

      clock.restart();
      SendDlgItemMessageW(page->dialog(), kTracks, LB_SETSEL, 1, -1);  // as "Select All" does
      QTRY_VERIFY(list->IsRowSelected(0) && list->IsRowSelected(kManyRows - 1));
      qInfo("Select All shown in %lld ms", clock.elapsed());

      clock.restart();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, 0));
      QTRY_VERIFY(!list->IsRowSelected(0));
      QVERIFY(list->IsRowSelected(1));
      qInfo("a tap shown in %lld ms", clock.elapsed());

      clock.restart();
      FillManyRows(page->dialog());
      QTRY_VERIFY(!list->IsRowSelected(1));
      QCOMPARE(list->count(), kManyRows);
      qInfo("refilled in %lld ms, shown in %lld ms", fillMs, clock.elapsed());
    });
  }
};

LODRIN_GUI_TEST_MAIN(ExportPagesTest)
#include "export_pages_test.moc"

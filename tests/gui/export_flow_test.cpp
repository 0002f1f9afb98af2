// The export workflow in the real program: the main dialog's menu, the export dialog, the
// save-location dialog and the message boxes in the Qt view, driven by real clicks. A test
// program of its own: the program's start-up registers its window class once per process.
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

#include "gui_test.h"
#include "platform/kernel.h"
#include "platform/qt/list_box_widget.h"
#include "resources/resource_ids.h"
#include "support/temp_dir.h"
#include "ui/startup.h"
#include "view_harness.h"

class ExportFlowTest : public GuiTest {
  Q_OBJECT

 private slots:
  // From the main dialog: Menu, "Export...", "Select All", "Export as ...", a name typed, OK:
  // the file lies in the home folder with the golden bytes; then "Remove" of one track.
  void exportAndRemoveFromTheMainDialog() {
    TempDir dir, home;
    const std::string golden = LODRIN_TEST_DATA "/export/golden/";
    WriteFile(dir.File("gps_data.txt"), ReadFile(golden + "three_tracks.log"));
    for (const char* folder : {"Documents", "Maps", "Walks"}) {
      QVERIFY(QDir().mkpath(QString::fromStdString(home.File(folder))));
    }
    const ProgramInFolder program(dir);
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.path()));
    ViewHarness harness;
    bool exported = false;
    harness.OnOpened(IDD_MAIN, [&](DialogPage* page) {
      ChooseFromMenu(page, IDM_EXPORT);
      QTRY_VERIFY_WITH_TIMEOUT(exported, kRunTimeoutMs);
      QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "Quit"
    });
    harness.OnOpened(IDD_EXPORT, [&](DialogPage* page) {
      TapRow(page, IDC_TRACKS, 0);
      TapRow(page, IDC_TRACKS, 2);
      auto* tracks = ControlOf<ListBoxWidget>(page, IDC_TRACKS);
      QTRY_VERIFY(tracks->IsRowSelected(0) && tracks->IsRowSelected(2));
      QVERIFY(harness.view.window()->grab().save(ScreenshotPath(QStringLiteral("export-dialog"))));
      QTest::mouseClick(ControlOf(page, IDC_SELECT_ALL), Qt::LeftButton);
      QTRY_VERIFY(tracks->IsRowSelected(1));
      AnswerBox(
          harness.view,
          QStringLiteral("Export completed!\n") + QString::fromStdString(home.File("walks.kml")),
          "message-box-ok");
      QTest::mouseClick(ControlOf(page, IDC_EXPORT_AS), Qt::LeftButton);
      QVERIFY(harness.view.window()->grab().save(ScreenshotPath(QStringLiteral("export-done"))));
      // One row only, then "Remove", confirmed.
      QTest::mouseClick(ControlOf(page, IDC_UNSELECT_ALL), Qt::LeftButton);
      TapRow(page, IDC_TRACKS, 1);
      QTRY_COMPARE(SendDlgItemMessageW(page->dialog(), IDC_TRACKS, LB_GETSELCOUNT, 0, 0), 1);
      AnswerBox(harness.view, QStringLiteral("Do you want to remove the selected tracks?"),
                "message-box-ok");
      QTest::mouseClick(ControlOf(page, IDC_REMOVE), Qt::LeftButton);
      QTRY_COMPARE(ControlOf<QListView>(page, IDC_TRACKS)->model()->rowCount(), 2);
      QTest::mouseClick(ControlOf(page, IDCANCEL), Qt::LeftButton);  // "Exit"
      exported = true;
    });
    harness.OnOpened(IDD_SAVE_LOCATION, [&](DialogPage* page) {
      QTRY_COMPARE(ControlOf<QLineEdit>(page, IDC_FOLDER)->text(),
                   QString::fromStdString(home.path() + "/"));
      // The offered name is selected, so that what the user types replaces it.
      auto* name = ControlOf<QLineEdit>(page, IDC_FILE_NAME);
      QTRY_COMPARE(name->text(), QStringLiteral("tracks.kml"));
      QTRY_COMPARE(name->selectedText(), QStringLiteral("tracks.kml"));
      QCOMPARE(harness.view.window()->focusWidget(), name);
      QTest::keyClicks(name, QStringLiteral("walks.kml"));
      QCOMPARE(name->text(), QStringLiteral("walks.kml"));
      // The folder field shows the folder and takes no typing.
      auto* folder = ControlOf<QLineEdit>(page, IDC_FOLDER);
      QVERIFY(folder->isReadOnly());
      QTest::keyClicks(folder, QStringLiteral("/tmp/"));
      QCOMPARE(folder->text(), QString::fromStdString(home.path() + "/"));
      QVERIFY(harness.view.window()->grab().save(
          ScreenshotPath(QStringLiteral("save-location-dialog"))));
      QTest::mouseClick(PartOf(page, "title-ok"), Qt::LeftButton);
    });
    const int code = LodrinMain(GetModuleHandleW(nullptr));
    qputenv("HOME", savedHome);
    QCOMPARE(code, 0);
    QCOMPARE(ReadFile(home.File("walks.kml")), ReadFile(golden + "all_tracks.kml"));
    const std::string log = ReadFile(golden + "three_tracks.log");
    QCOMPARE(ReadFile(dir.File("gps_data.txt")), log.substr(0, log.find("05/03/2009 16.30.00")) +
                                                     log.substr(log.find("06/03/2009 09.00.00")));
  }
};

LODRIN_GUI_TEST_MAIN(ExportFlowTest)
#include "export_flow_test.moc"

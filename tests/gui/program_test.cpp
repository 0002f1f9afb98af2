// The program end to end: the real start-up and main dialog in the Qt view with the simulated
// receiver, driven by real clicks; and two real copies of the program, the second of which
// raises the first and ends.
#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QtTest>

#include <cstdlib>

#include "gui_test.h"
#include "platform/kernel.h"
#include "resources/resource_ids.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_program_state.h"
#include "ui/main_dialog.h"
#include "ui/startup.h"
#include "view_harness.h"

namespace {

int PictureOf(DialogPage* page, int id) {
  return ControlOf(page, id)->property("resourceId").toInt();
}

// The read-out filled, the compass and the radar turned, the distance shown, and the status
// seen blinking.
bool RunShown(DialogPage* page, const QSet<QString>& statuses) {
  return !TextOf(page, IDC_LATITUDE).isEmpty() && !TextOf(page, IDC_LONGITUDE).isEmpty() &&
         !TextOf(page, IDC_ALTITUDE).isEmpty() && !TextOf(page, IDC_SPEED).isEmpty() &&
         !TextOf(page, IDC_DISTANCE).isEmpty() &&
         PictureOf(page, IDC_COMPASS) != IDB_COMPASS_NONE &&
         PictureOf(page, IDC_RADAR) != IDB_RADAR_NONE &&
         statuses.contains(QStringLiteral("GPS on...+")) &&
         statuses.contains(QStringLiteral("GPS on...-"));
}

}  // namespace

class ProgramTest : public GuiTest {
  Q_OBJECT

 private slots:
  void aLoggedRunWithTheSimulatedReceiver() {
    TempDir dir;
    // The new log is private whatever the umask lets through.
    const mode_t oldMask = umask(022);
    const ProgramInFolder program(dir);
    const ScopedEnv receiver("LODRIN_GPS", "sim");
    ViewHarness harness;
    QSet<QString> statuses;
    QObject::connect(&harness.view, &QtDialogView::widgetUpdated, [&](QWidget* w) {
      if (w->objectName() == QStringLiteral("control-%1").arg(IDC_STATUS)) {
        statuses << qobject_cast<QLabel*>(w)->text();
      }
    });
    harness.OnOpened(IDD_SET_COORDINATE, [&](DialogPage* page) {
      // A number too large for a double is refused, as any text that is no number.
      QTest::keyClicks(ControlOf(page, IDC_SET_LATITUDE), QStringLiteral("1e400"));
      QTest::keyClicks(ControlOf(page, IDC_SET_LONGITUDE), QStringLiteral("9.1915"));
      AnswerBox(harness.view, QStringLiteral("Latitude and/or Longitude format not valid!"),
                "message-box-ok");
      QTest::mouseClick(ControlOf(page, IDOK), Qt::LeftButton);
      QCOMPARE(TextOf(page, IDC_SET_LATITUDE), QStringLiteral("1e400"));
      for (int id : {IDC_SET_LATITUDE, IDC_SET_LONGITUDE}) {  // typed away, as a user would
        QTest::keyClick(ControlOf(page, id), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(ControlOf(page, id), Qt::Key_Backspace);
      }
      QTest::keyClicks(ControlOf(page, IDC_SET_LATITUDE), QStringLiteral("45.4660"));
      QTest::keyClicks(ControlOf(page, IDC_SET_LONGITUDE), QStringLiteral("9.1915"));
      QTest::mouseClick(ControlOf(page, IDOK), Qt::LeftButton);
    });
    harness.OnOpened(IDD_MAIN, [&](DialogPage* page) {
      QTest::mouseClick(ControlOf(page, IDC_TYPE_TARGET), Qt::LeftButton);  // the target, typed
      QTRY_COMPARE(TextOf(page, IDC_TARGET), QStringLiteral("45.466000 9.191500"));
      QTest::mouseClick(ControlOf(page, IDC_LOG), Qt::LeftButton);  // "Log"
      QTRY_VERIFY(ControlOf<QCheckBox>(page, IDC_LOG)->isChecked());
      QTest::mouseClick(ControlOf(page, IDC_START), Qt::LeftButton);  // "Start"
      QTRY_VERIFY_WITH_TIMEOUT(RunShown(page, statuses), kRunTimeoutMs);
      QVERIFY(!ControlOf(page, IDC_LOG)->isEnabled() &&
              !ControlOf(page, IDC_INTERVAL)->isEnabled());
      QVERIFY(harness.view.window()->grab().save(
          ScreenshotPath(QStringLiteral("main-dialog-running"))));
      QTest::mouseClick(ControlOf(page, IDC_STOP), Qt::LeftButton);  // "Stop"
      QTRY_COMPARE(TextOf(page, IDC_STATUS), QStringLiteral("GPS off"));
      QTRY_VERIFY(ControlOf(page, IDC_START)->isEnabled() &&
                  !ControlOf(page, IDC_STOP)->isEnabled());
      QTRY_COMPARE(PictureOf(page, IDC_COMPASS), IDB_COMPASS_NONE);
      QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "Quit"
    });
    const int code = LodrinMain(GetModuleHandleW(nullptr));
    umask(oldMask);
    QCOMPARE(code, 0);
    struct stat st {};
    QCOMPARE(stat(dir.File("gps_data.txt").c_str(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0600u);
    const QStringList lines = LogLines(dir.File("gps_data.txt"));
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines.filter(QStringLiteral("Start of Log")).size(), 1);
    QVERIFY(lines.first().endsWith(QStringLiteral("Start of Log")));
    // Each fix: date, time, latitude and longitude with a full stop, whole metres.
    const QRegularExpression fix(
        QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d\.\d\d\.\d\d 45\.\d{6} 9\.\d{6} \d+$)"));
    for (const QString& line : lines.mid(1)) QVERIFY2(fix.match(line).hasMatch(), qPrintable(line));
  }

  // Log ticked and "3 sec" chosen come back when the main dialog opens again (start-up
  // registers its class once per process: the main dialog itself, twice); Quit during a
  // logging run asks, and No keeps it logging; a run without Log says so.
  void settingsComeBackAndQuitAsksWhileLogging() {
    TempDir dir;  // the settings go into the test function's own configuration folder
    setenv("LODRIN_GPS", "sim", 1);
    const auto launch = [&] {
      TestProgramState state;
      std::snprintf(state.logPath, sizeof state.logPath, "%s", dir.File("gps_data.txt").c_str());
      const HINSTANCE module = GetModuleHandleW(nullptr);
      const auto* main = static_cast<const DLGTEMPLATE*>(
          LoadResource(module, FindResourceW(module, MAKEINTRESOURCEW(IDD_MAIN), RT_DIALOG)));
      return DialogBoxIndirectParamW(module, main, nullptr, MainDialogProc, state.param());
    };
    {
      ViewHarness harness;
      harness.OnOpened(IDD_MAIN, [&](DialogPage* page) {
        QCOMPARE(ControlOf<QCheckBox>(page, IDC_LOG)->isChecked(), false);  // the first launch
        QTest::mouseClick(ControlOf(page, IDC_LOG), Qt::LeftButton);
        auto* interval = ControlOf<QComboBox>(page, IDC_INTERVAL);
        interval->setCurrentIndex(2);
        emit interval->activated(2);  // "3 sec", as a tap on the row gives
        QTest::mouseClick(ControlOf(page, IDC_START), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(TextOf(page, IDC_RUN_FIGURES).contains(QStringLiteral(" fixes ")),
                                 kRunTimeoutMs);
        AnswerBox(harness.view, QStringLiteral("Logging is on. Stop logging and quit?"),
                  "message-box-no");
        QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "Quit"
        QVERIFY(ControlOf(page, IDC_STOP)->isEnabled());
        const qsizetype logged = LogLines(dir.File("gps_data.txt")).size();
        QTRY_VERIFY_WITH_TIMEOUT(LogLines(dir.File("gps_data.txt")).size() > logged, kRunTimeoutMs);
        AnswerBox(harness.view, QStringLiteral("Logging is on. Stop logging and quit?"),
                  "message-box-yes");
        QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);
      });
      QCOMPARE(launch(), 0);
    }
    const std::string log = ReadFile(dir.File("gps_data.txt"));
    QVERIFY2(!log.empty() && log.back() == '\n', log.c_str());
    {
      ViewHarness harness;
      harness.OnOpened(IDD_MAIN, [&](DialogPage* page) {
        QVERIFY(ControlOf<QCheckBox>(page, IDC_LOG)->isChecked());
        QCOMPARE(ControlOf<QComboBox>(page, IDC_INTERVAL)->currentText(), QStringLiteral("3 sec"));
        QTest::mouseClick(ControlOf(page, IDC_LOG), Qt::LeftButton);  // a run without Log
        QTest::mouseClick(ControlOf(page, IDC_START), Qt::LeftButton);
        QTRY_COMPARE(TextOf(page, IDC_RUN_FIGURES), QStringLiteral("Not logging"));
        QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // no question
      });
      QCOMPARE(launch(), 0);
    }
    unsetenv("LODRIN_GPS");
  }

  void aSecondCopyRaisesTheFirstAndEnds() {
    TempDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path()));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("lodrin.view.info=true"));
    environment.insert(QStringLiteral("LODRIN_GPS"), QStringLiteral("sim"));
    // A process left running by a failed check is killed by its QProcess on the way out.
    QProcess first;
    QProcess second;
    first.setProcessChannelMode(QProcess::MergedChannels);
    for (QProcess* copy : {&first, &second}) copy->setProcessEnvironment(environment);
    QByteArray firstOutput;
    first.start(QStringLiteral(LODRIN_EXECUTABLE), {});
    const QByteArray mainOpened = "page dialog-" + QByteArray::number(IDD_MAIN) + " opened";
    QVERIFY(WaitForOutput(first, firstOutput, mainOpened.constData()));

    second.start(QStringLiteral(LODRIN_EXECUTABLE), {});
    QVERIFY(second.waitForFinished(kRunTimeoutMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QByteArray secondOutput = second.readAllStandardError();
    QVERIFY2(!secondOutput.contains("page dialog"), "the second copy showed a dialog");
    // It tells the terminal that started it where the window went.
    QVERIFY2(secondOutput.contains("Lodrin is already running; its window was raised\n"),
             secondOutput.constData());
    QVERIFY(WaitForOutput(first, firstOutput, "raise requested by another copy"));

    // A termination request closes the first as Quit would.
    first.terminate();
    QVERIFY(first.waitForFinished(kRunTimeoutMs));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(!QFile::exists(QString::fromStdString(runtime.File("LodrinClass.socket"))));
  }
};

LODRIN_GUI_TEST_MAIN(ProgramTest)
#include "program_test.moc"

// The program end to end: the real start-up and main dialog in the Qt view with the simulated
// receiver, driven by real clicks; and two real copies of the program, the second of which
// raises the first and ends.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <cstdlib>

#include "gui_test_main.h"
#include "platform/kernel.h"
#include "support/temp_dir.h"
#include "ui/startup.h"
#include "view_harness.h"

namespace {

constexpr int kCompassRose = 8003;
constexpr int kEmptyRadar = 8012;
constexpr int kRunTimeoutMs = 30000;

QString TextOf(DialogPage* page, int id) {
  QWidget* w = ControlOf(page, id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  return qobject_cast<QLabel*>(w)->text();
}

int PictureOf(DialogPage* page, int id) {
  return ControlOf(page, id)->property("resourceId").toInt();
}

// The read-out filled, the compass and the radar turned, the distance shown, and the status
// seen blinking.
bool RunShown(DialogPage* page, const QSet<QString>& statuses) {
  return !TextOf(page, 4001).isEmpty() && !TextOf(page, 4003).isEmpty() &&
         !TextOf(page, 4006).isEmpty() && !TextOf(page, 4014).isEmpty() &&
         !TextOf(page, 4026).isEmpty() && PictureOf(page, 4028) != kCompassRose &&
         PictureOf(page, 4018) != kEmptyRadar && statuses.contains(QStringLiteral("GPS on...+")) &&
         statuses.contains(QStringLiteral("GPS on...-"));
}

QStringList LogLines(const std::string& path) {
  return QString::fromStdString(ReadFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads the process's output until it holds the text, or the time is up.
bool WaitForOutput(QProcess& process, QByteArray& output, const char* text) {
  QDeadlineTimer deadline(kRunTimeoutMs);
  while (!output.contains(text)) {
    const bool more = process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    output += process.readAll();
    if (!more) return output.contains(text);
  }
  return true;
}

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void aFontIsInstalled() { LODRIN_VERIFY_FONTS(); }

  void aLoggedRunWithTheSimulatedReceiver() {
    TempDir dir;
    SetModuleFileNameOverride(QString::fromStdString(dir.File("lodrin")).toStdU16String());
    setenv("LODRIN_GPS", "sim", 1);
    ViewHarness harness;
    QSet<QString> statuses;
    QObject::connect(&harness.view, &QtDialogView::widgetUpdated, [&](QWidget* w) {
      if (w->objectName() == QStringLiteral("control-4009")) {
        statuses << qobject_cast<QLabel*>(w)->text();
      }
    });
    harness.OnOpened(1003, [](DialogPage* page) {
      QTest::keyClicks(ControlOf(page, 4002), QStringLiteral("45.4660"));
      QTest::keyClicks(ControlOf(page, 4005), QStringLiteral("9.1915"));
      QTest::mouseClick(ControlOf(page, IDOK), Qt::LeftButton);
    });
    harness.OnOpened(1001, [&](DialogPage* page) {
      QTest::mouseClick(ControlOf(page, 4029), Qt::LeftButton);  // the target, typed
      QTRY_COMPARE(TextOf(page, 4024), QStringLiteral("45.466000 9.191500"));
      QTest::mouseClick(ControlOf(page, 4016), Qt::LeftButton);  // "Log"
      QTRY_VERIFY(ControlOf<QCheckBox>(page, 4016)->isChecked());
      QTest::mouseClick(ControlOf(page, 4007), Qt::LeftButton);  // "Start"
      QTRY_VERIFY_WITH_TIMEOUT(RunShown(page, statuses), kRunTimeoutMs);
      QVERIFY(!ControlOf(page, 4016)->isEnabled() && !ControlOf(page, 4017)->isEnabled());
      QVERIFY(harness.view.window()->grab().save(
          ScreenshotPath(QStringLiteral("main-dialog-running"))));
      QTest::mouseClick(ControlOf(page, 4008), Qt::LeftButton);  // "Stop"
      QTRY_COMPARE(TextOf(page, 4009), QStringLiteral("GPS off"));
      QTRY_VERIFY(ControlOf(page, 4007)->isEnabled() && !ControlOf(page, 4008)->isEnabled());
      QTRY_COMPARE(PictureOf(page, 4028), kCompassRose);
      QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "Quit"
    });
    const int code = LodrinMain(GetModuleHandleW(nullptr));
    SetModuleFileNameOverride(std::nullopt);
    unsetenv("LODRIN_GPS");
    QCOMPARE(code, 0);
    const QStringList lines = LogLines(dir.File("gps_data.txt"));
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines.filter(QStringLiteral("Start of Log")).size(), 1);
    QVERIFY(lines.first().endsWith(QStringLiteral("Start of Log")));
    // Each fix: date, time, latitude and longitude with a full stop, whole metres.
    const QRegularExpression fix(
        QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d\.\d\d\.\d\d 45\.\d{6} 9\.\d{6} \d+$)"));
    for (const QString& line : lines.mid(1)) QVERIFY2(fix.match(line).hasMatch(), qPrintable(line));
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
    for (QProcess* copy : {&first, &second}) {
      copy->setProcessEnvironment(environment);
      copy->setProcessChannelMode(QProcess::MergedChannels);
    }
    QByteArray firstOutput;
    first.start(QStringLiteral(LODRIN_EXECUTABLE), {});
    QVERIFY(WaitForOutput(first, firstOutput, "page dialog-1001 opened"));

    second.start(QStringLiteral(LODRIN_EXECUTABLE), {});
    QVERIFY(second.waitForFinished(kRunTimeoutMs));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(!second.readAll().contains("page dialog"), "the second copy showed a dialog");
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

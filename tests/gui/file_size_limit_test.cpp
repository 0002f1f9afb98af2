// The real program under a file-size limit, in a process of its own (start-up runs once per
// process).
#include <sys/resource.h>
#include <sys/stat.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <cstdlib>

#include "gui_test.h"
#include "platform/kernel.h"
#include "resources/resource_ids.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "ui/startup.h"
#include "view_harness.h"

class FileSizeLimitTest : public GuiTest {
  Q_OBJECT

 private slots:
  // A file-size limit is a full disk: the program does not die of SIGXFSZ (this process would),
  // the user is told once, the log keeps whole lines and its mode, and logging goes on once
  // writes succeed again.
  void aFileSizeLimitIsToldOnceAndLoggingGoesOn() {
    TempDir dir;
    const std::string log = dir.File("gps_data.txt");
    const std::string old = "05/03/2009 10.00.00 Start of Log\n05/03/2009 10.00.01 1.0 2.0 3\n";
    WriteFile(log, old);
    QCOMPARE(chmod(log.c_str(), 0640), 0);
    const ProgramInFolder program(dir);
    const ScopedEnv receiver("LODRIN_GPS", "sim");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    ViewHarness harness;
    QStringList warnings;
    QObject::connect(&harness.view, &QtDialogView::messageBoxOpening, [&](QWidget* box) {
      QString text;
      for (QLabel* label : box->findChildren<QLabel*>()) text += label->text() + QLatin1Char('|');
      warnings << text;
      QTimer::singleShot(0, box, [box] {
        if (box->isVisible()) qobject_cast<MessageBoxOverlay*>(box->parentWidget())->Cancel();
      });
    });
    harness.OnOpened(IDD_MAIN, [&](DialogPage* page) {
      // Room for the start line and part of the first fix.
      rlimit limited = saved;
      limited.rlim_cur = old.size() + 40;
      QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
      QTest::mouseClick(ControlOf(page, IDC_LOG), Qt::LeftButton);
      QTRY_VERIFY(ControlOf<QCheckBox>(page, IDC_LOG)->isChecked());
      QTest::mouseClick(ControlOf(page, IDC_START), Qt::LeftButton);
      QTRY_VERIFY_WITH_TIMEOUT(!warnings.isEmpty(), kRunTimeoutMs);
      setrlimit(RLIMIT_FSIZE, &saved);
      QTRY_VERIFY_WITH_TIMEOUT(LogLines(log).size() >= 5, kRunTimeoutMs);
      QTest::mouseClick(ControlOf(page, IDC_STOP), Qt::LeftButton);
      QTRY_COMPARE(TextOf(page, IDC_STATUS), QStringLiteral("GPS off"));
      QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "Quit"
    });
    const int code = LodrinMain(GetModuleHandleW(nullptr));
    setrlimit(RLIMIT_FSIZE, &saved);
    QCOMPARE(code, 0);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(QStringLiteral("File too large")), qPrintable(warnings[0]));
    const std::string bytes = ReadFile(log);
    QVERIFY(bytes.rfind(old, 0) == 0);
    QVERIFY(bytes.back() == '\n');
    const QStringList lines = LogLines(log);
    QCOMPARE(lines.filter(QStringLiteral("Start of Log")).size(), 2);
    const QRegularExpression fix(
        QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d\.\d\d\.\d\d 45\.\d{6} 9\.\d{6} \d+$)"));
    for (const QString& line : lines.mid(3)) QVERIFY2(fix.match(line).hasMatch(), qPrintable(line));
    struct stat st {};
    QCOMPARE(stat(log.c_str(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0640u);
  }
};

LODRIN_GUI_TEST_MAIN(FileSizeLimitTest)
#include "file_size_limit_test.moc"

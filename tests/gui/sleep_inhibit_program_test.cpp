// The real program's logging run (lodrin_logging_run: Log ticked and Start pressed by real
// clicks) against stand-ins for the portal and logind on buses of the test's own: the
// inhibitor is taken at the run's start and let go when a termination request ends the
// program as Quit does; a kill lets go of logind's by itself; without either service the run
// goes on and the view's log category says so.
#include <signal.h>

#include <QProcess>
#include <QtTest>
#include <memory>

#include "gui_test.h"
#include "support/inhibit_stand_ins.h"
#include "support/private_bus.h"
#include "support/temp_dir.h"

namespace {

enum class Service { Portal, Logind };

// The program with its log in a folder of its own, its buses the test's.
class LoggingRun {
 public:
  LoggingRun(const PrivateBus& session, const PrivateBus& system) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime_.path()));
    environment.insert(QStringLiteral("LODRIN_GPS"), QStringLiteral("sim"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QString::fromStdString(session.address()));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QString::fromStdString(system.address()));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(LODRIN_LOGGING_RUN), {QString::fromStdString(folder_.path())});
  }

  // Reads the output until it holds the text, or the time is up.
  bool WaitForOutput(const char* text) { return ::WaitForOutput(process_, output_, text); }
  const QByteArray& output() const { return output_; }
  QProcess& process() { return process_; }

 private:
  TempDir folder_, runtime_;
  QProcess process_;  // last, so that a run left by a failed check is killed first
  QByteArray output_;
};

}  // namespace

class SleepInhibitProgramTest : public GuiTest {
  Q_OBJECT

 private slots:
  void terminationReleasesIt_data() {
    QTest::addColumn<Service>("service");
    QTest::newRow("portal") << Service::Portal;
    QTest::newRow("logind") << Service::Logind;
  }
  void terminationReleasesIt() {
    QFETCH(Service, service);
    PrivateBus session, system;
    std::unique_ptr<PortalStandIn> portal;
    std::unique_ptr<LogindStandIn> logind;
    if (service == Service::Portal) {
      portal = std::make_unique<PortalStandIn>(session.address());
    } else {
      logind = std::make_unique<LogindStandIn>(system.address());
    }
    LoggingRun run(session, system);
    QVERIFY(run.WaitForOutput("logging"));
    if (portal) {
      QVERIFY(portal->WaitForCalls(1));
      QCOMPARE(portal->Calls()[0].reason, std::string("Logging a GPS track"));
      QVERIFY(portal->Closed().empty());
    } else {
      QVERIFY(logind->WaitForCalls(1));
      QVERIFY(logind->Held(0));
    }

    run.process().terminate();
    QVERIFY(run.process().waitForFinished(kRunTimeoutMs));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    if (portal) {
      // A termination while the Inhibit call is still under way cuts the call short and
      // leaves no handle to close: the program's leaving the bus ends it then, as the portal
      // ends a departed caller's requests.
      QVERIFY(portal->WaitForEnded(0));
    } else {
      QVERIFY(logind->WaitForRelease(0));
    }
  }

  void aKillReleasesLogindsByItself() {
    PrivateBus session, system;
    LogindStandIn logind(system.address());
    LoggingRun run(session, system);
    QVERIFY(run.WaitForOutput("logging"));
    QVERIFY(logind.WaitForCalls(1));
    QVERIFY(logind.Held(0));
    run.process().kill();
    QVERIFY(run.process().waitForFinished(kRunTimeoutMs));
    QVERIFY(logind.WaitForRelease(0));
  }

  void withoutEitherServiceTheViewSaysSo() {
    PrivateBus session, system;
    LoggingRun run(session, system);
    QVERIFY(run.WaitForOutput("logging"));
    QVERIFY2(run.WaitForOutput("lodrin.view: no inhibitor against sleep"),
             run.output().constData());
    run.process().terminate();
    QVERIFY(run.process().waitForFinished(kRunTimeoutMs));
    QCOMPARE(run.process().exitCode(), 0);
  }
};

LODRIN_GUI_TEST_MAIN(SleepInhibitProgramTest)
#include "sleep_inhibit_program_test.moc"

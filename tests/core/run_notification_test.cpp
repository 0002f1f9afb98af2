// A logging run shows one notification from its start to its end, whichever way it ends,
// replaced under the same id at most once a minute of the (virtual) clock and at each change
// between fix and no fix; its "Stop logging" stops the run as Stop does; a run without
// logging shows none; without a service the run goes on and says so once. The main dialog
// runs headless, the service is a stand-in on a session bus of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/main_dialog_fixture.h"
#include "support/notification_stand_in.h"
#include "support/private_bus.h"
#include "support/recorded_diagnostics.h"
#include "support/scoped_env.h"

namespace {

class RunNotificationTest : public RecordedDiagnosticsFixture {
 protected:
  static void TickLog(HWND d) {
    if (SendDlgItemMessageW(d, IDC_LOG, BM_GETCHECK, 0, 0) != BST_CHECKED) ClickButton(d, IDC_LOG);
  }

  // Until the posted messages have given the dialog back its Start (bounded, so that a
  // failing test cannot hang): the UI thread's loop, headless.
  static bool DispatchUntilStopped(HWND d) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit) {
      DispatchPostedMessages();
      if (Enabled(d, IDC_START)) return true;
      std::this_thread::yield();
    }
    return false;
  }

  PrivateBus session;
  ScopedEnv sessionAddress{"DBUS_SESSION_BUS_ADDRESS", session.address()};
};

}  // namespace

TEST_F(RunNotificationTest, OneNotificationPerRunReplacedAtMostOnceAMinute) {
  NotificationStandIn service(session.address());
  // A no-fix poll, then three minutes of fixes at one a second.
  constexpr int kPolls = 182;
  script->PushNoFix();
  for (int i = 1; i < kPolls; ++i) script->PushFix(45.5 + i * 0.0001, 9.25, 100.0f);
  script->PushNoFix();
  WithMainDialog([&](HWND d) {
    TickLog(d);
    Run(d, kPolls + 1);
  });
  ASSERT_TRUE(service.WaitForClosed(1));
  const std::vector<NotificationStandIn::Notified> notifies = service.Notifies();
  ASSERT_GE(notifies.size(), 1u);
  // The start; the first fix; then one a minute for three minutes at most; and the last
  // poll's loss of the fix.
  EXPECT_LE(notifies.size(), 6u);
  EXPECT_EQ(notifies[0].replaces, 0u);
  for (const NotificationStandIn::Notified& n : notifies) {
    EXPECT_EQ(n.app, "Lodrin");
    EXPECT_EQ(n.summary, "Logging a track");
    EXPECT_EQ(n.actions, (std::vector<std::string>{"stop", "Stop logging"}));
    EXPECT_EQ(n.expires, 0) << "shown for as long as the run lasts";
    EXPECT_EQ(n.id, notifies[0].id) << "replaced, never a second one";
  }
  for (std::size_t i = 1; i < notifies.size(); ++i) EXPECT_EQ(notifies[i].replaces, notifies[0].id);
  EXPECT_EQ(service.Closed(), std::vector<std::uint32_t>{notifies[0].id});
}

TEST_F(RunNotificationTest, EachChangeOfFixIsShown) {
  NotificationStandIn service(session.address());
  script->PushFix(45.5, 9.25, 100.0f);
  script->PushFix(45.5001, 9.25, 100.0f);
  script->PushNoFix();
  // Each poll waits until the change the cycle before made has reached the service.
  std::size_t expected = 1;
  WithMainDialog([&](HWND d) {
    TickLog(d);
    script->OnPoll([&](int poll) {
      if (poll == 1 || poll == 3) ++expected;  // after the first fix, and after the loss
      EXPECT_TRUE(service.WaitForNotifies(expected)) << "poll " << poll;
      // Held there: a minute of the virtual clock would pass before Stop otherwise.
      if (poll == 3) WaitForStopRequest();
    });
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(script->WaitForPolls(3));
    ASSERT_TRUE(service.WaitForNotifies(3));
    ClickButton(d, IDC_STOP);
    script->OnPoll({});
  });
  const std::vector<NotificationStandIn::Notified> notifies = service.Notifies();
  ASSERT_EQ(notifies.size(), 3u);
  EXPECT_EQ(notifies[0].body, "No fix yet");
  EXPECT_EQ(notifies[1].body, "0.000 Km in 0:00:00");
  EXPECT_NE(notifies[2].body.find(", no fix now"), std::string::npos) << notifies[2].body;
}

TEST_F(RunNotificationTest, StopLoggingStopsTheRunAsStopDoes) {
  NotificationStandIn service(session.address());
  service.InvokeAfterNotify(1, "stop");
  script->WhenEmpty({ERROR_SUCCESS, ScriptedReceiver::Record(45.5, 9.25, 100.0f)});
  WithMainDialog([&](HWND d) {
    TickLog(d);
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(DispatchUntilStopped(d)) << "the action did not stop the run";
    EXPECT_FALSE(Enabled(d, IDC_STOP));
    EXPECT_FALSE(state.workerThread.joinable());
    EXPECT_EQ(Text(d, IDC_STATUS), u"GPS off");
  });
  ASSERT_TRUE(service.WaitForClosed(1));
  EXPECT_EQ(service.Closed()[0], service.Notifies()[0].id);
  // Whole lines only: a start line, then fixes.
  const std::string log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n');
}

TEST_F(RunNotificationTest, ClosedAtEveryEndOfTheRun) {
  NotificationStandIn service(session.address());
  script->WhenEmpty({ERROR_SUCCESS, ScriptedReceiver::Record(45.5, 9.25, 100.0f)});
  std::size_t run = 0;
  for (WayOut way : {WayOut::Stop, WayOut::Quit, WayOut::Ok, WayOut::CloseRequest}) {
    SCOPED_TRACE(static_cast<int>(way));
    const std::size_t before = service.Notifies().size();
    WithMainDialog([&](HWND d) {
      TickLog(d);
      ASSERT_TRUE(ClickButton(d, IDC_START));
      ASSERT_TRUE(service.WaitForNotifies(before + 1));
      EndRunBy(d, way);
    });
    ASSERT_TRUE(service.WaitForClosed(run + 1))
        << service.Notifies().size() << " notified, " << service.Closed().size() << " closed";
    ++run;
  }
  // One notification per run, each closed.
  std::vector<std::uint32_t> ids;
  for (const NotificationStandIn::Notified& n : service.Notifies()) {
    if (n.replaces == 0) ids.push_back(n.id);
  }
  EXPECT_EQ(ids.size(), 4u);
  EXPECT_EQ(service.Closed(), ids);
}

TEST_F(RunNotificationTest, RunWithoutLoggingShowsNone) {
  NotificationStandIn service(session.address());
  script->PushFix(45.5, 9.25, 100.0f);
  WithMainDialog([&](HWND d) {
    Run(d, 2);
    EXPECT_EQ(Text(d, IDC_RUN_FIGURES), u"");
  });
  EXPECT_TRUE(service.Notifies().empty());
  EXPECT_TRUE(diagnostics.empty());
}

TEST_F(RunNotificationTest, WithoutAServiceTheRunLogsAndSaysSoOnce) {
  script->PushFix(45.5, 9.25, 100.0f);
  script->PushFix(45.5001, 9.25, 100.0f);
  WithMainDialog([&](HWND d) {
    TickLog(d);
    // The service's absence comes back as the answer to the first Notify, which a run of
    // three virtual seconds may end before.
    Run(d, 3, [] { EXPECT_TRUE(WaitForDiagnostic("no notification")); });
  });
  EXPECT_NE(Log().find("45.500100 9.250000 100\n"), std::string::npos) << Log();
  int lines = 0;
  for (const std::string& line : diagnostics) lines += line.find("no notification") == 0 ? 1 : 0;
  EXPECT_EQ(lines, 1);
}

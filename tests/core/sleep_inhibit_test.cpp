// A logging run holds off sleep from its start to its end, whichever way it ends; a run
// without logging asks for nothing; without either service the run logs as before and says
// so in one diagnostic line. The main dialog runs headless, the services are stand-ins on
// buses of the test's own.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/inhibit_stand_ins.h"
#include "support/main_dialog_fixture.h"
#include "support/private_bus.h"
#include "support/recorded_diagnostics.h"
#include "support/scoped_env.h"

namespace {

class SleepInhibitTest : public RecordedDiagnosticsFixture {
 protected:
  // A logging run of two polls, ended by Stop.
  void LoggingRun(const std::function<void()>& atLastPoll = {}) {
    script->PushFix(45.5, 9.25, 100.0f);
    script->PushNoFix();
    WithMainDialog([&](HWND d) {
      ClickButton(d, IDC_LOG);
      Run(d, 2, atLastPoll);
    });
  }

  PrivateBus session, system;
  ScopedEnv sessionAddress{"DBUS_SESSION_BUS_ADDRESS", session.address()};
  ScopedEnv systemAddress{"DBUS_SYSTEM_BUS_ADDRESS", system.address()};
};

// Starts a logging run, waits until the worker polls with the inhibitor taken, checks it is
// held, and ends the run that way; then checks it is released.
void EndLoggingRun(HWND d, WayOut way, ScriptedReceiver& script,
                   const std::function<bool()>& taken) {
  // The dialog brings back the tick of the run before.
  if (SendDlgItemMessageW(d, IDC_LOG, BM_GETCHECK, 0, 0) != BST_CHECKED) ClickButton(d, IDC_LOG);
  // Shared: a poll under way keeps the hook it took, past this function.
  auto polled = std::make_shared<Signal>();
  script.OnPoll([polled](int) { polled->Set(); });
  ASSERT_TRUE(ClickButton(d, IDC_START));
  ASSERT_TRUE(polled->Wait());
  EXPECT_TRUE(taken()) << "held while the run logs";
  EndRunBy(d, way);
}

const WayOut kWaysOut[] = {WayOut::Stop, WayOut::Quit, WayOut::CloseRequest};

}  // namespace

TEST_F(SleepInhibitTest, LogindsIsHeldWhileTheRunLogsAndLetGoAtItsEnd) {
  LogindStandIn logind(system.address());
  for (WayOut way : kWaysOut) {
    SCOPED_TRACE(static_cast<int>(way));
    const std::size_t run = logind.Calls().size();
    WithMainDialog([&](HWND d) {
      EndLoggingRun(d, way, *script,
                    [&] { return logind.Calls().size() == run + 1 && logind.Held(run); });
    });
    script->OnPoll({});
    // The worker closes its copy before StopTracking returns; the stand-in's own copy, in the
    // reply it sent, may outlive that by a moment on a busy machine.
    EXPECT_TRUE(logind.WaitForRelease(run));
  }
  EXPECT_EQ(logind.Calls().size(), std::size(kWaysOut));
}

TEST_F(SleepInhibitTest, PortalsIsPreferredAndClosedAtTheRunsEnd) {
  PortalStandIn portal(session.address());
  LogindStandIn logind(system.address());
  for (WayOut way : kWaysOut) {
    SCOPED_TRACE(static_cast<int>(way));
    const std::size_t run = portal.Calls().size();
    WithMainDialog([&](HWND d) {
      EndLoggingRun(d, way, *script, [&] {
        return portal.Calls().size() == run + 1 && portal.Closed().size() == run;
      });
    });
    script->OnPoll({});
    ASSERT_TRUE(portal.WaitForClosed(run + 1));
    EXPECT_EQ(portal.Closed()[run], portal.Calls()[run].request);
  }
  EXPECT_TRUE(logind.Calls().empty());
}

// The worker asks before its first poll: once a run has polled, a call would have been seen.
TEST_F(SleepInhibitTest, RunWithoutLoggingAsksForNothing) {
  PortalStandIn portal(session.address());
  LogindStandIn logind(system.address());
  WithMainDialog([&](HWND d) { Run(d, 2); });
  EXPECT_TRUE(portal.Calls().empty());
  EXPECT_TRUE(logind.Calls().empty());
  EXPECT_TRUE(diagnostics.empty());
}

// "Log" ticked, but the log cannot be opened: the run goes on without it, and does not log.
TEST_F(SleepInhibitTest, RunWhoseLogCannotBeOpenedAsksForNothing) {
  LogindStandIn logind(system.address());
  std::snprintf(state.logPath, sizeof state.logPath, "%s",
                dir.File("missing/gps_data.txt").c_str());
  SetMessageBoxResponder(
      [](HWND, const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  LoggingRun();
  EXPECT_TRUE(logind.Calls().empty());
}

TEST_F(SleepInhibitTest, WithoutEitherServiceTheRunLogsAndSaysSo) {
  // The notification service's absence is the answer to its first call, which a run of two
  // virtual seconds may end before.
  LoggingRun([] { EXPECT_TRUE(WaitForDiagnostic("no notification")); });
  EXPECT_EQ(Log(),
            "05/03/2009 14.07.09 Start of Log\n"
            "05/03/2009 14.07.09 45.500000 9.250000 100\n");
  // The inhibitor's line and the notification's (the session bus has no service for it),
  // in either order: the notification says so from a thread of its own.
  ASSERT_EQ(diagnostics.size(), 2u);
  std::vector<std::string> said = diagnostics;
  std::sort(said.begin(), said.end());
  EXPECT_NE(said[0].find("no inhibitor against sleep"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("logind"), std::string::npos) << said[0];
  EXPECT_NE(said[1].find("no notification"), std::string::npos) << said[1];
}

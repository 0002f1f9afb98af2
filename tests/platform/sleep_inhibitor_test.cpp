#include "platform/dbus/sleep_inhibitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "support/inhibit_stand_ins.h"
#include "support/private_bus.h"
#include "support/scoped_env.h"

namespace {

constexpr char kReason[] = "Logging a GPS track";

// A session bus and a system bus of the test's own, with the stand-ins a case asks for.
struct Buses {
  PrivateBus session, system;
  ScopedEnv sessionAddress{"DBUS_SESSION_BUS_ADDRESS", session.address()};
  ScopedEnv systemAddress{"DBUS_SYSTEM_BUS_ADDRESS", system.address()};
  std::unique_ptr<PortalStandIn> portal;
  std::unique_ptr<LogindStandIn> logind;

  Buses(std::optional<StandInAnswer> portalAnswer, std::optional<StandInAnswer> logindAnswer) {
    if (portalAnswer) portal = std::make_unique<PortalStandIn>(session.address(), *portalAnswer);
    if (logindAnswer) logind = std::make_unique<LogindStandIn>(system.address(), *logindAnswer);
  }
};

using Source = SleepInhibitor::Source;
constexpr auto Grant = StandInAnswer::Grant;
constexpr auto Refuse = StandInAnswer::Refuse;

struct Case {
  const char* name;
  std::optional<StandInAnswer> portal, logind;
  Source expected;
};

const Case kCases[] = {
    {"portal alone", Grant, std::nullopt, Source::Portal},
    {"portal preferred to logind", Grant, Grant, Source::Portal},
    {"logind without a portal", std::nullopt, Grant, Source::Logind},
    {"logind when the portal refuses", Refuse, Grant, Source::Logind},
    {"neither service", std::nullopt, std::nullopt, Source::None},
    {"both refuse", Refuse, Refuse, Source::None},
};

}  // namespace

TEST(SleepInhibitor, TakesThePortalsElseLogindsAndReleasesIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Buses buses(c.portal, c.logind);
    Event stop;
    std::string why;
    SleepInhibitor inhibitor = SleepInhibitor::Take(kReason, stop, &why);
    // An ASSERT leaves the whole test, so a wrong source in one case also keeps the later ones
    // from running.
    ASSERT_EQ(inhibitor.source(), c.expected) << why;

    if (buses.portal) {
      const auto calls = buses.portal->Calls();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].window, "");
      EXPECT_EQ(calls[0].flags, 4u) << "suspend only, so that the screen may go dark";
      EXPECT_EQ(calls[0].reason, kReason);
    }
    if (buses.logind) {
      const auto calls = buses.logind->Calls();
      // Logind is asked only after the portal has failed: with both granting it sees 0 calls, with
      // both refusing 1.
      ASSERT_EQ(calls.size(), c.expected == Source::Portal ? 0u : 1u);
      if (!calls.empty()) {
        EXPECT_EQ(calls[0].what, "sleep") << "never idle, which keeps the screen lit";
        EXPECT_EQ(calls[0].who, "Lodrin");
        EXPECT_EQ(calls[0].why, kReason);
        EXPECT_EQ(calls[0].mode, "block");
      }
    }
    // When nothing was taken, the reason has to name both services, not just the last one tried.
    if (c.expected == Source::None) {
      EXPECT_NE(why.find("desktop portal"), std::string::npos) << why;
      EXPECT_NE(why.find("logind"), std::string::npos) << why;
    }

    // Checked before Release, so that the waits below show that Release itself ended the hold.
    if (c.expected == Source::Logind) {
      EXPECT_TRUE(buses.logind->Held(0));
    } else if (c.expected == Source::Portal) {
      EXPECT_TRUE(buses.portal->Closed().empty());
    }
    inhibitor.Release();
    EXPECT_FALSE(inhibitor);
    if (c.expected == Source::Portal) {
      ASSERT_TRUE(buses.portal->WaitForClosed(1));
      // The request closed must be the very one made by the Take above; the ASSERT before it keeps
      // the index in range.
      EXPECT_EQ(buses.portal->Closed()[0], buses.portal->Calls()[0].request);
    }
    if (c.expected == Source::Logind) {
      EXPECT_TRUE(buses.logind->WaitForRelease(0));
    }
  }
}

// Replacing a held inhibitor lets go of the one it held.
TEST(SleepInhibitor, AssignmentReleasesTheOldOne) {
  Buses buses(std::nullopt, Grant);
  Event stop;
  std::string why;
  SleepInhibitor inhibitor = SleepInhibitor::Take(kReason, stop, &why);
  ASSERT_EQ(inhibitor.source(), Source::Logind) << why;
  SleepInhibitor moved = std::move(inhibitor);
  // The move hands the hold over: the source is empty at once, while logind still sees the lock
  // held.
  EXPECT_FALSE(inhibitor);
  EXPECT_TRUE(buses.logind->Held(0));
  moved = SleepInhibitor();
  EXPECT_TRUE(buses.logind->WaitForRelease(0));
}

// A stop while the portal keeps its answer ends the attempt at once: logind, which would
// answer, is not asked, as it would be once the call had timed out.
TEST(SleepInhibitor, StopCutsAHangingCallShort) {
  Buses buses(StandInAnswer::Never, Grant);
  Event stop;
  // Take blocks this thread, so the stop has to come from another. Waiting for the portal's call
  // first makes the stop land while the answer is pending, not before the attempt begins.
  std::thread stopper([&] {
    if (buses.portal->WaitForCalls(1)) stop.Set();
  });
  std::string why;
  const SleepInhibitor inhibitor = SleepInhibitor::Take(kReason, stop, &why);
  stopper.join();
  EXPECT_FALSE(inhibitor);
  EXPECT_EQ(why, "stopped");
  EXPECT_TRUE(buses.logind->Calls().empty());
}

// A portal that never answers is given up once the call's bound has passed.
TEST(SleepInhibitor, HangingPortalTimesOutToLogind) {
  Buses buses(StandInAnswer::Never, Grant);
  // Never set here, so only the time limit can end the portal's call.
  Event stop;
  std::string why;
  const SleepInhibitor inhibitor = SleepInhibitor::Take(kReason, stop, &why);
  EXPECT_EQ(inhibitor.source(), Source::Logind) << why;
}

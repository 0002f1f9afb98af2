// The driver against the real GeoClue daemon, fed an NMEA recording through its network NMEA
// source, on a private system bus: the polls see the recording's fixes, and not its poor one.
// The recording's positions are sent with the time of the test, as a live receiver sends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <thread>

#include "core/position_source.h"
#include "core/tracking_cycle.h"
#include "e2e/fix_sequence.h"
#include "e2e/geoclue_daemon.h"
#include "platform/gps/geoclue_receiver.h"
#include "support/nmea_text.h"
#include "support/private_bus.h"
#include "support/scoped_env.h"
#include "support/test_program_state.h"

namespace {

using std::chrono::seconds;

// The fixture's epochs, a GGA and its RMC each.
std::vector<std::vector<std::string>> Epochs(const std::string& name) {
  std::ifstream in(FixturePath(name));
  std::vector<std::vector<std::string>> epochs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("$GPGGA", 0) == 0) epochs.emplace_back();
    if (!epochs.empty()) epochs.back().push_back(line);
  }
  return epochs;
}

// An epoch as a receiver sends it now: stamped with the current second, a second after the
// one before (waiting for the clock if it has not got there yet), each line ended with CR LF.
// GeoClue takes a time later than its clock for yesterday's, so the recording's own times
// would be judged by the hour the test runs at. A day's last second is passed over: GeoClue
// could read it after midnight, and so for a time a day ahead.
std::string StampedNow(const std::vector<std::string>& epoch, std::time_t& previous) {
  using Clock = std::chrono::system_clock;
  std::time_t now = Clock::to_time_t(Clock::now());
  while (now <= previous || now % 86400 == 86399) {
    std::this_thread::sleep_until(Clock::from_time_t(std::max(previous, now) + 1));
    now = Clock::to_time_t(Clock::now());
  }
  previous = now;
  std::string lines;
  for (const std::string& sentence : epoch) lines += RestampedNmea(sentence, previous) + "\r\n";
  return lines;
}

class GeoclueDaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformHooks();
    const std::string whyNot = GeoclueDaemon::WhyNot();
    if (!whyNot.empty()) GTEST_SKIP() << "not run: " << whyNot;
  }
  void TearDown() override {
    state.Release();
    ResetPlatformHooks();
  }
  // The daemon on a private bus, and the connection open to it with its NMEA source read.
  void Connect() {
    bus = std::make_unique<PrivateBus>();
    address = std::make_unique<ScopedEnv>("DBUS_SYSTEM_BUS_ADDRESS", bus->address());
    daemon = std::make_unique<GeoclueDaemon>(bus->address());
    ASSERT_TRUE(daemon->ok()) << daemon->Log();
    SetReceiverOverride([this] {
      std::string why;
      receiver = GeoclueReceiver::Open(&why);
      EXPECT_NE(receiver, nullptr) << why;
      return receiver;
    });
    ASSERT_TRUE(OpenGps(state)) << daemon->Log();
    ASSERT_TRUE(daemon->AcceptNmeaReader(seconds(20))) << daemon->Log();
  }

  std::unique_ptr<PrivateBus> bus;
  std::unique_ptr<ScopedEnv> address;
  std::unique_ptr<GeoclueDaemon> daemon;
  std::shared_ptr<GeoclueReceiver> receiver;
  TestProgramState state;
};

TEST_F(GeoclueDaemonTest, PollsSeeTheRecordingsFixes) {
  ASSERT_NO_FATAL_FAILURE(Connect());

  std::vector<SeenFix> seen;
  std::time_t stamp = 0;
  for (const std::vector<std::string>& sentences : Epochs("geoclue.nmea")) {
    const std::uint64_t before = receiver->Reports().Current().reports;
    const std::string epoch = StampedNow(sentences, stamp);
    ASSERT_TRUE(daemon->Write(epoch)) << daemon->Log();
    EXPECT_TRUE(receiver->Reports().WaitFor(
        [&](const LatestReport::Progress& p) { return p.reports > before; }, seconds(10)))
        << epoch << daemon->Log();
    PollInto(state, seen);
  }
  ExpectSameFixes(seen, ReadExpectedFixes("geoclue"));
  // A stamp GeoClue took for a day it cannot compute (yesterday on the first of a month)
  // fails a check of GLib's, which may drop the location or not.
  EXPECT_EQ(daemon->Log().find("-CRITICAL **"), std::string::npos) << "a stamp GeoClue failed on";
  if (HasFailure()) std::cerr << daemon->Log();
}

// A receiver standing still with a live GNSS, then degraded (HDOP 25, which GeoClue puts at
// 300 m and withholds while it has a better location), then good again, polled and stepped
// after each epoch as a logging run does: GeoClue sends each standing epoch, and so each is
// logged; in the degraded stretch nothing is.
TEST_F(GeoclueDaemonTest, StandingStillLogsEachEpochAndADegradedStretchNothing) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  const std::string standing =
      "$GPGGA,100005.00,4527.8527,N,00911.4010,E,1,08,0.9,122.6,M,47.3,M,,*6E";
  const std::string degraded =
      "$GPGGA,100005.00,4527.8600,N,00911.4100,E,1,03,25.0,122.6,M,47.3,M,,*55";
  const std::string moved =
      "$GPGGA,100005.00,4527.8700,N,00911.4200,E,1,08,0.9,122.6,M,47.3,M,,*6E";
  const struct {
    const std::string* sentence;
    bool comes;  // GeoClue passes it on
  } epochs[] = {{&standing, true},  {&standing, true},  {&standing, true},  {&degraded, false},
                {&degraded, false}, {&degraded, false}, {&degraded, false}, {&degraded, false},
                {&degraded, false}, {&moved, true},     {&moved, true}};
  std::time_t stamp = 0;
  CycleRun run;
  run.logging = true, run.runStamp = "start", run.now = "now";
  std::vector<std::string> lines;
  for (const auto& epoch : epochs) {
    const std::uint64_t before = receiver->Reports().Current().reports;
    ASSERT_TRUE(daemon->Write(StampedNow({*epoch.sentence}, stamp))) << daemon->Log();
    if (epoch.comes) {
      EXPECT_TRUE(receiver->Reports().WaitFor(
          [&](const LatestReport::Progress& p) { return p.reports > before; }, seconds(10)))
          << daemon->Log();
    }
    GPS_POSITION record = state.currentFix;
    const bool valid = PollFix(state, record);
    state.currentFix = record;
    const CycleResult result = StepCycle(run, {record, valid}, {});
    if (result.log) lines.push_back(result.log->fixLine);
    run.carried = result.next;
    run.startLineWritten = true;
  }
  const std::vector<std::string> expected = {
      "now 45.464212 9.190017 122\n", "now 45.464212 9.190017 122\n",
      "now 45.464212 9.190017 122\n", "now 45.464500 9.190333 122\n",
      "now 45.464500 9.190333 122\n"};
  EXPECT_EQ(lines, expected);
  if (HasFailure()) std::cerr << daemon->Log();
}

}  // namespace

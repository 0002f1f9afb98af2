// The driver against a real gpsd: gpsfake serves our fixtures and the program polls through
// PollFix, as the tracking worker does.
#include <gtest/gtest.h>

#include <thread>

#include "core/position_source.h"
#include "e2e/fix_sequence.h"
#include "e2e/gpsfake.h"
#include "platform/gps/gpsd_receiver.h"
#include "platform/kernel.h"
#include "support/test_program_state.h"

namespace {

using std::chrono::seconds;
using Progress = LatestReport::Progress;

// A condition that holds once a report newer than the last one seen has come; it notes it.
std::function<bool(const Progress&)> NewReport(std::uint64_t& seen) {
  return [&seen](const Progress& p) {
    if (p.reports <= seen) return false;
    seen = p.reports;
    return true;
  };
}

class GpsdTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlatformHooks(); }
  void TearDown() override {
    state.Release();
    ResetPlatformHooks();
  }

  // Opens the GPS connection through the driver on the given LODRIN_GPS value, keeping
  // hold of the receiver to wait on what its reader thread does.
  void Open(const std::string& config) {
    SetReceiverOverride([this, config] {
      auto opened = OpenConfiguredReceiver(config);
      receiver = std::dynamic_pointer_cast<GpsdReceiver>(opened);
      return opened;
    });
    ASSERT_TRUE(OpenGps(state)) << config;
    ASSERT_NE(receiver, nullptr);
  }

  // Waits for the reader's progress to meet the condition; bounded, as every wait here.
  bool WaitFor(const std::function<bool(const Progress&)>& condition,
               seconds timeout = seconds(20)) {
    return receiver->Reports().WaitFor(condition, timeout);
  }

  // Polls after each new report until the sequence has the expected length or the reports
  // stop coming.
  std::vector<SeenFix> Collect(std::size_t length) {
    std::vector<SeenFix> seen;
    PollInto(state, seen);
    std::uint64_t reports = 0;
    while (seen.size() < length && WaitFor(NewReport(reports), seconds(10))) PollInto(state, seen);
    return seen;
  }

  // Polls until a fix comes; false when none does within the bound.
  bool WaitForFix() {
    std::uint64_t reports = 0;
    GPS_POSITION record{};
    while (!PollFix(state, record)) {
      if (!WaitFor(NewReport(reports))) return false;
    }
    return true;
  }

  std::shared_ptr<GpsdReceiver> receiver;
  TestProgramState state;
};

class GpsdFixtureTest : public GpsdTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GpsdFixtureTest, PollsSeeTheFixturesFixes) {
  const std::string name = GetParam();
  GpsFake fake(FixturePath(name + ".nmea"));
  ASSERT_TRUE(fake.ok()) << fake.Log();
  Open(fake.Config());
  const std::vector<SeenFix> expected = ReadExpectedFixes(name);
  ExpectSameFixes(Collect(expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GpsdFixtureTest, ::testing::Values("track", "southwest"));

// A run polls first right after opening the device, before gpsd has sent it a report: that
// poll waits for the first one, so that a run with a long interval logs its fix at its start.
TEST_F(GpsdTest, FirstPollAfterOpeningHasTheFix) {
  GpsFake fake(FixturePath("steady.nmea"));
  ASSERT_TRUE(fake.ok()) << fake.Log();
  // Once gpsd reports, as a receiver's gpsd does all along.
  GpsdWatcher watcher(fake.port());
  ASSERT_TRUE(watcher.WaitFor("\"class\":\"TPV\"", seconds(20))) << fake.Log();
  Open(fake.Config());
  GPS_POSITION record{};
  ASSERT_TRUE(PollFix(state, record)) << fake.Log();
  EXPECT_NEAR(record.dblLatitude, 45.0703, 0.001);
  EXPECT_NEAR(record.dblLongitude, 7.6869, 0.001);
}

// gpsd killed mid-run: no fix and no crash, while a second thread polls all along; then a
// gpsd on the same port again, and the reader finds it and fixes come back.
TEST_F(GpsdTest, GpsdKilledMidRunThenBack) {
  GpsFake first(FixturePath("track.nmea"));
  ASSERT_TRUE(first.ok()) << first.Log();
  Open(first.Config());
  std::jthread other([this](std::stop_token stop) {
    std::uint64_t reports = 0;
    while (!stop.stop_requested()) {
      GPS_POSITION record{};
      PollFix(state, record);
      receiver->Reports().WaitFor(NewReport(reports), std::chrono::milliseconds(100));
    }
  });
  ASSERT_TRUE(WaitForFix());

  ASSERT_TRUE(first.StopGpsd()) << first.Log();
  EXPECT_TRUE(WaitFor([](const Progress& p) { return !p.connected; }));
  GPS_POSITION record{};
  EXPECT_FALSE(PollFix(state, record));

  GpsFake second(FixturePath("track.nmea"), {.port = first.port()});
  ASSERT_TRUE(second.ok()) << second.Log();
  EXPECT_TRUE(WaitFor([](const Progress& p) { return p.connections >= 2; }));
  EXPECT_TRUE(WaitForFix());
}

// The feeder stops with a fix (the receiver unplugged) while gpsd stays up: the last fix
// stands for the maximum age and then there is none.
TEST_F(GpsdTest, FeederGoneGivesNoFixOnceTheReportIsOld) {
  VirtualClock clock;
  SetClock(&clock);
  GpsFake fake(FixturePath("unplugged.nmea"), {.lingerSeconds = 30});
  ASSERT_TRUE(fake.ok()) << fake.Log();
  GpsdWatcher watcher(fake.port());
  Open(fake.Config());
  const std::vector<SeenFix> expected = ReadExpectedFixes("unplugged");
  // gpsd tells its clients that the device went away once the log has ended.
  ASSERT_TRUE(watcher.WaitFor("\"activated\":0", seconds(30))) << fake.Log();

  GPS_POSITION record{};
  ASSERT_TRUE(PollFix(state, record));
  EXPECT_NEAR(record.dblLatitude, expected.back().latitude, 1e-8);
  clock.Advance(4000);
  EXPECT_TRUE(PollFix(state, record)) << "a report exactly as old as the maximum age still counts";
  clock.Advance(1);
  EXPECT_FALSE(PollFix(state, record));
  EXPECT_NEAR(record.dblLatitude, expected.back().latitude, 1e-8)
      << "no fix keeps the last position";
  EXPECT_TRUE(receiver->Reports().Current().connected) << "gpsd is still up";
}

}  // namespace

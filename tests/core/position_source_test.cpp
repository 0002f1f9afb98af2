/*
 * Checks how a receiver's raw reading becomes a fix and how the connection and the log file open
 * and close together. Two conversion helpers are tested on their own. The other tests go through
 * the process-wide state: a scripted receiver stands behind OpenGps, records or errors are queued
 * on it, and PollFix copies them into a caller's record, repairs out-of-range coordinates and
 * reports validity. OpenGps must come before polling, and logEnabled must be set before it for a
 * log to be opened.
 */
#include "core/position_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "core/process_state.h"
#include "platform/gps/scripted_receiver.h"
#include "support/process_state_reset.h"
#include "support/temp_dir.h"

namespace {

// Each test starts from reset process state, with the log path in a temporary directory and one
// scripted receiver that the test can still reach through script after OpenGps has taken it.
class PositionSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    std::snprintf(logPath, sizeof logPath, "%s", dir.File("gps_data.txt").c_str());
    SetReceiverOverride([this] { return script; });
  }
  void TearDown() override { ResetProcessState(); }

  TempDir dir;
  std::shared_ptr<ScriptedReceiver> script = std::make_shared<ScriptedReceiver>();
};

// The last two digits before the point are minutes, with their decimals; what stands before them
// is degrees. So 4530.5 is 45 degrees 30.5 minutes, 45 + 30.5 / 60 = 45.50833, and 12.5 is 0
// degrees 12.5 minutes.
TEST(DegreesMinutesTest, Table) {
  struct Case {
    double in, out;
  } cases[] = {
      {4530.5, 45.508333333333333},
      {-4530.5, -45.508333333333333},
      {912.25, 9.2041666666666666},
      {12.5, 0.20833333333333334},
      {200.0, 2.0},
      {0.0, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(DegreesMinutesToDegrees(c.in), c.out, 1e-12) << c.in;
  // Exact equality: the sign must not change the rounding of the result.
  EXPECT_EQ(DegreesMinutesToDegrees(-4530.5), -DegreesMinutesToDegrees(4530.5));
}

TEST(KnotsToKmhTest, DoubleMultiplyThenFloat) {
  EXPECT_EQ(KnotsToKmh(10.0f), 18.52f);
  EXPECT_EQ(KnotsToKmh(0.0f), 0.0f);
}

// Only qualities 1 and 2 make a fix; a negative or larger value counts as none, yet the
// coordinates are still delivered.
TEST_F(PositionSourceTest, ValidityByFixQualityAlone) {
  const struct { int quality, valid; } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {-1, 0}, {7, 0}};
  ASSERT_EQ(OpenGps(), 1);
  for (const auto& c : cases) {
    script->Push(ScriptedReceiver::Record(45.5, 9.25, 100, 0, c.quality));
    GPS_POSITION record{};
    EXPECT_EQ(PollFix(record), c.valid) << c.quality;
    EXPECT_EQ(record.dblLatitude, 45.5) << "coordinates stand either way";
    EXPECT_EQ(record.dwSize, GPS_POSITION_SIZE);
    EXPECT_EQ(record.dwVersion, GPS_VERSION_1);
  }
  EXPECT_EQ(script->LastMaximumAge(), 4000u);
}

// What the repair cannot bring into range is no position, whatever its fix quality says, and
// leaves the record's last coordinates.
TEST_F(PositionSourceTest, AFixMustBeAPosition) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The range is checked after the repair: 9000.6 becomes 90 + 0.6 / 60 = 90.01 and is refused,
  // while 4530 and 915 become 45.5 and 9.25 and pass.
  const struct {
    double lat, lon;
    int valid;
  } cases[] = {
      {1e308, 9.25, 0},   // gpsd's 309-character latitude
      {45.5, -1e308, 0},  //
      {inf, 9.25, 0},       {45.5, -inf, 0},    {nan, 9.25, 0},
      {45.5, nan, 0},       {9000.6, 900.0, 0},  // 90 degrees 0.6 minutes: past the pole
      {4530.0, 18000.6, 0},                      // 180 degrees 0.6 minutes: past the date line
      {4530.0, 915.0, 1},                        // repaired into range: a fix
      {-90, 180, 1},                             // the bounds are places
  };
  ASSERT_EQ(OpenGps(), 1);
  for (const auto& c : cases) {
    script->Push(ScriptedReceiver::Record(c.lat, c.lon, 0, 0, GPS_FIX_QUALITY_GPS));
    GPS_POSITION record{};
    // Both marks are in range and differ from every case, so any write to the record by a refused
    // poll shows up.
    record.dblLatitude = 1.5, record.dblLongitude = 2.5;
    EXPECT_EQ(PollFix(record), c.valid) << c.lat << "," << c.lon;
    if (!c.valid) {
      EXPECT_EQ(record.dblLatitude, 1.5) << c.lat << "," << c.lon;
      EXPECT_EQ(record.dblLongitude, 2.5) << c.lat << "," << c.lon;
    }
  }
}

TEST_F(PositionSourceTest, RangeRepairConvertsBothCoordinates) {
  // One coordinate out of range converts the pair, since both share one format: with longitude
  // 200, latitude 12.5 becomes 12.5 / 60 = 0.20833 although it was in range itself.
  const struct {
    double lat, lon, wantLat, wantLon;
    int quality;
  } cases[] = {
      {4530.5, 912.25, 45.508333333333333, 9.2041666666666666, 1},
      {12.5, 200.0, 0.20833333333333334, 2.0, 1},  // only the longitude is out of range
      {95.0, 9.0, 1.583333333333333, 0.15, 0},     // repaired without a valid fix too
      {90, 180, 90, 180, 1},                       // bounds are closed
      {-90, -180, -90, -180, 1},
      {0.5, 1.5, 0.5, 1.5, 1},  // small DDMM values pass unchanged
  };
  ASSERT_EQ(OpenGps(), 1);
  for (const auto& c : cases) {
    script->Push(ScriptedReceiver::Record(c.lat, c.lon, 0, 0, c.quality));
    GPS_POSITION record{};
    PollFix(record);
    EXPECT_NEAR(record.dblLatitude, c.wantLat, 1e-12) << c.lat << "," << c.lon;
    EXPECT_NEAR(record.dblLongitude, c.wantLon, 1e-12) << c.lat << "," << c.lon;
  }
}

TEST_F(PositionSourceTest, FailedReadTouchesOnlyVersionAndSize) {
  ASSERT_EQ(OpenGps(), 1);
  script->PushError(1);
  GPS_POSITION record{};
  record.dblLatitude = 4530.5;  // would be repaired if the poll went on
  EXPECT_EQ(PollFix(record), 0);
  EXPECT_EQ(record.dblLatitude, 4530.5);
  EXPECT_EQ(record.dwSize, GPS_POSITION_SIZE);
}

TEST_F(PositionSourceTest, ClosedConnectionPollsNothing) {
  GPS_POSITION record{};
  // A mark that shows whether PollFix writes even the size; with no connection it must return
  // before touching the record.
  record.dwSize = 7;
  EXPECT_EQ(PollFix(record), 0);
  EXPECT_EQ(record.dwSize, 7u);
  EXPECT_EQ(CloseGps(), 0);
  EXPECT_EQ(script->Polls(), 0);
}

TEST_F(PositionSourceTest, LifeCycle) {
  logEnabled = 1;
  ASSERT_EQ(OpenGps(), 1);
  ASSERT_TRUE(logFile);
  const int first = logFile.fd.get();
  EXPECT_EQ(OpenGps(), 1) << "a second open changes nothing";
  EXPECT_EQ(logFile.fd.get(), first);
  EXPECT_EQ(CloseGps(), 1);
  EXPECT_FALSE(logFile);
  EXPECT_EQ(logEnabled, 0) << "every Start decides anew whether to log";
  EXPECT_EQ(gpsDevice, nullptr);

  // Without logging only the connection opens and closes.
  ASSERT_EQ(OpenGps(), 1);
  EXPECT_FALSE(logFile);
  // Setting the flag while connected has no effect, because OpenGps returns 1 early when a
  // connection exists.
  logEnabled = 1;
  EXPECT_EQ(OpenGps(), 1);
  EXPECT_FALSE(logFile) << "the log is not opened by a second open";
  EXPECT_EQ(CloseGps(), 1);
  EXPECT_EQ(CloseGps(), 0);
}

TEST_F(PositionSourceTest, OpenFailsWhenTheReceiverCannotBeReached) {
  // Replaces the override from SetUp; a null receiver means the connection failed, and OpenGps
  // must then give up before it touches the log.
  SetReceiverOverride([] { return nullptr; });
  logEnabled = 1;
  EXPECT_EQ(OpenGps(), 0);
  EXPECT_EQ(gpsDevice, nullptr);
  EXPECT_FALSE(logFile);
  EXPECT_EQ(access(logPath, F_OK), -1) << "no log is created";
}

TEST_F(PositionSourceTest, LogThatCannotBeOpenedLeavesTheConnectionOpen) {
  // The directory does not exist, so opening the log fails; OpenGps still returns 1, as positions
  // are usable without a log.
  std::snprintf(logPath, sizeof logPath, "%s", dir.File("missing/gps_data.txt").c_str());
  logEnabled = 1;
  EXPECT_EQ(OpenGps(), 1);
  EXPECT_FALSE(logFile);
  EXPECT_NE(gpsDevice, nullptr);
}

}  // namespace

/*
 * Exercises the path from a receiver to a position record: opening the connection, polling it, and
 * closing it together with the log. A scripted receiver stands in for the device, so a test queues
 * records, opens with OpenGps and checks what PollFix returns and what it leaves in the caller's
 * record. The receiver reports go one stage further back: each is published to a LatestReport,
 * filled into a record, and that record is queued for the poll. Later tests cover failed reads,
 * closed connections, and how the log's life follows the connection's.
 */
#include "core/position_source.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <limits>

#include "core/process_state.h"
#include "platform/gps/geoclue_location.h"
#include "platform/gps/gpsd_report.h"
#include "platform/gps/latest_report.h"
#include "platform/gps/nmea_epochs.h"
#include "platform/gps/scripted_receiver.h"
#include "support/temp_dir.h"
#include "support/test_program_state.h"

namespace {

// Every OpenGps of a test reaches the one script object, so records can be queued before or after
// opening and polls counted afterwards. Tests that poll have to open first, as SetUp leaves the
// connection closed.
class PositionSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformHooks();
    std::snprintf(state.logPath, sizeof state.logPath, "%s", dir.File("gps_data.txt").c_str());
    // Set after the reset, which would otherwise undo it. The lambda captures this, so TearDown
    // resets the hooks again before the fixture goes.
    SetReceiverOverride([this] { return script; });
  }
  void TearDown() override { ResetPlatformHooks(); }

  // Declared before state so that it is destroyed after it: the log file that state may hold is
  // gone before its directory.
  TempDir dir;
  std::shared_ptr<ScriptedReceiver> script = std::make_shared<ScriptedReceiver>();
  TestProgramState state;
};

// The input packs degrees times 100 plus minutes: 4530.5 is 45 degrees and 30.5 minutes, and 45 +
// 30.5 / 60 gives 45.50833. Below 100 there are minutes only, so 12.5 becomes 12.5 / 60.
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
  // Exact on purpose: the sign must not change how the value is split or rounded.
  EXPECT_EQ(DegreesMinutesToDegrees(-4530.5), -DegreesMinutesToDegrees(4530.5));
}

TEST(KnotsToKmhTest, DoubleMultiplyThenFloat) {
  // Compared exactly, without a tolerance, so a change in the precision of the multiplication or
  // in where it is rounded to float can show here.
  EXPECT_EQ(KnotsToKmh(10.0f), 18.52f);
  EXPECT_EQ(KnotsToKmh(0.0f), 0.0f);
}

TEST_F(PositionSourceTest, ValidityByFixQualityAlone) {
  // Only 1 and 2 count as a fix. The values 3, -1 and 7 would pass a plain test for nonzero or for
  // positive, which is why they are in the table.
  const struct { int quality, valid; } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {-1, 0}, {7, 0}};
  ASSERT_TRUE(OpenGps(state));
  for (const auto& c : cases) {
    script->Push(ScriptedReceiver::Record(45.5, 9.25, 100, 0, c.quality));
    GPS_POSITION record{};
    EXPECT_EQ(PollFix(state, record), c.valid) << c.quality;
    EXPECT_EQ(record.dblLatitude, 45.5) << "coordinates stand either way";
    EXPECT_EQ(record.dwSize, GPS_POSITION_SIZE);
    EXPECT_EQ(record.dwVersion, GPS_VERSION_1);
  }
  // The age limit that the poll hands to the receiver. The tests that call Fill themselves pass
  // the same 4000, so they see records as a real poll would.
  EXPECT_EQ(script->LastMaximumAge(), 4000u);
}

// What the repair cannot bring into range is no position, whatever its fix quality says, and
// leaves the record's last coordinates.
TEST_F(PositionSourceTest, AFixMustBeAPosition) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Range is judged after the conversion from degrees and minutes: 9000.6 becomes 90 + 0.6 / 60 =
  // 90.01 and is refused, while 4530 with 915 becomes 45.5 and 9.25 and is accepted.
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
  ASSERT_TRUE(OpenGps(state));
  for (const auto& c : cases) {
    // The quality is good in every case, so the coordinates alone decide the outcome.
    script->Push(ScriptedReceiver::Record(c.lat, c.lon, 0, 0, GPS_FIX_QUALITY_GPS));
    GPS_POSITION record{};
    // Stand for the place of an earlier fix. No case uses these values, so a refused coordinate
    // that got through would show.
    record.dblLatitude = 1.5, record.dblLongitude = 2.5;
    EXPECT_EQ(PollFix(state, record), c.valid) << c.lat << "," << c.lon;
    if (!c.valid) {
      EXPECT_EQ(record.dblLatitude, 1.5) << c.lat << "," << c.lon;
      EXPECT_EQ(record.dblLongitude, 2.5) << c.lat << "," << c.lon;
    }
  }
}

namespace receivers {

// The default altitude equals the one the table below expects by default, so a case names an
// altitude only when it is about altitude.
GeoclueLocation Geoclue(double latitude, double longitude, double accuracy, double altitude = 120) {
  GeoclueLocation l;
  l.latitude = latitude, l.longitude = longitude, l.accuracy = accuracy, l.altitude = altitude;
  return l;
}

// Error figures that a case leaves out stay at kMissing. Latitude and longitude are plain degrees
// here, unlike the NMEA sentences.
GpsdTpv Gpsd(double latitude, double longitude, double eph, double epx = GpsdTpv::kMissing,
             double epy = GpsdTpv::kMissing, double altitude = 120) {
  GpsdTpv t;
  t.mode = 3, t.latitude = latitude, t.longitude = longitude, t.altitudeMsl = altitude;
  t.eph = eph, t.epx = epx, t.epy = epy;
  return t;
}

// The report of one epoch of NMEA sentences.
FixReport Nmea(std::initializer_list<const char*> lines) {
  // The report is read without a sentence of a later epoch to end this one. Whoever edits a
  // sentence must recompute the two digits after the asterisk, the XOR of the characters between
  // the dollar sign and the asterisk.
  NmeaEpochs epochs(false);
  for (const char* line : lines) EXPECT_TRUE(epochs.Add(line)) << line;
  return epochs.Report();
}

}  // namespace receivers

// Every receiver's report through its record to the poll: one rule for the accuracy, degrees
// that stay degrees, altitudes within reason.
TEST_F(PositionSourceTest, OneRuleForEveryReceiver) {
  using namespace receivers;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The accuracy bound is 100 m, inclusive. With epx and epy, 60 and 60 must pass and 80 and 80
  // must not, which rules out both their sum (120) and the larger one (80); the root of the
  // squares gives about 84.9 and 113.1. HDOP counts 5 m a unit, so 20 is exactly 100 m, and GST
  // figures override it: 3 and 4 give 5 m. Missing figures do not refuse a fix, but a negative or
  // NaN GeoClue accuracy does. An altitude outside the accepted range becomes 0 and the fix
  // stands.
  const struct {
    const char* what;
    FixReport report;
    bool valid;
    double latitude = 45.5, longitude = 9.25;
    int altitude = 120;
  } cases[] = {
      {"GeoClue, GNSS", FixFromLocation(Geoclue(45.5, 9.25, 6)), true},
      {"GeoClue, exactly 100 m", FixFromLocation(Geoclue(45.5, 9.25, 100)), true},
      {"GeoClue, just over 100 m", FixFromLocation(Geoclue(45.5, 9.25, 100.001)), false},
      {"GeoClue, Wi-Fi", FixFromLocation(Geoclue(45.5, 9.25, 150)), false},
      {"GeoClue, accuracy -5", FixFromLocation(Geoclue(45.5, 9.25, -5)), false},
      {"GeoClue, accuracy NaN", FixFromLocation(Geoclue(45.5, 9.25, nan)), false},
      {"GeoClue, accuracy -inf", FixFromLocation(Geoclue(45.5, 9.25, -inf)), false},
      {"GeoClue, accuracy inf", FixFromLocation(Geoclue(45.5, 9.25, inf)), false},
      {"GeoClue, latitude 91", FixFromLocation(Geoclue(91, 11, 5)), false},
      {"GeoClue, longitude 200", FixFromLocation(Geoclue(12.5, 200, 5)), false},
      {"GeoClue, at the pole", FixFromLocation(Geoclue(-90, 180, 5)), true, -90, 180},
      {"GeoClue, altitude 1e38", FixFromLocation(Geoclue(45.5, 9.25, 5, 1e38)), true, 45.5, 9.25,
       0},
      {"GeoClue, altitude unknown", FixFromLocation(Geoclue(45.5, 9.25, 5, -DBL_MAX)), true, 45.5,
       9.25, 0},
      {"gpsd, eph 8", FixFromTpv(Gpsd(45.5, 9.25, 8)), true},
      {"gpsd, eph 500", FixFromTpv(Gpsd(45.5, 9.25, 500)), false},
      {"gpsd, eph NaN, epx and epy 60", FixFromTpv(Gpsd(45.5, 9.25, nan, 60, 60)), true},
      {"gpsd, eph NaN, epx and epy 80", FixFromTpv(Gpsd(45.5, 9.25, nan, 80, 80)), false},
      {"gpsd, epx alone", FixFromTpv(Gpsd(45.5, 9.25, nan, 500)), true},
      {"gpsd, no error figures", FixFromTpv(Gpsd(45.5, 9.25, nan)), true},
      {"gpsd, latitude 91", FixFromTpv(Gpsd(91, 11, 5)), false},
      {"gpsd, latitude 4530.5", FixFromTpv(Gpsd(4530.5, 912.25, 5)), false},
      {"gpsd, altitude 1e308", FixFromTpv(Gpsd(45.5, 9.25, 5, nan, nan, 1e308)), true, 45.5, 9.25,
       0},
      {"gpsd, altitude -1e308", FixFromTpv(Gpsd(45.5, 9.25, 5, nan, nan, -1e308)), true, 45.5, 9.25,
       0},
      {"gpsd, altitude inf", FixFromTpv(Gpsd(45.5, 9.25, 5, nan, nan, inf)), true, 45.5, 9.25, 0},
      {"gpsd, altitude 100 km", FixFromTpv(Gpsd(45.5, 9.25, 5, nan, nan, 100000)), true, 45.5, 9.25,
       100000},
      {"gpsd, altitude 100.001 km", FixFromTpv(Gpsd(45.5, 9.25, 5, nan, nan, 100001)), true, 45.5,
       9.25, 0},
      {"gpsd, altitude -1000 m", FixFromTpv(Gpsd(45.5, 9.25, 5, nan, nan, -1000)), true, 45.5, 9.25,
       -1000},
      {"NMEA, HDOP 0.9",
       Nmea({"$GPGGA,123519.00,4530.0000,N,00915.0000,E,1,08,0.9,120.0,M,46.9,M,,*67"}), true},
      {"NMEA, HDOP 20: exactly 100 m",
       Nmea({"$GPGGA,123519.00,4530.0000,N,00915.0000,E,1,08,20,120.0,M,46.9,M,,*42"}), true},
      {"NMEA, HDOP 25",
       Nmea({"$GPGGA,123519.00,4530.0000,N,00915.0000,E,1,03,25,120.0,M,46.9,M,,*4C"}), false},
      {"NMEA, HDOP empty",
       Nmea({"$GPGGA,123519.00,4530.0000,N,00915.0000,E,1,08,,120.0,M,46.9,M,,*40"}), true},
      {"NMEA, HDOP 25 but GST says 5 m",
       Nmea({"$GPGGA,123519.00,4530.0000,N,00915.0000,E,1,03,25,120.0,M,46.9,M,,*4C",
             "$GPGST,123519.00,3.0,4.0,3.0,10.0,3.0,4.0,6.0*6E"}),
       true},
      {"NMEA, HDOP 1 but GST says 150 m",
       Nmea({"$GPGGA,123519.00,4530.0000,N,00915.0000,E,1,08,1.0,120.0,M,46.9,M,,*6F",
             "$GPGST,123519.00,150,120,90,10.0,120,90,6.0*77"}),
       false},
      {"NMEA, altitude 200 km",
       Nmea({"$GPGGA,123519.00,4530.0000,N,00915.0000,E,1,08,0.9,200000.0,M,46.9,M,,*56"}), true,
       45.5, 9.25, 0},
      {"NMEA, RMC alone",
       Nmea({"$GPRMC,123519.00,A,4530.0000,N,00915.0000,E,0.0,0.0,050309,,,A*53"}), true, 45.5,
       9.25, 0},
  };
  ASSERT_TRUE(OpenGps(state));
  for (const auto& c : cases) {
    // New for each case, so that no earlier report can supply a place or a fix.
    LatestReport latest;
    latest.Publish(c.report);
    GPS_POSITION filled{};
    // A report of degrees out of range must be refused before the poll's repair sees it: gpsd's
    // 4530.5 would otherwise turn into 45.508 and pass as a fix.
    latest.Fill(filled, 4000);
    script->Push(filled);
    GPS_POSITION record{};
    record.dblLatitude = 1.5, record.dblLongitude = 2.5;
    EXPECT_EQ(PollFix(state, record), c.valid) << c.what;
    // A refused case keeps the table's default place, which says nothing about its record.
    if (!c.valid) continue;
    EXPECT_NEAR(record.dblLatitude, c.latitude, 1e-9) << c.what;
    EXPECT_NEAR(record.dblLongitude, c.longitude, 1e-9) << c.what;
    EXPECT_EQ(record.flAltitudeWRTSeaLevel, static_cast<float>(c.altitude)) << c.what;
  }
}

TEST_F(PositionSourceTest, RangeRepairConvertsBothCoordinates) {
  // One coordinate out of range converts both: for 12.5 and 200, the latitude is in range but
  // still becomes 12.5 / 60 = 0.20833, as both are taken to be in the same format. With 95 and 9
  // the result is 95 / 60 and 9 / 60.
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
  ASSERT_TRUE(OpenGps(state));
  for (const auto& c : cases) {
    script->Push(ScriptedReceiver::Record(c.lat, c.lon, 0, 0, c.quality));
    GPS_POSITION record{};
    // The result is ignored because the repair is expected with and without a valid fix.
    PollFix(state, record);
    EXPECT_NEAR(record.dblLatitude, c.wantLat, 1e-12) << c.lat << "," << c.lon;
    EXPECT_NEAR(record.dblLongitude, c.wantLon, 1e-12) << c.lat << "," << c.lon;
  }
}

TEST_F(PositionSourceTest, FailedReadTouchesOnlyVersionAndSize) {
  ASSERT_TRUE(OpenGps(state));
  // A read that returns an error code, as opposed to a successful read without a fix.
  script->PushError(1);
  GPS_POSITION record{};
  record.dblLatitude = 4530.5;  // would be repaired if the poll went on
  EXPECT_FALSE(PollFix(state, record));
  EXPECT_EQ(record.dblLatitude, 4530.5);
  EXPECT_EQ(record.dwSize, GPS_POSITION_SIZE);
}

TEST_F(PositionSourceTest, ClosedConnectionPollsNothing) {
  GPS_POSITION record{};
  // A marker: an open poll overwrites the size even when the read fails, so 7 surviving shows that
  // the poll returned before touching the record.
  record.dwSize = 7;
  EXPECT_FALSE(PollFix(state, record));
  EXPECT_EQ(record.dwSize, 7u);
  EXPECT_FALSE(CloseGps(state));
  EXPECT_EQ(script->Polls(), 0);
}

// The log flag is read only when the connection really opens, and closing clears it. Setting it on
// an open connection therefore has no effect until the next close, which clears it again.
TEST_F(PositionSourceTest, LifeCycle) {
  state.logEnabled = 1;
  ASSERT_TRUE(OpenGps(state));
  ASSERT_TRUE(state.logFile);
  const int first = state.logFile.fd.get();
  EXPECT_TRUE(OpenGps(state)) << "a second open changes nothing";
  // The same descriptor shows that the log was not opened a second time.
  EXPECT_EQ(state.logFile.fd.get(), first);
  EXPECT_TRUE(CloseGps(state));
  EXPECT_FALSE(state.logFile);
  EXPECT_EQ(state.logEnabled, 0) << "every Start decides anew whether to log";
  EXPECT_EQ(state.gpsDevice, nullptr);

  // Without logging only the connection opens and closes.
  ASSERT_TRUE(OpenGps(state));
  EXPECT_FALSE(state.logFile);
  state.logEnabled = 1;
  EXPECT_TRUE(OpenGps(state));
  EXPECT_FALSE(state.logFile) << "the log is not opened by a second open";
  EXPECT_TRUE(CloseGps(state));
  // Closing reports whether there was a connection to close.
  EXPECT_FALSE(CloseGps(state));
}

TEST_F(PositionSourceTest, OpenFailsWhenTheReceiverCannotBeReached) {
  // Replaces the override from SetUp. With logging enabled, the checks below hold only if the log
  // is opened after the receiver has been reached.
  SetReceiverOverride([] { return nullptr; });
  state.logEnabled = 1;
  EXPECT_FALSE(OpenGps(state));
  EXPECT_EQ(state.gpsDevice, nullptr);
  EXPECT_FALSE(state.logFile);
  EXPECT_EQ(access(state.logPath, F_OK), -1) << "no log is created";
}

// A true result from OpenGps speaks for the connection alone; whether the run can log has to be
// read from state.logFile.
TEST_F(PositionSourceTest, LogThatCannotBeOpenedLeavesTheConnectionOpen) {
  std::snprintf(state.logPath, sizeof state.logPath, "%s",
                dir.File("missing/gps_data.txt").c_str());
  state.logEnabled = 1;
  EXPECT_TRUE(OpenGps(state));
  EXPECT_FALSE(state.logFile);
  EXPECT_NE(state.gpsDevice, nullptr);
}

}  // namespace

namespace {

// A poor report, then none for longer than the maximum age: the receiver's record holds the
// poor report's place, the poll the last fix's.
TEST_F(PositionSourceTest, NoFixKeepsThePollsLastFixNotARefusedOne) {
  // Two memories of the last place are kept apart here: the one in the receiver's LatestReport,
  // which takes in the poor report, and the one in the caller's record, which must not.
  ASSERT_TRUE(OpenGps(state));
  LatestReport latest;
  FixReport good, poor;
  good.quality = poor.quality = GPS_FIX_QUALITY_GPS;
  good.latitude = 45.5, good.longitude = 9.25, good.accuracy = 5;
  poor.latitude = 46.5, poor.longitude = 10.25, poor.accuracy = 2000;
  // Both records live across the calls, since what an earlier call left in them is what is tested.
  GPS_POSITION filled{}, record{};
  for (const FixReport& report : {good, poor}) {
    latest.Publish(report, -10000);  // long ago: the fill below says no fix
    latest.Fill(filled, 4000);
  }
  EXPECT_EQ(filled.dblLatitude, 46.5) << "the receiver's last fix";
  script->PushFix(45.5, 9.25);
  ASSERT_TRUE(PollFix(state, record));
  // Carries 46.5 with no fix; the poll must leave 45.5 from the fix before it.
  script->Push(filled);
  EXPECT_FALSE(PollFix(state, record));
  EXPECT_EQ(record.dblLatitude, 45.5);
  EXPECT_EQ(record.dblLongitude, 9.25);
}

}  // namespace

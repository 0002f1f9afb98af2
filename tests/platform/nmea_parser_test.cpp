#include "platform/gps/nmea_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/gps/nmea_epochs.h"
#include "support/expect_fields.h"
#include "support/nmea_text.h"

namespace {

// NaN equals nothing, itself included, so a row with this value can't be checked with a plain
// comparison.
constexpr double kNone = NAN;

void ExpectTime(const NmeaTime& actual, const NmeaTime& expected) {
  ExpectField("hours", actual.hours, expected.hours);
  ExpectField("minutes", actual.minutes, expected.minutes);
  ExpectField("seconds", actual.seconds, expected.seconds);
  ExpectField("milliseconds", actual.milliseconds, expected.milliseconds);
}

// Every field, bound by name: a field added to the record does not compile here until it is
// compared too.
void ExpectRecord(const NmeaGga& actual, const NmeaGga& expected) {
  const auto& [stamp, latitude, longitude, quality, satellites, hdop, altitude, geoidSeparation] =
      actual;
  ExpectTime(stamp, expected.time);
  ExpectField("latitude", latitude, expected.latitude);
  ExpectField("longitude", longitude, expected.longitude);
  ExpectField("quality", quality, expected.quality);
  ExpectField("satellites", satellites, expected.satellites);
  ExpectField("hdop", hdop, expected.hdop);
  ExpectField("altitude", altitude, expected.altitude);
  ExpectField("geoidSeparation", geoidSeparation, expected.geoidSeparation);
}

void ExpectRecord(const NmeaRmc& actual, const NmeaRmc& expected) {
  const auto& [stamp, active, latitude, longitude, speedKnots, course, mode] = actual;
  ExpectTime(stamp, expected.time);
  ExpectField("active", active, expected.active);
  ExpectField("latitude", latitude, expected.latitude);
  ExpectField("longitude", longitude, expected.longitude);
  ExpectField("speedKnots", speedKnots, expected.speedKnots);
  ExpectField("course", course, expected.course);
  ExpectField("mode", mode, expected.mode);
}

TEST(NmeaParserTest, Gga) {
  const NmeaTime none{};
  const struct {
    const char* sentence;
    NmeaGga expected;  // time, latitude, longitude, quality, satellites, HDOP, altitude, geoid
  } cases[] = {
      {"$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*69",
       {{12, 35, 19, 0}, 48.1173, 11.516666666666667, 1, 8, 0.9, 545.4, 46.9}},
      // Another talker, south, three digits of longitude degrees, DGPS, the station fields.
      {"$GNGGA,001122.50,3351.5000,S,15112.7500,E,2,12,0.7,58.3,M,22.1,M,1.0,0000*78",
       {{0, 11, 22, 500}, -33.858333333333333, 151.2125, 2, 12, 0.7, 58.3, 22.1}},
      // No altitude.
      {"$GPGGA,123520.00,4807.0390,N,01131.0010,E,1,05,1.9,,,46.9,M,,*0C",
       {{12, 35, 20, 0}, 48.117316666666667, 11.516683333333333, 1, 5, 1.9, kNone, 46.9}},
      // Still searching: every field empty.
      {"$GPGGA,,,,,,0,00,99.99,,,,,,*48", {none, kNone, kNone, 0, 0, 99.99, kNone, kNone}},
      {"$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*69\r\n",
       {{12, 35, 19, 0}, 48.1173, 11.516666666666667, 1, 8, 0.9, 545.4, 46.9}},
      // A leap second: 23:59:60 is the day's last second, not an error.
      {"$GPGGA,235960.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*6F",
       {{23, 59, 60, 0}, 48.1173, 11.516666666666667, 1, 8, 0.9, 545.4, 46.9}},
      // RTK, one digit of fraction, below sea level where mean sea level is below the ellipsoid.
      {"$GPGGA,101500.5,4530.1234,N,00912.5000,E,4,14,0.6,-12.3,M,-34.2,M,1.2,0031*49",
       {{10, 15, 0, 500}, 45.502056666666667, 9.2083333333333333, 4, 14, 0.6, -12.3, -34.2}},
      // Estimated (dead reckoning), with the count of satellites and the heights left empty.
      {"$GPGGA,101500.5,4530.1234,N,00912.5000,E,6,,,,,,,,*4C",
       {{10, 15, 0, 500}, 45.502056666666667, 9.2083333333333333, 6, 0, kNone, kNone, kNone}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    NmeaGga gga{};
    ASSERT_TRUE(ParseGga(c.sentence, gga));
    ExpectRecord(gga, c.expected);
  }
}

TEST(NmeaParserTest, Rmc) {
  const struct {
    const char* sentence;
    NmeaRmc expected;  // time, active, latitude, longitude, speed, course, mode
  } cases[] = {
      {"$GLRMC,235959.999,A,4042.7680,N,07400.3600,W,12.5,270.0,311224,,,A*51",
       {{23, 59, 59, 999}, true, 40.7128, -74.006, 12.5, 270.0, 'A'}},
      // NMEA 2.1: no mode field.
      {"$GPRMC,081836,A,3751.6500,S,14507.3600,E,000.0,360.0,130998,011.3,E*62",
       {{8, 18, 36, 0}, true, -37.860833333333333, 145.12266666666667, 0.0, 360.0, 0}},
      {"$GPRMC,100000.00,V,,,,,,,170524,,,N*79",
       {{10, 0, 0, 0}, false, kNone, kNone, kNone, kNone, 'N'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    NmeaRmc rmc{};
    ASSERT_TRUE(ParseRmc(c.sentence, rmc));
    ExpectRecord(rmc, c.expected);
  }
}

// The time of day that epochs are matched by, a leap second as the day's last.
TEST(NmeaParserTest, MillisecondsOfDay) {
  const struct {
    NmeaTime time;
    int milliseconds;
  } cases[] = {
      {{12, 35, 19, 0}, 45319000},
      {{0, 11, 22, 500}, 682500},
      {{23, 59, 59, 999}, 86399999},
      {{23, 59, 60, 0}, 86400000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.time.MillisecondsOfDay(), c.milliseconds) << c.milliseconds;
  }
}

// Checksum failures, truncation, missing fields, values out of range, malformed numbers.
TEST(NmeaParserTest, MalformedSentencesAreRefused) {
  const char* gga[] = {
      "$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*68",
      "$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,",
      "$GPGGA,123519.00,4807.0380,N,0113",
      "$GPGGA,123519.00,4807.0380,N,01131.0000,E,1*7D",
      "$GPGGA,123519.00,4860.0000,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*63",
      "$GPGGA,123519.00,9100.0000,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*61",
      "$GPGGA,123519.00,4807.0380,N,18100.0000,E,1,08,0.9,545.4,M,46.9,M,,*63",
      "$GPGGA,123519.00,4807.0380,X,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*7F",
      "$GPGGA,123519.00,4807.0380,,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*27",
      "$GPGGA,256000.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*65",
      "$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,54a.4,M,46.9,M,,*3D",
      "$gpGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*69",
      // A '$' inside, in a field nothing reads, with the checksum over it: a sentence starts
      // at every '$', so this is two torn ones.
      "$GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,$,46.9,M,,*00",
  };
  const char* rmc[] = {
      "$GPRMC,100000.00,X,,,,,,,170524,,,N*77",
      "$GPRMC,100000.00,A,4042.7680,N,07400.3600,W,12.5,270.0,321224,,,A*77",
      "$GPRMC,081836,A,3751.6500,S,14507.3600,E,000.0,360.0,131398,011.3,E*69",  // month 13
      "$GPRMC,081836,A,3751.6500,S,14507.3600,E,000.0,360.0,13099,011.3,E*5A",   // five digits
      "$GPRMC,100000.00,A,4042.7680,N,07400.3600,W,12.5,270.0*32",
  };
  NmeaGga g;
  NmeaRmc r;
  for (const char* line : gga) EXPECT_FALSE(ParseGga(line, g)) << line;
  for (const char* line : rmc) EXPECT_FALSE(ParseRmc(line, r)) << line;
}

// Lines that neither parser takes, whatever they hold.
TEST(NmeaParserTest, NotAPositionSentence) {
  const std::string garbage(200, 'x');
  // Well formed but for its length: NMEA sentences are at most 82 characters.
  const std::string noise = NmeaSentence("GPGGA" + std::string(190, ','));
  // The GSA sentence has a matching checksum, so its type is what rules it out. The last string is
  // split after \x01 because a hex escape takes in every hex digit that follows, and would swallow
  // the 0.
  const std::string lines[] = {
      "",
      "$",
      "*00",
      "# a comment line of a fixture",
      "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39",
      garbage,
      noise,
      "$GPGGA,123519.00,4807.03\x01"
      "0,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*69",
  };
  for (const std::string& line : lines) {
    NmeaGga gga;
    NmeaRmc rmc;
    EXPECT_FALSE(ParseGga(line, gga)) << line;
    EXPECT_FALSE(ParseRmc(line, rmc)) << line;
  }
}

// The last string is the first with its final digit changed to G, which is no hex digit.
TEST(NmeaParserTest, ChecksumDigitsInEitherCase) {
  EXPECT_TRUE(NmeaChecksumValid("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39"));
  EXPECT_TRUE(
      NmeaChecksumValid("$GPGGA,123520.00,4807.0390,N,01131.0010,E,1,05,1.9,,,46.9,M,,*0c"));
  EXPECT_FALSE(NmeaChecksumValid("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*3G"));
}

}  // namespace

namespace {

// The GGA and the RMC of one time of day make one epoch: a void RMC makes it no fix, whatever
// the GGA says, and in either order.
TEST(NmeaEpochsTest, AVoidRmcMakesTheEpochNoFix) {
  // All four sentences carry the same time and position, so only the GGA quality and the RMC
  // status can make the results differ.
  const std::string ggaFix =
      NmeaSentence("GPGGA,120000.00,4530.0000,N,00915.0000,E,1,08,0.9,100.5,M,47.0,M,,");
  const std::string ggaNone =
      NmeaSentence("GPGGA,120000.00,4530.0000,N,00915.0000,E,0,00,99.9,100.5,M,47.0,M,,");
  const std::string rmcActive =
      NmeaSentence("GPRMC,120000.00,A,4530.0000,N,00915.0000,E,5.0,90.0,170524,,,A");
  const std::string rmcVoid =
      NmeaSentence("GPRMC,120000.00,V,4530.0000,N,00915.0000,E,5.0,90.0,170524,,,N");
  // Only a GGA with a fix together with an active RMC gives a GPS fix; either one alone can veto
  // it.
  const struct {
    std::string first, second;
    GPS_FIX_QUALITY quality;
  } cases[] = {
      {ggaFix, rmcActive, GPS_FIX_QUALITY_GPS},
      {ggaFix, rmcVoid, GPS_FIX_QUALITY_UNKNOWN},
      {rmcVoid, ggaFix, GPS_FIX_QUALITY_UNKNOWN},
      {ggaNone, rmcActive, GPS_FIX_QUALITY_UNKNOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    // A new object for each pair keeps one case's epoch out of the next.
    NmeaEpochs epochs(true);
    ASSERT_TRUE(epochs.Add(c.first));
    ASSERT_TRUE(epochs.Add(c.second));
    // Asked after the second Add: false means that sentence joined the epoch of the first, so the
    // report below draws on both.
    EXPECT_FALSE(epochs.BeganEpoch()) << "one epoch";
    EXPECT_EQ(epochs.Report().quality, c.quality);
  }
}

// Sentences without a time cannot be told to belong together: each is an epoch of its own,
// as a sentence of another time would be.
TEST(NmeaEpochsTest, UntimedSentencesAreEpochsOfTheirOwn) {
  const std::string gga = NmeaSentence("GPGGA,,4530.0000,N,00915.0000,E,1,08,0.9,100.5,M,47.0,M,,");
  const std::string rmc = NmeaSentence("GPRMC,,A,4530.0000,N,00915.0000,E,5.0,90.0,,,,A");
  NmeaEpochs epochs(true);
  ASSERT_TRUE(epochs.Add(gga));
  EXPECT_TRUE(epochs.BeganEpoch());
  ASSERT_TRUE(epochs.Add(rmc));
  EXPECT_TRUE(epochs.BeganEpoch());
  EXPECT_EQ(epochs.TimeOfDay(), -1);
  const FixReport report = epochs.Report();
  EXPECT_EQ(report.quality, GPS_FIX_QUALITY_GPS);
  EXPECT_EQ(report.speedKnots, 5.0f);
  EXPECT_EQ(report.altitude, 0) << "the GGA's altitude is another epoch's";
}

// Only GGA quality 1 (GPS) and 2 (differential) are fixes: the higher classes (PPS, RTK,
// float RTK, estimated, manual, simulated) are no position to log, alone or beside an active
// RMC.
TEST(NmeaEpochsTest, GgaQualityClasses) {
  const std::string rmcActive =
      NmeaSentence("GPRMC,120000.00,A,4530.0000,N,00915.0000,E,5.0,90.0,170524,,,A");
  for (int quality = 0; quality <= 9; ++quality) {
    SCOPED_TRACE(quality);
    const GPS_FIX_QUALITY expected = quality == 1   ? GPS_FIX_QUALITY_GPS
                                     : quality == 2 ? GPS_FIX_QUALITY_DGPS
                                                    : GPS_FIX_QUALITY_UNKNOWN;
    const std::string gga = NmeaSentence("GPGGA,120000.00,4530.0000,N,00915.0000,E," +
                                         std::to_string(quality) + ",08,0.9,100.5,M,47.0,M,,");
    NmeaEpochs alone(true);
    ASSERT_TRUE(alone.Add(gga));
    EXPECT_EQ(alone.Report().quality, expected);
    NmeaEpochs withRmc(true);
    ASSERT_TRUE(withRmc.Add(gga));
    ASSERT_TRUE(withRmc.Add(rmcActive));
    EXPECT_EQ(withRmc.Report().quality, expected);
  }
}

// The receiver's error figures: the latitude's and longitude's, in metres; the rest is read
// to check the sentence, not kept.
TEST(NmeaParserTest, Gst) {
  const struct {
    const char* sentence;
    bool parsed;
    double latitudeError, longitudeError;
  } cases[] = {
      {"$GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031*6A", true, 0.023, 0.020},
      {"$GNGST,101500.00,2.0,4.5,3.0,10.0,3.0,4.0,6.0*7C", true, 3.0, 4.0},
      {"$GPGST,101500.00,,,,,,,*7C", true, kNone, kNone},               // not yet known
      {"$GPGST,101500.00,2.0,4.5,3.0,10.0,x,4.0,6.0*37", false, 0, 0},  // a field that is no number
      {"$GPGST,101500.00,2.0,4.5,3.0*52", false, 0, 0},                 // too few fields
      {"$GPGST,101500.00,2.0,4.5,3.0,10.0,3.0,4.0,6.0*00", false, 0, 0},  // checksum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    NmeaGst gst{};
    ASSERT_EQ(ParseGst(c.sentence, gst), c.parsed);
    if (!c.parsed) continue;
    ExpectField("latitudeError", gst.latitudeError, c.latitudeError);
    ExpectField("longitudeError", gst.longitudeError, c.longitudeError);
  }
}

}  // namespace

/*
 * Checks how a gpsd TPV becomes a FixReport and how two TPVs are merged, on hand-built structs
 * without a socket. Tpv builds a report without a time and At stamps one with a second. The table
 * test passes untimed reports straight to FixFromTpv; the merge test sends pairs through MergeTpv
 * first and judges the merge by the fix that FixFromTpv makes of it.
 */
#include "platform/gps/gpsd_report.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Stands for a field that gpsd left out. In altitude or speed it must come out as 0; in latitude
// or longitude it costs the report its fix.
constexpr double kMissing = GpsdTpv::kMissing;

GpsdTpv Tpv(int mode, int status, double latitude, double longitude, double altitude = kMissing,
            double speed = kMissing) {
  GpsdTpv tpv;
  tpv.mode = mode, tpv.status = status;
  tpv.latitude = latitude, tpv.longitude = longitude;
  tpv.altitudeMsl = altitude, tpv.speed = speed;
  return tpv;
}

GpsdTpv At(GpsdTpv tpv, std::int64_t seconds) {
  tpv.hasTime = true;
  tpv.seconds = seconds;
  return tpv;
}

// The mode decides whether there is a fix, the status only which kind: mode 1 gives none even with
// coordinates, and status 2 turns a fix into DGPS.
TEST(GpsdReportTest, FixFromTpv) {
  const struct {
    const char* what;
    GpsdTpv tpv;
    GPS_FIX_QUALITY quality;
    float altitude, speedKnots;
  } cases[] = {
      {"3D, status left out", Tpv(3, 0, 45.5, 9.25, 122.4, 1.0), GPS_FIX_QUALITY_GPS, 122.4f,
       1.9438445f},
      {"2D", Tpv(2, 0, 45.5, 9.25), GPS_FIX_QUALITY_GPS, 0, 0},
      {"differential", Tpv(3, 2, 45.5, 9.25, -5.7, 0), GPS_FIX_QUALITY_DGPS, -5.7f, 0},
      {"RTK counts as a plain fix", Tpv(3, 3, 45.5, 9.25), GPS_FIX_QUALITY_GPS, 0, 0},
      {"no fix with coordinates", Tpv(1, 0, 45.5, 9.25), GPS_FIX_QUALITY_UNKNOWN, 0, 0},
      {"mode not seen", Tpv(0, 1, 45.5, 9.25), GPS_FIX_QUALITY_UNKNOWN, 0, 0},
      {"no latitude", Tpv(3, 0, kMissing, 9.25), GPS_FIX_QUALITY_UNKNOWN, 0, 0},
      {"no longitude", Tpv(2, 2, 45.5, kMissing), GPS_FIX_QUALITY_UNKNOWN, 0, 0},
      // What no float holds is unknown, before any conversion.
      {"altitude and speed 1e308", Tpv(3, 0, 45.5, 9.25, 1e308, 1e308), GPS_FIX_QUALITY_GPS, 0, 0},
      {"altitude and speed -1e308", Tpv(3, 0, 45.5, 9.25, -1e308, -1e308), GPS_FIX_QUALITY_GPS, 0,
       0},
      {"altitude and speed infinite", Tpv(3, 0, 45.5, 9.25, INFINITY, INFINITY),
       GPS_FIX_QUALITY_GPS, 0, 0},
      {"altitude out of reason", Tpv(3, 0, 45.5, 9.25, 150000, 1.0), GPS_FIX_QUALITY_GPS, 0,
       1.9438445f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FixReport fix = FixFromTpv(c.tpv);
    EXPECT_EQ(fix.quality, c.quality);
    // Without a fix only the quality is promised, so the zeros in those rows are never compared.
    if (c.quality == GPS_FIX_QUALITY_UNKNOWN) continue;
    EXPECT_EQ(fix.latitude, c.tpv.latitude);
    EXPECT_EQ(fix.longitude, c.tpv.longitude);
    EXPECT_FLOAT_EQ(fix.altitude, c.altitude);
    // Speed turns from metres per second into knots: 1.0 * 3600 / 1852 is about 1.9438445.
    EXPECT_FLOAT_EQ(fix.speedKnots, c.speedKnots);
  }
}

// The GGA report brings the altitude, the RMC report of the same second the speed.
TEST(GpsdReportTest, ReportsOfOneFixTimeMerge) {
  const GpsdTpv gga = At(Tpv(3, 0, 45.5, 9.25, 122.4), 100);
  const GpsdTpv rmc = At(Tpv(3, 0, 45.5, 9.25, kMissing, 2.0), 100);
  const FixReport merged = FixFromTpv(MergeTpv(gga, rmc));
  EXPECT_FLOAT_EQ(merged.altitude, 122.4f);
  EXPECT_FLOAT_EQ(merged.speedKnots, 3.8876889f);

  // One second later the altitude of 122.4 must not be carried over, so it reads 0.
  const GpsdTpv next = At(Tpv(3, 0, 45.6, 9.26, kMissing, 2.0), 101);
  EXPECT_EQ(FixFromTpv(MergeTpv(gga, next)).altitude, 0) << "another second replaces";
  // It has the same second as the GGA report, so only its mode 1 can take away the fix.
  const GpsdTpv lost = At(Tpv(1, 0, kMissing, kMissing), 100);
  EXPECT_EQ(FixFromTpv(MergeTpv(gga, lost)).quality, GPS_FIX_QUALITY_UNKNOWN)
      << "the later mode decides";
  const GpsdTpv untimed = Tpv(3, 0, 45.5, 9.25, kMissing, 2.0);
  EXPECT_EQ(FixFromTpv(MergeTpv(Tpv(3, 0, 45.5, 9.25, 122.4), untimed)).altitude, 0)
      << "reports without a time never merge";
}

}  // namespace

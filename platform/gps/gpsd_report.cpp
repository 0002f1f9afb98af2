/*
 * Turns gpsd's TPV data into the fix that polls see, in two pure steps. The reader thread merges
 * each new TPV with the result of the last merge, keeps that, and publishes the fix made from it.
 */
#include "platform/gps/gpsd_report.h"

#include <cmath>

namespace {

double Prefer(double later, double earlier) { return std::isfinite(later) ? later : earlier; }

}  // namespace

GpsdTpv MergeTpv(const GpsdTpv& earlier, const GpsdTpv& later) {
  const bool sameFix = earlier.hasTime && later.hasTime && earlier.seconds == later.seconds &&
                       earlier.nanoseconds == later.nanoseconds;
  // Without a time on both sides nothing shows that they belong together, so the later one stands
  // alone.
  if (!sameFix) return later;
  GpsdTpv merged = later;
  merged.latitude = Prefer(later.latitude, earlier.latitude);
  merged.longitude = Prefer(later.longitude, earlier.longitude);
  merged.altitudeMsl = Prefer(later.altitudeMsl, earlier.altitudeMsl);
  merged.speed = Prefer(later.speed, earlier.speed);
  merged.eph = Prefer(later.eph, earlier.eph);
  merged.epx = Prefer(later.epx, earlier.epx);
  merged.epy = Prefer(later.epy, earlier.epy);
  if (later.satellites < 0) merged.satellites = earlier.satellites;
  return merged;
}

FixReport FixFromTpv(const GpsdTpv& tpv) {
  FixReport fix;
  // The mode decides, not the status: libgps 3.22 reads a missing "status" as 0, and gpsd
  // leaves it out for an ordinary fix.
  if (tpv.mode < GpsdTpv::kMode2d || !std::isfinite(tpv.latitude) ||
      !std::isfinite(tpv.longitude)) {
    // Still UNKNOWN in quality, so publishing it ends the current fix.
    return fix;
  }
  fix.quality = tpv.status == GpsdTpv::kStatusDgps ? GPS_FIX_QUALITY_DGPS : GPS_FIX_QUALITY_GPS;
  fix.latitude = tpv.latitude;
  fix.longitude = tpv.longitude;
  fix.altitude = ReportedAltitude(tpv.altitudeMsl);
  // For example, 10 m/s becomes about 19.44 knots.
  fix.speedKnots = ReportedKnots(tpv.speed * kKnotsPerMetrePerSecond);
  // Only NaN counts as missing: an infinite eph is kept, and the poll reports it as infinite.
  if (!std::isnan(tpv.eph)) {
    fix.accuracy = tpv.eph;
  } else if (!std::isnan(tpv.epx) && !std::isnan(tpv.epy)) {
    // Parts of 3 m and 4 m give 5 m.
    fix.accuracy = std::hypot(tpv.epx, tpv.epy);
  }
  fix.satellites = tpv.satellites;
  return fix;
}

#include "platform/gps/geoclue_location.h"

#include <cmath>

FixReport FixFromLocation(const GeoclueLocation& location) {
  FixReport fix;
  // !(a <= b) also refuses NaN.
  if (!(location.accuracy <= kFixAccuracy) || !(std::fabs(location.latitude) <= 90) ||
      !(std::fabs(location.longitude) <= 180)) {
    return fix;
  }
  fix.quality = GPS_FIX_QUALITY_GPS;
  fix.latitude = location.latitude;
  fix.longitude = location.longitude;
  // GeoClue's unknown altitude, the lowest double, lies beyond a float's range, as does
  // anything else that is no altitude.
  if (std::isfinite(location.altitude) && std::fabs(location.altitude) <= FLT_MAX) {
    fix.altitude = static_cast<float>(location.altitude);
  }
  if (std::isfinite(location.speed) && location.speed >= 0 && location.speed <= FLT_MAX / 2) {
    fix.speedKnots = static_cast<float>(location.speed * kKnotsPerMetrePerSecond);
  }
  return fix;
}

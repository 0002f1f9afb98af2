#include "platform/gps/geoclue_location.h"

#include <cmath>

FixReport FixFromLocation(const GeoclueLocation& location) {
  FixReport fix;
  fix.quality = GPS_FIX_QUALITY_GPS;
  fix.latitude = location.latitude;
  fix.longitude = location.longitude;
  // A NaN accuracy is no accuracy stated but a broken one: it counts as infinite.
  fix.accuracy = std::isnan(location.accuracy) ? INFINITY : location.accuracy;
  // GeoClue's unknown altitude, the lowest double, is out of range as well.
  fix.altitude = ReportedAltitude(location.altitude);
  if (location.speed >= 0) {  // GeoClue's unknown speed is -1
    fix.speedKnots = ReportedKnots(location.speed * kKnotsPerMetrePerSecond);
  }
  return fix;
}

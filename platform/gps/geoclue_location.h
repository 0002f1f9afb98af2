// A GeoClue Location object's properties, and the report they make.
#pragma once

#include <cfloat>
#include <cstdint>

#include "platform/gps/latest_report.h"

struct GeoclueLocation {
  // GeoClue's own marks for a value it does not know.
  static constexpr double kUnknownAltitude = -DBL_MAX;
  static constexpr double kUnknownSpeed = -1;
  static constexpr double kUnknownHeading = -1;

  double latitude = 0, longitude = 0;           // degrees
  double accuracy = DBL_MAX;                    // metres, the radius around the position
  double altitude = kUnknownAltitude;           // metres above mean sea level
  double speed = kUnknownSpeed;                 // metres per second
  double heading = kUnknownHeading;             // degrees from north
  std::uint64_t seconds = 0, microseconds = 0;  // when it was taken, since 1970
};

// A GPS fix with GeoClue's accuracy, altitude and speed where known (0 where not, as other
// receivers give them); the poll refuses a poor one (GeoClue also hands out Wi-Fi and IP
// positions, kilometres off) as it refuses one that is no position.
FixReport FixFromLocation(const GeoclueLocation& location);

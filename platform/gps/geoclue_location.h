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

// GeoClue also hands out Wi-Fi and IP positions, kilometres off; only one within this many
// metres counts as a fix.
inline constexpr double kFixAccuracy = 100;

// A GPS fix for an accurate position, with altitude and speed where known (0 where not, as
// other receivers give them); no fix for a poor one or one that is not a position.
FixReport FixFromLocation(const GeoclueLocation& location);

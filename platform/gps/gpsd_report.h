// What the gpsd receiver keeps of gpsd's TPV reports, and how a report becomes a fix. Kept
// apart from libgps so that the rules can be tested without a gpsd.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/gps/latest_report.h"

struct GpsdTpv {
  static constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();
  // gpsd's values of mode and status that matter here (gps.h: MODE_2D, STATUS_DGPS_FIX).
  static constexpr int kMode2d = 2;
  static constexpr int kStatusDgps = 2;

  bool hasTime = false;
  std::int64_t seconds = 0, nanoseconds = 0;  // fix time, when hasTime
  int mode = 0, status = 0;
  // Fields that gpsd leaves out of a report are NaN.
  double latitude = kMissing, longitude = kMissing;
  double altitudeMsl = kMissing;
  double speed = kMissing;  // metres per second
  // Estimated horizontal error, and its longitude and latitude parts, in metres.
  double eph = kMissing, epx = kMissing, epy = kMissing;
  int satellites = -1;  // used in the fix, from gpsd's last SKY; -1 unknown
};

// gpsd may send two TPVs for one fix time, one from GGA and one from RMC: the later report
// is merged into the earlier one, its finite fields winning, so that the altitude of the one
// and the speed of the other both survive. Reports of different times replace each other.
GpsdTpv MergeTpv(const GpsdTpv& earlier, const GpsdTpv& later);

// A fix when the mode is 2D or 3D and both coordinates are finite. Its accuracy is eph, else
// the length of (epx, epy); gpsd's coordinates are degrees always.
FixReport FixFromTpv(const GpsdTpv& tpv);

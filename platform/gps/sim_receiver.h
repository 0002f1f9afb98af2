// A built-in receiver for demonstrations and tests: a few polls without fix, then a walk
// along a fixed route with turns, climbs and standstills. The position depends only on the
// kernel clock's time since the device was opened, so a virtual clock makes it repeatable.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/gps/receiver.h"

class SimReceiver : public GpsReceiver {
 public:
  static constexpr double kDefaultLatitude = 45.4642;
  static constexpr double kDefaultLongitude = 9.19;
  static constexpr int kPollsWithoutFix = 3;

  SimReceiver(double latitude, double longitude);
  DWORD GetPosition(GPS_POSITION& position, DWORD maximumAge) override;

  struct Sample {
    double latitude, longitude;
    float altitude, speedKnots;
  };
  // Where the walk is after the given time; the route repeats from where it ends.
  Sample At(std::int64_t milliseconds) const;

 private:
  double latitude_, longitude_;
  std::int64_t openedAt_;
  std::mutex lock_;
  int polls_ = 0;
};

// "" for the default start, or "LAT,LON" in decimal degrees; nullptr when that is malformed.
std::shared_ptr<GpsReceiver> MakeSimReceiver(const std::string& start);

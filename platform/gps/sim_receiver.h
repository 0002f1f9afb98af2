// A built-in receiver for demonstrations and tests: a few seconds without fix, then a walk
// along a fixed route with turns, climbs and standstills. Both depend only on the kernel
// clock's time since the device was opened, whatever the polling interval, so a virtual
// clock makes them repeatable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gps/receiver.h"

class SimReceiver : public GpsReceiver {
 public:
  static constexpr double kDefaultLatitude = 45.4642;
  static constexpr double kDefaultLongitude = 9.19;
  // From opening the device: the time a receiver takes to find its satellites.
  static constexpr std::int64_t kMillisecondsWithoutFix = 3000;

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
};

// "" for the default start, or "LAT,LON" in decimal degrees; nullptr when that is malformed.
std::shared_ptr<GpsReceiver> MakeSimReceiver(const std::string& start);

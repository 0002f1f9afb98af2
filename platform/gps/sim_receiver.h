// A built-in receiver for demonstrations and tests: a few seconds without fix, then a walk
// along a fixed route with turns, climbs and standstills. Both depend only on the kernel
// clock's time since the device was opened, whatever the polling interval, so a virtual
// clock makes them repeatable. It reports once a second from its opening, as a GNSS receiver
// does, and a thread of its own signals those reports up to the first with a fix.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gps/receiver.h"

class SimReceiver : public GpsReceiver {
 public:
  static constexpr double kDefaultLatitude = 45.4642;
  static constexpr double kDefaultLongitude = 9.19;
  // From opening the device: the time a receiver takes to find its satellites.
  static constexpr std::int64_t kMillisecondsWithoutFix = 3000;
  static constexpr std::int64_t kReportMilliseconds = 1000;

  SimReceiver(double latitude, double longitude);
  ~SimReceiver() override;  // ends the thread that signals
  SimReceiver(const SimReceiver&) = delete;
  SimReceiver& operator=(const SimReceiver&) = delete;
  DWORD GetPosition(GPS_POSITION& position, DWORD maximumAge) override;
  // Starts the thread that signals, once.
  void SignalReports(Event* newReport) override;

  struct Sample {
    double latitude, longitude;
    float altitude, speedKnots;
  };
  // Where the walk is after the given time; the route repeats from where it ends.
  Sample At(std::int64_t milliseconds) const;

 private:
  void SignalUntilFix();

  double latitude_, longitude_;
  std::int64_t openedAt_;
  std::mutex lock_;
  Event* newReport_ = nullptr;  // under lock_
  Event stop_;
  std::thread signaller_;
};

// "" for the default start, or "LAT,LON" in decimal degrees; nullptr when that is malformed.
std::shared_ptr<GpsReceiver> MakeSimReceiver(const std::string& start);

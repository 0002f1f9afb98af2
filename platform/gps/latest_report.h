// The latest report of a receiver, shared between the thread that reads the receiver and
// the threads that poll it. A poll never waits for the receiver: it copies what is here.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>

#include "platform/event.h"
#include "platform/gps/gps_api.h"

// Receivers that read metres per second give the record its knots with this.
inline constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;

// One position report in the record's units.
struct FixReport {
  GPS_FIX_QUALITY quality = GPS_FIX_QUALITY_UNKNOWN;  // UNKNOWN: no fix
  double latitude = 0, longitude = 0;                 // degrees
  float altitude = 0;                                 // metres above mean sea level; 0 unknown
  float speedKnots = 0;
  // The horizontal error in metres as the receiver states it; NaN when it states none. A
  // stated value that is no error (negative, infinite) is kept, for the poll to refuse.
  double accuracy = std::numeric_limits<double>::quiet_NaN();
  int satellites = -1;  // satellites used in the fix; -1 unknown
};

// An altitude in metres as a report keeps it, or 0 (unknown) for one that no receiver on or
// above the earth can report: below -1,000 m (the lowest dry land, the Dead Sea's shore, is
// -430 m; a mine deep enough to go further has no sky to fix from) or above 100,000 m (the
// edge of space; balloons, the highest things that carry a logger, reach about 50 km). The
// test comes before any conversion, so that 1e308 or NaN never meets a float.
float ReportedAltitude(double metres);
// A speed in knots as a float, or 0 (unknown) for one no float holds (NaN, 1e308).
float ReportedKnots(double knots);

class LatestReport {
 public:
  // What a reader thread has done so far; tests and callers wait on it.
  struct Progress {
    std::uint64_t reports = 0;  // reports published
    int connections = 0;        // times the source was reached
    int failures = 0;           // attempts to reach it that failed
    bool connected = false;
    int pollsWaiting = 0;     // polls in WaitForFirstReport
    std::uint64_t reads = 0;  // reads of the source, each after a wait for its input
  };

  // Sets the event at each report published from now on (nullptr: none); set under the lock,
  // so that once this returns an event given before is set no more.
  void SignalTo(Event* newReport);
  // Replaces the latest report; it arrived at the given kernel-clock time.
  void Publish(const FixReport& report, std::int64_t arrivedAt);
  void Publish(const FixReport& report);  // arrived now
  // The source went away: no report until the next one.
  void Forget();
  void SetConnected(bool connected);
  void CountFailure();
  void CountRead();

  // Fills the record's position fields, with the report's number and age. Without a report
  // younger than maximumAge milliseconds the record says no fix and keeps the last fixed
  // position, so that a course computed across a gap starts from where the device was, not
  // from 0,0.
  void Fill(GPS_POSITION& position, DWORD maximumAge) const;

  // Waits until the first report has come (true) or the timeout has passed or EndWaits has
  // been called (false); at once when a report came before.
  bool WaitForFirstReport(std::chrono::milliseconds timeout);
  // The source is being closed: every wait for the first report ends now, and later ones
  // at once.
  void EndWaits();

  Progress Current() const;
  // Waits until the condition holds of the progress; false after the timeout.
  bool WaitFor(const std::function<bool(const Progress&)>& condition,
               std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  bool have_ = false;
  FixReport latest_;
  std::int64_t arrivedAt_ = 0;
  FixReport lastFixed_;
  std::int64_t lastFixedAt_ = 0;
  Progress progress_;
  bool waitsEnded_ = false;
  Event* newReport_ = nullptr;
};

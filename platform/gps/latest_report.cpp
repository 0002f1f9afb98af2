/*
 * Holds one receiver's newest report and its last real fix under a single mutex, between the
 * reader thread that publishes and the threads that poll. Publishing replaces the report, counts
 * it and wakes waiters; Fill copies a snapshot out and judges its age at that moment. Losing the
 * source drops only the newest report, so the last fixed position stays available. One condition
 * variable serves both kinds of wait, so a change to the progress has to notify everyone.
 */
#include "platform/gps/latest_report.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/kernel.h"

float ReportedAltitude(double metres) {
  constexpr double kLowest = -1000, kHighest = 100000;
  // !(a <= b) also refuses NaN.
  if (!(metres >= kLowest && metres <= kHighest)) return 0;
  return static_cast<float>(metres);
}

float ReportedKnots(double knots) {
  // Tested as a double, because converting a value beyond a float's range is undefined behaviour.
  // NaN fails the comparison and gives 0 as well.
  if (!(std::fabs(knots) <= FLT_MAX)) return 0;
  return static_cast<float>(knots);
}

void LatestReport::SignalTo(Event* newReport) {
  std::lock_guard lock(lock_);
  newReport_ = newReport;
}

void LatestReport::Publish(const FixReport& report, std::int64_t arrivedAt) {
  {
    std::lock_guard lock(lock_);
    have_ = true;
    latest_ = report;
    arrivedAt_ = arrivedAt;
    // A report without a fix replaces latest_ but leaves this pair alone, which is what Fill falls
    // back on.
    if (report.quality != GPS_FIX_QUALITY_UNKNOWN) lastFixed_ = report, lastFixedAt_ = arrivedAt;
    ++progress_.reports;
    // An event already set costs nothing here: no one who is not waiting is woken.
    if (newReport_ != nullptr) newReport_->Set();
  }
  changed_.notify_all();
}

void LatestReport::Publish(const FixReport& report) { Publish(report, SteadyMilliseconds()); }

void LatestReport::Forget() {
  std::lock_guard lock(lock_);
  have_ = false;
}

void LatestReport::SetConnected(bool connected) {
  {
    std::lock_guard lock(lock_);
    if (connected) ++progress_.connections;
    progress_.connected = connected;
    // A report from before the break must not pass as fresh, however young it is. The report count
    // runs on across reconnections.
    if (!connected) have_ = false;
  }
  changed_.notify_all();
}

void LatestReport::CountFailure() {
  {
    std::lock_guard lock(lock_);
    ++progress_.failures;
  }
  changed_.notify_all();
}

void LatestReport::CountRead() {
  {
    std::lock_guard lock(lock_);
    ++progress_.reads;
  }
  changed_.notify_all();
}

void LatestReport::Fill(GPS_POSITION& position, DWORD maximumAge) const {
  const std::int64_t now = SteadyMilliseconds();
  FixReport report;
  std::uint64_t number = 0;
  std::int64_t age = 0;
  {
    std::lock_guard lock(lock_);
    number = progress_.reports;
    age = now - arrivedAt_;
    // Say a fix arrived at 1000, a report without one at 3000, and it is now 4000 with maximumAge
    // 5000. The newest report is fresh but has no fix, so the record gets the position from 1000
    // with age 3000, quality UNKNOWN and speed 0, yet number 2.
    const bool fresh = have_ && age <= static_cast<std::int64_t>(maximumAge);
    if (fresh && latest_.quality != GPS_FIX_QUALITY_UNKNOWN) {
      report = latest_;
    } else {
      age = now - lastFixedAt_;
      report = lastFixed_;
      report.quality = GPS_FIX_QUALITY_UNKNOWN;
      report.speedKnots = 0;
    }
  }
  // The caller's two header fields are saved across the memset, which zeroes the reserved space
  // and the fields whose flags stay unset.
  const DWORD version = position.dwVersion, size = position.dwSize;
  std::memset(&position, 0, sizeof position);
  position.dwVersion = version, position.dwSize = size;
  position.dblLatitude = report.latitude;
  position.dblLongitude = report.longitude;
  position.flAltitudeWRTSeaLevel = report.altitude;
  position.flSpeed = report.speedKnots;
  position.FixQuality = report.quality;
  position.dwReportFlags = LODRIN_REPORT_DEGREES | LODRIN_REPORT_NUMBERED;
  if (!std::isnan(report.accuracy)) {
    position.dwReportFlags |= LODRIN_REPORT_ACCURACY;
    // What is no error at all, or beyond a float, becomes infinite: a fix no poll takes.
    position.flHorizontalAccuracy = report.accuracy >= 0 && report.accuracy <= FLT_MAX
                                        ? static_cast<float>(report.accuracy)
                                        : INFINITY;
  }
  if (report.satellites >= 0) {
    position.dwReportFlags |= LODRIN_REPORT_SATELLITES;
    position.dwSatellitesUsed = static_cast<DWORD>(report.satellites);
  }
  position.ullReportNumber = number;
  // The clock was read before the lock was taken, so a report published in between can seem to
  // come from the future; its age becomes 0. The upper cap is about 24.8 days.
  position.dwReportAge = age < 0 ? 0 : age > 0x7fffffff ? 0x7fffffff : static_cast<DWORD>(age);
}

bool LatestReport::WaitForFirstReport(std::chrono::milliseconds timeout) {
  std::unique_lock lock(lock_);
  ++progress_.pollsWaiting;
  changed_.notify_all();
  // The predicate is tested before sleeping, so an earlier report or EndWaits lets the poll
  // through at once.
  changed_.wait_for(lock, timeout, [this] { return progress_.reports > 0 || waitsEnded_; });
  --progress_.pollsWaiting;
  const bool came = progress_.reports > 0;
  lock.unlock();
  changed_.notify_all();
  return came;
}

void LatestReport::EndWaits() {
  {
    std::lock_guard lock(lock_);
    waitsEnded_ = true;
  }
  changed_.notify_all();
}

LatestReport::Progress LatestReport::Current() const {
  std::lock_guard lock(lock_);
  return progress_;
}

bool LatestReport::WaitFor(const std::function<bool(const Progress&)>& condition,
                           std::chrono::milliseconds timeout) const {
  std::unique_lock lock(lock_);
  // The condition runs with lock_ held, so it must not call back into this object.
  return changed_.wait_for(lock, timeout, [&] { return condition(progress_); });
}

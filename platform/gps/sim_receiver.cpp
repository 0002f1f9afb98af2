#include "platform/gps/sim_receiver.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/kernel.h"

namespace {

constexpr double kMetresPerDegree = 111320.0;
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr double kStartAltitude = 122.0;
constexpr float kSimAccuracy = 5;  // metres

struct Leg {
  double heading;     // degrees clockwise from north
  double speedKnots;  // 0 for a standstill
  double climb;       // metres per second
  int seconds;
};

// A walk of about eight minutes: out north, a pause, east up a slope, a diagonal, a pause,
// back south and west down to where it began.
constexpr Leg kRoute[] = {
    {0, 3.0, 0.10, 40},    {0, 0.0, 0.0, 10},    {90, 3.5, 0.25, 50},   {45, 4.0, 0.0, 40},
    {135, 3.0, -0.15, 30}, {0, 0.0, 0.0, 8},     {180, 3.5, -0.05, 60}, {270, 4.0, -0.20, 55},
    {225, 2.5, 0.0, 30},   {315, 3.0, 0.05, 25}, {0, 0.0, 0.0, 12},     {0, 2.0, 0.0, 20},
};

struct Offset {
  double north = 0, east = 0, up = 0;
};

// Displacement in metres after some seconds on one leg. Headings count from north, so the cosine
// gives the north part and the sine the east part: 3 knots at heading 0 for 40 s is about 61.7 m
// north.
Offset Walk(const Leg& leg, double seconds) {
  const double metres = leg.speedKnots * kMetresPerSecondPerKnot * seconds;
  const double radians = leg.heading * M_PI / 180.0;
  return {metres * std::cos(radians), metres * std::sin(radians), leg.climb * seconds};
}

}  // namespace

SimReceiver::SimReceiver(double latitude, double longitude)
    : latitude_(latitude), longitude_(longitude), openedAt_(SteadyMilliseconds()) {}

SimReceiver::~SimReceiver() {
  stop_.Set();
  if (signaller_.joinable()) signaller_.join();
}

void SimReceiver::SignalReports(Event* newReport) {
  std::lock_guard lock(lock_);
  newReport_ = newReport;
  if (newReport != nullptr && !signaller_.joinable()) {
    signaller_ = std::thread([this] { SignalUntilFix(); });
  }
}

// Each second's report, up to the first with a fix; after it every poll finds a fix, so
// nothing waits for a report any more and the thread ends rather than wake for no one.
void SimReceiver::SignalUntilFix() {
  NameCurrentThread("sim-receiver");
  for (std::int64_t due = openedAt_ + kReportMilliseconds;; due += kReportMilliseconds) {
    for (std::int64_t left = due - SteadyMilliseconds(); left > 0;
         left = due - SteadyMilliseconds()) {
      if (WaitForEvent(stop_, static_cast<DWORD>(left))) return;
    }
    {
      std::lock_guard lock(lock_);
      if (newReport_ != nullptr) newReport_->Set();
    }
    if (due - openedAt_ >= kMillisecondsWithoutFix) return;
  }
}

SimReceiver::Sample SimReceiver::At(std::int64_t milliseconds) const {
  int routeMs = 0;
  for (const Leg& leg : kRoute) routeMs += leg.seconds * 1000;
  Offset lap;
  for (const Leg& leg : kRoute) {
    const Offset o = Walk(leg, leg.seconds);
    lap.north += o.north, lap.east += o.east, lap.up += o.up;
  }
  // Whole laps are added as a multiple of one lap's displacement, so the position does not jump
  // when the route restarts. The legs last 380 s together: 400000 ms is one lap plus 20 s, which
  // is 20 s into the first leg. The climbs sum to -0.75 m, so each lap starts that much lower than
  // the one before.
  const std::int64_t laps = milliseconds / routeMs;
  double rest = static_cast<double>(milliseconds % routeMs) / 1000.0;
  Offset at{lap.north * laps, lap.east * laps, lap.up * laps};
  double speed = 0;
  for (const Leg& leg : kRoute) {
    const double t = std::min(rest, static_cast<double>(leg.seconds));
    const Offset o = Walk(leg, t);
    at.north += o.north, at.east += o.east, at.up += o.up;
    rest -= t;
    // The leg that uses up the remaining time gives the speed; at an exact boundary, such as 40 s,
    // that is the leg just ending.
    if (rest <= 0) {
      speed = leg.speedKnots;
      break;
    }
  }
  const double latitude = latitude_ + at.north / kMetresPerDegree;
  // A degree of longitude shrinks with the cosine of the latitude, to about 78 km at the default
  // start. The start's latitude is used throughout, so the scale stays the same along the walk.
  const double longitude =
      longitude_ + at.east / (kMetresPerDegree * std::cos(latitude_ * M_PI / 180.0));
  return {latitude, longitude, static_cast<float>(kStartAltitude + at.up),
          static_cast<float>(speed)};
}

DWORD SimReceiver::GetPosition(GPS_POSITION& position, DWORD) {
  const std::int64_t sinceOpened = SteadyMilliseconds() - openedAt_;
  const DWORD version = position.dwVersion, size = position.dwSize;
  std::memset(&position, 0, sizeof position);
  position.dwVersion = version, position.dwSize = size;
  if (sinceOpened < kMillisecondsWithoutFix) return ERROR_SUCCESS;  // searching: FixQuality 0
  const Sample s = At(sinceOpened);
  position.dblLatitude = s.latitude;
  position.dblLongitude = s.longitude;
  position.flAltitudeWRTSeaLevel = s.altitude;
  position.flSpeed = s.speedKnots;
  position.FixQuality = GPS_FIX_QUALITY_GPS;
  // A walk in open sky, as good as a phone's GNSS gets; every poll is a new position.
  position.dwReportFlags = LODRIN_REPORT_DEGREES | LODRIN_REPORT_ACCURACY;
  position.flHorizontalAccuracy = kSimAccuracy;
  return ERROR_SUCCESS;
}

std::shared_ptr<GpsReceiver> MakeSimReceiver(const std::string& start) {
  if (start.empty()) {
    return std::make_shared<SimReceiver>(SimReceiver::kDefaultLatitude,
                                         SimReceiver::kDefaultLongitude);
  }
  const char* text = start.c_str();
  char* end = nullptr;
  const double latitude = std::strtod(text, &end);
  if (end == text || *end != ',') return nullptr;
  text = end + 1;
  const double longitude = std::strtod(text, &end);
  if (end == text || *end != '\0') return nullptr;
  // The negated comparisons also refuse NaN, which strtod accepts as text. The limit of 89 degrees
  // keeps the cosine that At divides by away from zero.
  if (!(std::fabs(latitude) <= 89.0) || !(std::fabs(longitude) <= 180.0)) return nullptr;
  return std::make_shared<SimReceiver>(latitude, longitude);
}

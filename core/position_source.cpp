#include "core/position_source.h"

#include <cmath>

namespace {
constexpr DWORD kMaximumFixAge = 4000;  // milliseconds
}

int OpenGps(ProgramState& state) {
  if (state.gpsDevice != nullptr) return 1;
  state.gpsDevice = GPSOpenDevice(nullptr, nullptr, nullptr, 0);
  if (state.gpsDevice == nullptr) return 0;
  if (state.logEnabled == 1) OpenTrackLog(state.logFile, state.logPath);
  return 1;
}

int CloseGps(ProgramState& state) {
  if (state.gpsDevice == nullptr) return 0;
  GPSCloseDevice(state.gpsDevice);
  state.gpsDevice = nullptr;
  CloseTrackLog(state.logFile);
  state.logEnabled = 0;
  return 1;
}

int PollFix(const ProgramState& state, GPS_POSITION& record) {
  if (state.gpsDevice == nullptr) return 0;
  record.dwSize = GPS_POSITION_SIZE;
  record.dwVersion = GPS_VERSION_1;
  if (GPSGetPosition(state.gpsDevice, &record, kMaximumFixAge, 0) != ERROR_SUCCESS) return 0;
  const int valid =
      record.FixQuality == GPS_FIX_QUALITY_GPS || record.FixQuality == GPS_FIX_QUALITY_DGPS;
  // Some receivers deliver degrees and minutes; a coordinate out of range gives them away,
  // and then both are in that form.
  const bool inRange = record.dblLatitude >= -90 && record.dblLatitude <= 90 &&
                       record.dblLongitude >= -180 && record.dblLongitude <= 180;
  if (!inRange) {
    record.dblLatitude = DegreesMinutesToDegrees(record.dblLatitude);
    record.dblLongitude = DegreesMinutesToDegrees(record.dblLongitude);
  }
  return valid;
}

int PollCurrentFix(ProgramState& state) { return PollFix(state, state.currentFix); }

double DegreesMinutesToDegrees(double value) {
  const double d = value / 100;
  const double n = std::trunc(d);  // toward zero, so a negative input mirrors a positive one
  const double f = d - n;
  return n + f * 1.666666666666667;
}

float KnotsToKmh(float knots) { return static_cast<float>(static_cast<double>(knots) * 1.852); }

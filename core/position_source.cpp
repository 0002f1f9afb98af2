#include "core/position_source.h"

#include <cmath>

#include "core/process_state.h"

namespace {
constexpr DWORD kMaximumFixAge = 4000;  // milliseconds

// False for NaN too, as every comparison with it is.
bool IsPosition(double latitude, double longitude) {
  return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}
}  // namespace

int OpenGps() {
  if (gpsDevice != nullptr) return 1;
  gpsDevice = GPSOpenDevice(nullptr, nullptr, nullptr, 0);
  if (gpsDevice == nullptr) return 0;
  if (logEnabled == 1) OpenTrackLog(logFile, logPath);
  return 1;
}

int CloseGps() {
  if (gpsDevice == nullptr) return 0;
  GPSCloseDevice(gpsDevice);
  gpsDevice = nullptr;
  CloseTrackLog(logFile);
  logEnabled = 0;
  return 1;
}

int PollFix(GPS_POSITION& record) {
  if (gpsDevice == nullptr) return 0;
  record.dwSize = GPS_POSITION_SIZE;
  record.dwVersion = GPS_VERSION_1;
  const double lastLatitude = record.dblLatitude, lastLongitude = record.dblLongitude;
  if (GPSGetPosition(gpsDevice, &record, kMaximumFixAge, 0) != ERROR_SUCCESS) return 0;
  const int valid =
      record.FixQuality == GPS_FIX_QUALITY_GPS || record.FixQuality == GPS_FIX_QUALITY_DGPS;
  // Some receivers deliver degrees and minutes; a coordinate out of range gives them away,
  // and then both are in that form.
  if (!IsPosition(record.dblLatitude, record.dblLongitude)) {
    record.dblLatitude = DegreesMinutesToDegrees(record.dblLatitude);
    record.dblLongitude = DegreesMinutesToDegrees(record.dblLongitude);
  }
  // Every receiver's fix passes here, after the repair: what is still no place on the earth
  // (out of range, infinite, not a number) is no fix, and leaves the last coordinates, so
  // that neither the log nor the next course sees it.
  if (!IsPosition(record.dblLatitude, record.dblLongitude)) {
    record.dblLatitude = lastLatitude;
    record.dblLongitude = lastLongitude;
    return 0;
  }
  return valid;
}

int PollCurrentFix() { return PollFix(currentFix); }

double DegreesMinutesToDegrees(double value) {
  const double d = value / 100;
  const double n = std::trunc(d);  // toward zero, so a negative input mirrors a positive one
  const double f = d - n;
  return n + f * 1.666666666666667;
}

float KnotsToKmh(float knots) { return static_cast<float>(static_cast<double>(knots) * 1.852); }

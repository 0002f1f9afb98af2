#include "core/position_source.h"

#include <cmath>

#include "core/bearing.h"

namespace {
// GeoClue hands out Wi-Fi and IP positions too, kilometres off, and a GNSS receiver's first
// fixes after a cold start can be as poor: a fix counts only within this many metres.
constexpr float kFixAccuracy = 100;
}  // namespace

bool OpenGps(ProgramState& state) {
  if (state.gpsDevice != nullptr) return true;
  state.gpsDevice = GPSOpenDevice(&state.WorkerParams.newReport, nullptr, nullptr, 0);
  if (state.gpsDevice == nullptr) return false;
  if (state.logEnabled == 1) OpenTrackLog(state.logFile, state.logPath);
  return true;
}

bool CloseGps(ProgramState& state) {
  if (state.gpsDevice == nullptr) return false;
  GPSCloseDevice(state.gpsDevice);
  state.gpsDevice = nullptr;
  CloseTrackLog(state.logFile);
  state.logEnabled = 0;
  return true;
}

bool PollFix(const ProgramState& state, GPS_POSITION& record, bool* refused) {
  if (refused != nullptr) *refused = false;
  if (state.gpsDevice == nullptr) return false;
  record.dwSize = GPS_POSITION_SIZE;
  record.dwVersion = GPS_VERSION_1;
  const double lastLatitude = record.dblLatitude, lastLongitude = record.dblLongitude;
  const DWORD result = GPSGetPosition(state.gpsDevice, &record, kMaximumFixAge, 0);
  if (result != ERROR_SUCCESS) {
    if (refused != nullptr) *refused = result == ERROR_DEVICE_NOT_AVAILABLE;
    return false;
  }
  const bool valid =
      record.FixQuality == GPS_FIX_QUALITY_GPS || record.FixQuality == GPS_FIX_QUALITY_DGPS;
  // Some drivers deliver degrees and minutes; a coordinate out of range gives them away, and
  // then both are in that form. A receiver that gives degrees always says so, and its values
  // out of range are no position.
  if ((record.dwReportFlags & LODRIN_REPORT_DEGREES) == 0 &&
      !IsPosition(record.dblLatitude, record.dblLongitude)) {
    record.dblLatitude = DegreesMinutesToDegrees(record.dblLatitude);
    record.dblLongitude = DegreesMinutesToDegrees(record.dblLongitude);
  }
  // Every receiver's fix passes here, after the repair: what is still no place on the earth
  // (out of range, infinite, not a number), or a place known to be off by more than the
  // accuracy a fix needs, is no fix, and leaves the last coordinates, so that neither the log
  // nor the next course sees it. !(a <= b) also refuses NaN.
  // A receiver of ours fills a record without a fix with the last position it had, which may
  // be one this rule refused: the record's own last fix stands instead.
  const bool accurate = (record.dwReportFlags & LODRIN_REPORT_ACCURACY) == 0 ||
                        record.flHorizontalAccuracy <= kFixAccuracy;
  const bool ours = (record.dwReportFlags & LODRIN_REPORT_DEGREES) != 0;
  if (!IsPosition(record.dblLatitude, record.dblLongitude) || (valid && !accurate) ||
      (!valid && ours)) {
    record.dblLatitude = lastLatitude;
    record.dblLongitude = lastLongitude;
    return false;
  }
  return valid;
}

bool PollCurrentFix(ProgramState& state, bool* refused) {
  return PollFix(state, state.currentFix, refused);
}

double DegreesMinutesToDegrees(double value) {
  const double d = value / 100;
  const double n = std::trunc(d);  // toward zero, so a negative input mirrors a positive one
  const double f = d - n;
  return n + f * 1.666666666666667;
}

float KnotsToKmh(float knots) { return static_cast<float>(static_cast<double>(knots) * 1.852); }

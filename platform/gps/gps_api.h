// The GPS driver's three calls and its position record. Which receiver serves them is the
// driver's own setting, the environment variable LODRIN_GPS (see receiver_config.h).
#pragma once

#include <string>

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

constexpr DWORD GPS_VERSION_1 = 1;
constexpr DWORD GPS_POSITION_SIZE = 344;

enum GPS_FIX_QUALITY : std::int32_t {
  GPS_FIX_QUALITY_UNKNOWN = 0,
  GPS_FIX_QUALITY_GPS = 1,
  GPS_FIX_QUALITY_DGPS = 2,
};

// 344 bytes; the fields the program uses sit at fixed offsets, the rest is reserved and left
// zero by our receivers.
struct GPS_POSITION {
  DWORD dwVersion;
  DWORD dwSize;
  BYTE reserved0[24];
  double dblLatitude;   // degrees, north positive
  double dblLongitude;  // degrees, east positive
  float flSpeed;        // knots over ground
  BYTE reserved1[12];
  float flAltitudeWRTSeaLevel;  // metres above mean sea level
  BYTE reserved2[4];
  GPS_FIX_QUALITY FixQuality;
  // Our receivers' own account of the report, in space the record leaves reserved. A driver
  // that fills none of it (all zero) is one whose coordinates may be in degrees and minutes,
  // of unknown accuracy, and whose every answer is a new report.
  DWORD dwReportFlags;         // LODRIN_REPORT_* bits
  float flHorizontalAccuracy;  // metres, with LODRIN_REPORT_ACCURACY; infinite for a bad one
  DWORD dwSatellitesUsed;      // with LODRIN_REPORT_SATELLITES
  DWORD dwReportAge;  // milliseconds since the report of the position came, with ..._NUMBERED
  std::uint64_t ullReportNumber;  // counts the receiver's reports from 1, with ..._NUMBERED
  BYTE reserved3[240];
};

// The coordinates are decimal degrees always, never degrees and minutes.
constexpr DWORD LODRIN_REPORT_DEGREES = 1;
constexpr DWORD LODRIN_REPORT_ACCURACY = 2;
constexpr DWORD LODRIN_REPORT_SATELLITES = 4;
constexpr DWORD LODRIN_REPORT_NUMBERED = 8;

static_assert(sizeof(GPS_POSITION) == 344);
static_assert(offsetof(GPS_POSITION, dwVersion) == 0);
static_assert(offsetof(GPS_POSITION, dwSize) == 4);
static_assert(offsetof(GPS_POSITION, dblLatitude) == 32);
static_assert(offsetof(GPS_POSITION, dblLongitude) == 40);
static_assert(offsetof(GPS_POSITION, flSpeed) == 48);
static_assert(offsetof(GPS_POSITION, flAltitudeWRTSeaLevel) == 64);
static_assert(offsetof(GPS_POSITION, FixQuality) == 72);
static_assert(offsetof(GPS_POSITION, ullReportNumber) == 96);

// Opens the receiver that LODRIN_GPS names; 0 when it cannot be reached. newLocationData,
// when given, is an Event (platform/event.h) that the driver sets at each new report of the
// receiver until the device is closed; it must outlive the device. The other event, the
// device name and the flags are not used.
HANDLE GPSOpenDevice(HANDLE newLocationData, HANDLE deviceStateChange, const WCHAR* deviceName,
                     DWORD flags);
// Why the last GPSOpenDevice returned 0, in the words standard error got ("no gpsd answers
// at localhost port 2947: start gpsd, ..."), with what to do; empty after one that opened.
std::string GPSOpenFailure();
// Why the receiver refused the device after it opened (GPSGetPosition gives
// ERROR_DEVICE_NOT_AVAILABLE), in the words standard error got, with what to do; empty while
// it serves.
std::string GPSDeviceRefusal(HANDLE device);
// Fills the record from the latest report; a report older than maxAge milliseconds counts
// as no fix. Returns ERROR_SUCCESS, or an error for a bad handle or record, or
// ERROR_DEVICE_NOT_AVAILABLE once the receiver has refused the device after it opened. Safe
// from two threads with the same handle.
DWORD GPSGetPosition(HANDLE device, GPS_POSITION* position, DWORD maximumAge, DWORD flags);
DWORD GPSCloseDevice(HANDLE device);

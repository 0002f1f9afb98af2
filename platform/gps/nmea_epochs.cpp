#include "platform/gps/nmea_epochs.h"

#include <cmath>

namespace {

bool Finite(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude);
}

GPS_FIX_QUALITY QualityOfGga(int quality) {
  // Only plain and differential GPS fixes count; estimated (dead reckoning), manual and
  // simulated positions, and the RTK modes a GPS record cannot name, are taken as no fix.
  if (quality == 1) return GPS_FIX_QUALITY_GPS;
  if (quality == 2) return GPS_FIX_QUALITY_DGPS;
  return GPS_FIX_QUALITY_UNKNOWN;
}

}  // namespace

bool NmeaEpochs::Add(std::string_view line) {
  NmeaGga gga;
  NmeaRmc rmc;
  NmeaGst gst;
  if (ParseGga(line, gga)) {
    if (!gga.time.Valid() && !keepUntimed_) return false;
    Begin(gga.time);
    hasGga_ = true, gga_ = gga;
    return true;
  }
  if (ParseRmc(line, rmc)) {
    if (!rmc.time.Valid() && !keepUntimed_) return false;
    Begin(rmc.time);
    hasRmc_ = true, rmc_ = rmc;
    return true;
  }
  if (ParseGst(line, gst)) {
    if (!gst.time.Valid() && !keepUntimed_) return false;
    Begin(gst.time);
    hasGst_ = true, gst_ = gst;
    return true;
  }
  return false;
}

void NmeaEpochs::Begin(const NmeaTime& time) {
  const int t = time.Valid() ? time.MillisecondsOfDay() : -1;
  began_ = t < 0 || t != time_;
  if (began_) hasGga_ = hasRmc_ = hasGst_ = false;
  time_ = t;
}

FixReport NmeaEpochs::Report() const {
  FixReport report;
  GPS_FIX_QUALITY quality = GPS_FIX_QUALITY_UNKNOWN;
  double latitude = NAN, longitude = NAN;
  if (hasGga_) {
    quality = QualityOfGga(gga_.quality);
    latitude = gga_.latitude, longitude = gga_.longitude;
    report.altitude = ReportedAltitude(gga_.altitude);
    if (gga_.satellites > 0) report.satellites = gga_.satellites;
    // An empty HDOP leaves the accuracy unknown (NaN), as it is without a GGA.
    report.accuracy = gga_.hdop * kMetresPerHdop;
  }
  // The receiver's own error figures, where it sends them, say more than HDOP.
  if (hasGst_ && std::isfinite(gst_.latitudeError) && std::isfinite(gst_.longitudeError)) {
    report.accuracy = std::hypot(gst_.latitudeError, gst_.longitudeError);
  }
  if (hasRmc_) {
    if (!hasGga_) quality = rmc_.active ? GPS_FIX_QUALITY_GPS : GPS_FIX_QUALITY_UNKNOWN;
    if (!rmc_.active) quality = GPS_FIX_QUALITY_UNKNOWN;
    if (!Finite(latitude, longitude)) latitude = rmc_.latitude, longitude = rmc_.longitude;
    report.speedKnots = ReportedKnots(rmc_.speedKnots);
  }
  if (quality == GPS_FIX_QUALITY_UNKNOWN || !Finite(latitude, longitude)) return FixReport{};
  report.quality = quality;
  report.latitude = latitude;
  report.longitude = longitude;
  return report;
}

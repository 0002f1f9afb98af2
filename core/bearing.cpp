#include "core/bearing.h"

#include <cmath>

namespace {
// The program has always used this value and the earth's radius beside it (bearing.h); its
// sector boundaries and distances depend on their last bits.
constexpr double kPi = 3.14159265358979;
}  // namespace

double FlatBearing(double fromLat, double fromLon, double toLat, double toLon) {
  const double x = fromLon - toLon;
  const double y = fromLat - toLat;
  double result = 0;
  if (x < 0) result = 90 - std::atan(y / x) * (180 / kPi);   // the second point lies east
  if (x > 0) result = 270 - std::atan(y / x) * (180 / kPi);  // the second point lies west
  if (x == 0) {
    if (y < 0) result = 0;
    if (y > 0) result = 180;
    if (y == 0) result = NO_DIRECTION;
  }
  return result;
}

double DegreesToRadians(double degrees) { return (degrees * kPi) / 180; }

double HaversineDistance(double lat1, double lon1, double lat2, double lon2) {
  const double dLon = lon2 - lon1;
  const double dLat = lat2 - lat1;
  const double phi1 = DegreesToRadians(lat1);
  const double phi2 = DegreesToRadians(lat2);
  const double dLambda = DegreesToRadians(dLon);
  const double dPhi = DegreesToRadians(dLat);
  const double s1 = std::sin(dPhi / 2);
  const double s2 = std::sin(dLambda / 2);
  const double h = (std::cos(phi1) * std::cos(phi2)) * (s2 * s2) + s1 * s1;
  const double c = std::atan2(std::sqrt(h), std::sqrt(1 - h)) * 2;
  return kEarthRadiusMetres * c;
}

bool IsPosition(double latitude, double longitude) {
  return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

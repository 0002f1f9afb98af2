// Course, distance and target direction arithmetic. Positions in decimal degrees; angles in
// degrees clockwise from north.
#pragma once

// The radius of the distances, in metres: for anything that must agree with them, such as a
// picture's scale bar.
inline constexpr double kEarthRadiusMetres = 6367449.1;

// Stands for "no direction"; callers recognise it as any value above 360.
constexpr double NO_DIRECTION = 999.999;

// Bearing from the first point to the second, treating degrees as plain x/y on a plane;
// NO_DIRECTION for the same point.
double FlatBearing(double fromLat, double fromLon, double toLat, double toLon);
double DegreesToRadians(double degrees);
// Great-circle distance in metres by the haversine formula.
double HaversineDistance(double lat1, double lon1, double lat2, double lon2);
// A place on the earth: latitude within [-90, 90], longitude within [-180, 180]. False for NaN
// too, as every comparison with it is.
bool IsPosition(double latitude, double longitude);

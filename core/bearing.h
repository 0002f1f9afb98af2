// Course, distance and target direction arithmetic. Positions in decimal degrees; angles in
// degrees clockwise from north.
#pragma once

// Stands for "no direction"; callers recognise it as any value above 360.
constexpr double NO_DIRECTION = 999.999;

// Bearing from the first point to the second, treating degrees as plain x/y on a plane;
// NO_DIRECTION for the same point.
double FlatBearing(double fromLat, double fromLon, double toLat, double toLon);
double DegreesToRadians(double degrees);
// Great-circle distance in metres by the haversine formula.
double HaversineDistance(double lat1, double lon1, double lat2, double lon2);

#include "core/bearing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct BearingCase {
  double fromLat, fromLon, toLat, toLon, expected, tolerance;
};

TEST(FlatBearingTest, Table) {
  const BearingCase cases[] = {
      {45, 9, 46, 9, 0, 0},        // north: exact
      {45, 9, 44, 9, 180, 0},      // south
      {45, 9, 45, 10, 90, 0},      // due east is exactly 90
      {45, 9, 45, 8, 270, 0},      // due west is exactly 270
      {45, 9, 46, 10, 45, 1e-12},  // diagonals, to a few units in the last place
      {45, 9, 44, 8, 225, 1e-12},
      {0, 0, 1, 3, 71.56505117707799, 1e-9},  // degree differences unscaled
      {45, 9, 45, 9, NO_DIRECTION, 0},
      {-10, -170, -10, 170, 90, 0},  // no wrap at the antimeridian: 340 degrees east
  };
  for (const BearingCase& c : cases) {
    const double b = FlatBearing(c.fromLat, c.fromLon, c.toLat, c.toLon);
    EXPECT_NEAR(b, c.expected, c.tolerance)
        << c.fromLat << "," << c.fromLon << " -> " << c.toLat << "," << c.toLon;
  }
}

TEST(FlatBearingTest, ReverseIsAHalfTurnAway) {
  const double points[][4] = {{45, 9, 46.3, 10.7}, {0, 0, -1, 3}, {12.5, -4, 12.4, -4.2}};
  for (const auto& p : points) {
    const double ab = FlatBearing(p[0], p[1], p[2], p[3]);
    const double ba = FlatBearing(p[2], p[3], p[0], p[1]);
    EXPECT_NEAR(std::fmod(ab + 180, 360), ba, 1e-12);
  }
}

TEST(FlatBearingTest, UsesTheProgramsValueOfPi) {
  // With the full double pi the result would differ in its last bits.
  const double b = FlatBearing(0, 0, 1, 1);
  EXPECT_EQ(b, 90 - std::atan(-1.0 / -1.0) * (180 / 3.14159265358979));
  EXPECT_NE(b, 90 - std::atan(1.0) * (180 / M_PI));
}

TEST(HaversineDistanceTest, Table) {
  struct Case {
    double lat1, lon1, lat2, lon2, metres, tolerance;
  } cases[] = {
      {45, 9, 46, 9, 111132.95, 0.01},
      {0, 0, 0, 1, 111132.95, 0.01},
      {0, 0, 0, 180, 20003931.3, 0.1},
      {45.5, 9.25, 45.5, 9.25, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(HaversineDistance(c.lat1, c.lon1, c.lat2, c.lon2), c.metres, c.tolerance);
    EXPECT_EQ(HaversineDistance(c.lat1, c.lon1, c.lat2, c.lon2),
              HaversineDistance(c.lat2, c.lon2, c.lat1, c.lon1));
  }
}

TEST(DegreesToRadiansTest, MultipliesFirst) {
  EXPECT_EQ(DegreesToRadians(180), 3.14159265358979);
  EXPECT_EQ(DegreesToRadians(33.3), (33.3 * 3.14159265358979) / 180);
}

}  // namespace

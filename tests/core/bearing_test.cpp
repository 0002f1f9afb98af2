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

// Golden values to the last bit, written as hex floats. The program's pi (3.14159265358979)
// and its earth radius decide these bits; with the full double pi the diagonal would be 45
// exactly, and the compass sectors and shown distances would move with it.
TEST(BearingGoldenTest, LastBitsOfTheProgramsArithmetic) {
  EXPECT_EQ(FlatBearing(0, 0, 1, 1), 0x1.67ffffffffffap+5);
  EXPECT_EQ(FlatBearing(45, 9, 46.3, 10.7), 0x1.a4c1d461e7119p+5);
  EXPECT_EQ(DegreesToRadians(180), 0x1.921fb54442d11p+1);
  EXPECT_EQ(DegreesToRadians(33.3), 0x1.2992580eac53p-1);
  EXPECT_EQ(HaversineDistance(45, 9, 46, 9), 0x1.b21cf3a5c4486p+16);
  EXPECT_EQ(HaversineDistance(45.4642, 9.19, 41.9028, 12.4964), 0x1.d172b9053c1a8p+18);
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

}  // namespace

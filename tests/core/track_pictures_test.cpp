// A track's shape and altitude profile thinned for a picture: every point while they are few,
// a bounded number that keeps the shape (and every peak) when they are many; and the numbers
// that the figures take from the log's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/altitude_profile.h"
#include "core/bearing.h"
#include "core/track_figures.h"
#include "core/track_shape.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kMetresPerDegree = 6367449.1 * kPi / 180;

TEST(ShapeThinnerTest, FewPointsAreKeptAsTheyAre) {
  ShapeThinner shape;
  shape.Add(45, 9);
  shape.Add(45.001, 9);
  shape.Add(45.001, 9);  // standing still
  const std::vector<ShapePoint> points = shape.Points();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[0].north, -kMetresPerDegree * 0.0005, 1e-6);
  EXPECT_NEAR(points[2].north, kMetresPerDegree * 0.0005, 1e-6);
  EXPECT_EQ(points[0].east, 0);
  EXPECT_EQ(shape.Tolerance(), 0);
}

// Once the thinning leaves out points, the last fix still ends the shape, whichever of its
// coordinates differs from the last point kept; a repeat of that point is not drawn twice.
TEST(ShapeThinnerTest, TheLastFixEndsTheShape) {
  const struct {
    const char* name;
    double latitude, longitude;
    std::size_t points;
  } kCases[] = {
      {"north of the last point kept", 45.001, 9.03, 3},
      {"east of it", 45, 9.031, 3},
      {"north-east of it", 45.001, 9.031, 3},
      {"on it", 45, 9.03, 2},
  };
  for (const auto& c : kCases) {
    // Two points at most: three fixes 0.01 degrees apart thin to the first, at a tolerance
    // of 2 km, which the fourth fix is beyond; the last one is within it.
    ShapeThinner shape(2);
    for (double longitude : {9.0, 9.01, 9.02, 9.03}) shape.Add(45, longitude);
    shape.Add(c.latitude, c.longitude);
    ASSERT_GT(shape.Tolerance(), 200) << c.name;
    const std::vector<ShapePoint> points = shape.Points();
    ASSERT_EQ(points.size(), c.points) << c.name;
    const double north = (c.latitude - 45) * kMetresPerDegree;
    EXPECT_NEAR(points.back().north - points[1].north, north, 1e-6) << c.name;
    EXPECT_NEAR(points.back().east - points[1].east,
                (c.longitude - 9.03) * kMetresPerDegree * std::cos(45.0005 * kPi / 180), 0.5)
        << c.name;
  }
}

// A walk across the date line, either way, is the few metres it walked, not a world apart.
TEST(ShapeThinnerTest, AcrossTheDateLine) {
  const struct {
    const char* name;
    double from, to;
  } kCases[] = {{"eastwards", 179.999, -179.999}, {"westwards", -179.999, 179.999}};
  for (const auto& c : kCases) {
    ShapeThinner shape;
    shape.Add(0, c.from);
    shape.Add(0, c.to);
    const std::vector<ShapePoint> points = shape.Points();
    ASSERT_EQ(points.size(), 2u) << c.name;
    const double east = c.to > c.from ? -1 : 1;  // the short way round
    EXPECT_NEAR(points[0].east, -east * 0.001 * kMetresPerDegree, 1e-3) << c.name;
    EXPECT_NEAR(points[1].east, east * 0.001 * kMetresPerDegree, 1e-3) << c.name;
  }
}

TEST(ShapeThinnerTest, NoPointsNoShape) { EXPECT_TRUE(ShapeThinner().Points().empty()); }

// A circle of 1 km walked three times in 300,000 fixes: a few thousand points that still go
// all the way round, on the circle, with no gap wider than the tolerance allows.
TEST(ShapeThinnerTest, ManyPointsKeepTheShapeInBoundedNumber) {
  const double radius = 1000, lat0 = 45, lon0 = 9;
  const double eastDegree = kMetresPerDegree * std::cos(lat0 * kPi / 180);
  ShapeThinner shape;
  const int n = 300000;
  for (int i = 0; i <= n; ++i) {
    const double a = 6 * kPi * i / n;
    shape.Add(lat0 + radius * std::sin(a) / kMetresPerDegree,
              lon0 + radius * std::cos(a) / eastDegree);
  }
  const std::vector<ShapePoint> points = shape.Points();
  ASSERT_LE(points.size(), kMostShapePoints + 1);
  ASSERT_GE(points.size(), 100u);
  const double tolerance = shape.Tolerance();
  EXPECT_GT(tolerance, 0);
  EXPECT_LT(tolerance, radius / 50);
  double widest = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    // The middle of the extent is the circle's centre; the plane's error is a few metres.
    EXPECT_NEAR(std::hypot(points[i].east, points[i].north), radius, 5) << i;
    widest = std::max(widest, std::hypot(points[i].east - points[i - 1].east,
                                         points[i].north - points[i - 1].north));
  }
  EXPECT_LE(widest, 4 * tolerance);
  // The end is kept: back where it began, east of the centre.
  EXPECT_NEAR(points.back().east, radius, 5);
  EXPECT_NEAR(points.back().north, 0, 5);
}

// The thinning by its plain definition: a point is kept when the root of its plane step from
// the last kept point reaches the tolerance; the thinner's quicker bounds must agree with it.
std::vector<ShapePoint> PlainShape(const std::vector<std::pair<double, double>>& fixes,
                                   std::size_t most) {
  const double metresPerDegree = DegreesToRadians(kEarthRadiusMetres);
  using Position = std::pair<double, double>;
  double tolerance = 0;
  const auto farEnough = [&](const Position& from, const Position& to) {
    if (tolerance <= 0) return true;
    double step = to.second - from.second;
    if (step > 180) step -= 360;
    if (step < -180) step += 360;
    const double east = step * std::cos(DegreesToRadians(from.first));
    return std::hypot(east, to.first - from.first) * metresPerDegree >= tolerance;
  };
  std::vector<Position> kept;
  for (const Position& p : fixes) {
    if (!kept.empty() && !farEnough(kept.back(), p)) continue;
    kept.push_back(p);
    if (kept.size() > most) {
      while (kept.size() > most / 2) {
        tolerance = tolerance <= 0 ? 0.5 : tolerance * 2;
        std::vector<Position> thinned{kept[0]};
        for (std::size_t i = 1; i < kept.size(); ++i) {
          if (farEnough(thinned.back(), kept[i])) thinned.push_back(kept[i]);
        }
        kept = thinned;
      }
    }
  }
  // The kept points and the last fix, projected by a thinner that keeps all.
  ShapeThinner all(kept.size() + 2);
  for (const Position& p : kept) all.Add(p.first, p.second);
  if (!fixes.empty() && fixes.back() != kept.back())
    all.Add(fixes.back().first, fixes.back().second);
  return all.Points();
}

// Walks whose steps lie within a hair of the tolerances the thinning comes to.
TEST(ShapeThinnerTest, KeepsWhatThePlainThinningKeeps) {
  const struct {
    const char* name;
    double latitude, longitude;
    std::size_t most;
    unsigned seed;
  } cases[] = {
      {"mid latitudes", 45.5, 9.2, 64, 1},
      {"near the pole", 84.9, -20, 64, 2},
      {"across the date line", -16.5, 179.9999, 32, 3},
      {"on the equator, the default bound", 0, 30, kMostShapePoints, 4},
  };
  const double metresPerDegree = DegreesToRadians(kEarthRadiusMetres);
  for (const auto& c : cases) {
    std::mt19937 random(c.seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<std::pair<double, double>> fixes;
    double lat = c.latitude, lon = c.longitude;
    for (int i = 0; i < 40000; ++i) {
      // A step of a tolerance's length (0.5 m doubled), give or take a few parts in a billion.
      const double metres =
          std::ldexp(0.5, static_cast<int>(random() % 8)) * (1 + 3e-9 * unit(random));
      const double angle = unit(random) * 3.14159265358979;
      lat += metres * std::cos(angle) / metresPerDegree;
      lon += metres * std::sin(angle) / metresPerDegree / std::cos(DegreesToRadians(lat));
      if (lon > 180) lon -= 360;
      fixes.emplace_back(lat, lon);
    }
    ShapeThinner shape(c.most);
    for (const auto& [la, lo] : fixes) shape.Add(la, lo);
    const std::vector<ShapePoint> got = shape.Points(), want = PlainShape(fixes, c.most);
    ASSERT_EQ(got.size(), want.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_EQ(got[i].east, want[i].east) << c.name << " " << i;
      ASSERT_EQ(got[i].north, want[i].north) << c.name << " " << i;
    }
  }
}

TEST(ProfileBucketsTest, FewPointsAreKeptAsTheyAre) {
  ProfileBuckets profile;
  profile.Add(0, 100);
  profile.Add(0.5, 120);
  profile.Add(1, 90);
  const std::vector<ProfilePoint> points = profile.Points();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1].kilometres, 0.5);
  EXPECT_EQ(points[1].metres, 120);
}

// A million points of gentle hills with one spike and one pit: both survive, in a bounded
// number of points, in the order of their distances.
TEST(ProfileBucketsTest, ManyPointsKeepEveryPeakInBoundedNumber) {
  ProfileBuckets profile;
  const int n = 1000000;
  for (int i = 0; i < n; ++i) {
    double metres = 100 + 50 * std::sin(i / 20000.0);
    if (i == 123457) metres = 1000;
    if (i == 876543) metres = -20;
    profile.Add(i / 1000.0, metres);
  }
  const std::vector<ProfilePoint> points = profile.Points();
  ASSERT_LE(points.size(), 2 * kMostProfileBuckets);
  ASSERT_GE(points.size(), 500u);
  double highest = -1e9, lowest = 1e9;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(points[i].kilometres, points[i - 1].kilometres) << i;
    }
    highest = std::max(highest, points[i].metres);
    lowest = std::min(lowest, points[i].metres);
  }
  EXPECT_EQ(highest, 1000);
  EXPECT_EQ(lowest, -20);
  EXPECT_EQ(points.front().kilometres, 0);
}

TEST(ParseLogNumberTest, WholeFiniteNumbersOnly) {
  const struct {
    const char* word;
    bool cut;
    bool number;
    double value;
  } kCases[] = {
      {"45.123456", false, true, 45.123456},
      {"-5", false, true, -5},
      {"123", false, true, 123},
      {"1e3", false, true, 1000},
      {"", false, false, 0},
      {"abc", false, false, 0},
      {"12x", false, false, 0},
      {"+5", false, false, 0},
      {"nan", false, false, 0},
      {"inf", false, false, 0},
      {"-infinity", false, false, 0},
      {"1e400", false, false, 0},
      {"45.0", true, false, 0},  // the start of a word too long to hold
  };
  for (const auto& c : kCases) {
    double value = -1;
    EXPECT_EQ(ParseLogNumber(c.word, c.cut, value), c.number) << c.word;
    if (c.number) {
      EXPECT_EQ(value, c.value) << c.word;
    }
  }
}

// The log's plain decimals are read by arithmetic: to the last bit what from_chars reads,
// signs of zeros included, and the forms it leaves alone read as from_chars reads them.
TEST(ParseLogNumberTest, AsFromChars) {
  std::vector<std::string> words = {"0",
                                    "-0",
                                    "0.000000",
                                    "-0.000000",
                                    "5.",
                                    ".5",
                                    "-.5",
                                    "-",
                                    "1.",
                                    "00012.50",
                                    "999999999999999",
                                    "9999999999999999",
                                    "0.123456789012345",
                                    "1234567890.12345",
                                    "-179.999999",
                                    "0.1",
                                    "0.3",
                                    "1.0e1",
                                    "--1",
                                    "1..2",
                                    "1.2.3"};
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    char word[40];
    const int places = static_cast<int>(random() % 12);
    const double v =
        static_cast<double>(static_cast<std::int64_t>(random() % 2000000000000) - 1000000000000) /
        std::pow(10.0, static_cast<double>(random() % 13));
    std::snprintf(word, sizeof word, "%.*f", places, v);
    words.emplace_back(word);
  }
  for (const std::string& w : words) {
    double expected = 0, value = 0;
    const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), expected);
    const bool number = error == std::errc() && end == w.data() + w.size();
    ASSERT_EQ(ParseLogNumber(w, false, value), number) << w;
    if (number) {
      ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << w;
    }
  }
}

// The climbs of a track count once they pass the band; wandering within it adds nothing. The
// fixes are a minute apart, so that each stands alone and no smoothing blurs the band.
TEST(TrackFigureTallyTest, AscentCountsClimbsNotWandering) {
  const struct {
    std::vector<double> altitudes;
    double ascent;
  } kCases[] = {
      {{}, 0},
      {{100}, 0},
      {{100, 120}, 20},
      {{100, 110, 100, 114, 100, 110}, 0},  // a flat walk's wandering
      {{100, 110, 116}, 16},                // a slow climb, counted once past the band
      {{100, 120, 108, 125}, 25},           // a dip within the band: the climb goes on
      {{100, 120, 108, 118, 126}, 26},      // and counts again only above its top
      {{100, 120, 104, 112}, 20},           // a descent past the band, then a wander
      {{100, 120, 100, 120}, 40},           // down and up again: two climbs
      {{100, 96, 92, 88, 84, 100}, 16},     // a climb from the lowest point
      {{300, 0, 0, 300, 320}, 20},          // 0, a fix logged without altitude, is none
      {{300, 1e308, 320, -1e308}, 20},      // nor is a word beyond what the log writes
  };
  for (const auto& c : kCases) {
    TrackFigureTally tally;
    for (std::size_t i = 0; i < c.altitudes.size(); ++i) {
      const std::string time = "10." + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".00";
      FixReading fix;
      fix.date = "01/01/2024";
      fix.time = time;
      fix.altitude = c.altitudes[i];
      tally.Add(fix);
    }
    const TrackFigures f = tally.Figures("01/01/2024", "10.00.00");
    EXPECT_EQ(f.ascent, c.ascent) << testing::PrintToString(c.altitudes);
    EXPECT_EQ(f.fixes, static_cast<long long>(c.altitudes.size()));
  }
}

// No duration, or one of no time at all, is no average speed.
TEST(TrackFiguresTest, AverageSpeedOverTheDuration) {
  const struct {
    std::optional<long long> seconds;
    double kilometres;
    std::optional<double> kmh;
  } kCases[] = {
      {std::nullopt, 1, std::nullopt},
      {0, 0, std::nullopt},
      {0, 1, std::nullopt},
      {1800, 2.5, 5},
  };
  for (const auto& c : kCases) {
    TrackFigures f;
    f.seconds = c.seconds;
    f.kilometres = c.kilometres;
    EXPECT_EQ(f.AverageKmh(), c.kmh) << c.seconds.value_or(-1) << " s, " << c.kilometres << " km";
  }
}

TEST(FormatDurationTest, HoursMinutesSeconds) {
  EXPECT_EQ(FormatDuration(std::nullopt), "-");
  EXPECT_EQ(FormatDuration(0), "0:00:00");
  EXPECT_EQ(FormatDuration(3723), "1:02:03");
  EXPECT_EQ(FormatDuration(100 * 3600 + 59), "100:00:59");
}

TEST(FormatDurationTest, AsPrintfWritesIt) {
  for (const long long s : {0LL, 59LL, 60LL, 3599LL, 3600LL, 86399LL, 359999LL, 360000LL, LLONG_MAX,
                            -1LL, -3661LL, LLONG_MIN}) {
    char text[80];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    EXPECT_EQ(FormatDuration(s), text);
  }
}

// A tally reset between tracks gives the next track what a new tally gives it, with the
// last track's altitudes still in its window.
TEST(TrackFigureTallyTest, ResetIsANewTally) {
  const auto addWalk = [](TrackFigureTally& tally, int fixes, double from) {
    for (int i = 0; i < fixes; ++i) {
      char time[24];  // "10.mm.ss" for the walks here; room for any int, as -Werror asks
      std::snprintf(time, sizeof time, "10.%02d.%02d", i / 60, i % 60);
      FixReading fix;
      fix.date = "01/01/2024";
      fix.time = time;
      fix.hasPosition = true;
      fix.latitude = 45 + i * 1e-4;
      fix.longitude = 9;
      fix.altitude = from + (i % 7) * 9 - i;
      tally.Add(fix);
    }
  };
  TrackFigureTally reused;
  addWalk(reused, 150, 100);
  reused.Reset();
  addWalk(reused, 40, 900);
  TrackFigureTally fresh;
  addWalk(fresh, 40, 900);
  const TrackFigures a = reused.Figures("01/01/2024", "10.00.00");
  const TrackFigures b = fresh.Figures("01/01/2024", "10.00.00");
  EXPECT_EQ(a.fixes, b.fixes);
  EXPECT_EQ(a.kilometres, b.kilometres);
  EXPECT_EQ(a.seconds, b.seconds);
  EXPECT_EQ(a.ascent, b.ascent);
  EXPECT_EQ(a.lowest, b.lowest);
  EXPECT_EQ(a.highest, b.highest);
  // A last fix whose words are no stamp leaves the duration unknown, as before any reset.
  reused.Reset();
  FixReading odd;
  odd.date = "1/1/2024";
  odd.time = "10.00.05";
  reused.Add(odd);
  EXPECT_EQ(reused.Figures("01/01/2024", "10.00.00").seconds, std::nullopt);
}

}  // namespace

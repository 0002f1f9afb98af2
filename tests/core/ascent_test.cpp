// The ascent through the track figures: a band that wandering stays within, and walks
// generated with the wander of a phone's GNSS, whose totals must be what the walker climbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/track_figures.h"
#include "support/generated_walk.h"

namespace {

// A fix every `pace` seconds from 10.00.00; pace 0 gives every fix a time word that is none.
double AscentOf(const std::vector<double>& altitudes, std::size_t pace = 1) {
  TrackFigureTally tally;
  for (std::size_t i = 0; i < altitudes.size(); ++i) {
    const std::size_t t = i * pace;
    char time[32] = "10.00.0x";
    if (pace > 0) {
      std::snprintf(time, sizeof time, "%02zu.%02zu.%02zu", (10 + t / 3600) % 24, t / 60 % 60,
                    t % 60);
    }
    FixReading fix;
    fix.date = "01/01/2024";
    fix.time = time;
    fix.altitude = altitudes[i];
    tally.Add(fix);
  }
  return tally.Figures("01/01/2024", "10.00.00").ascent;
}

TEST(AscentTest, GeneratedWalksClimbWhatTheWalkerClimbed) {
  const struct {
    const char* walk;
    double (*ground)(int);
    double wander, least, most;
  } kCases[] = {
      {"flat", Flat, 3, 0, 25},
      {"flat", Flat, 5, 0, 25},
      {"a climb of 100 m", Climb, 3, 90, 115},
      {"a climb of 100 m", Climb, 5, 90, 115},
      {"five hills of 50 m", Hills, 3, 225, 275},
      {"five hills of 50 m", Hills, 5, 225, 275},
  };
  for (const auto& c : kCases) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
      const double ascent = AscentOf(Altitudes(c.ground, {c.wander, seed}));
      EXPECT_GE(ascent, c.least) << c.walk << ", wander " << c.wander << " m, seed " << seed;
      EXPECT_LE(ascent, c.most) << c.walk << ", wander " << c.wander << " m, seed " << seed;
    }
  }
}

std::vector<double> Repeat(std::vector<double> walk, double altitude, std::size_t times) {
  walk.insert(walk.end(), times, altitude);
  return walk;
}

// The smoothing at a fix a second: a jump of a fix or two goes, a climb that stays is counted
// whole; fixes further apart than the minute, or of unknown time, stand alone.
TEST(AscentTest, SmoothingTakesJumpsNotClimbs) {
  const std::vector<double> flat = Repeat({}, 300, 60);
  const struct {
    const char* what;
    std::vector<double> altitudes;
    std::size_t pace;
    double ascent;
  } kCases[] = {
      {"a jump of one fix", Repeat(Repeat(flat, 360, 1), 300, 60), 1, 0},
      {"a jump of two fixes", Repeat(Repeat(flat, 360, 2), 300, 60), 1, 0},
      {"a step up that stays", Repeat(flat, 330, 120), 1, 30},
      {"a step up and back", Repeat(Repeat(flat, 330, 120), 300, 120), 1, 30},
      {"a minute apart", {300, 360, 300}, 60, 60},
      {"times that are none", {300, 360, 300}, 0, 60},
  };
  for (const auto& c : kCases) {
    EXPECT_DOUBLE_EQ(AscentOf(c.altitudes, c.pace), c.ascent) << c.what;
  }
}

TEST(AscentTest, SecondOfDay) {
  EXPECT_EQ(SecondOfDay("00.00.00"), 0);
  EXPECT_EQ(SecondOfDay("23.59.59"), 86399);
  EXPECT_EQ(SecondOfDay("10.01.02"), 36062);
  for (const char* none : {"24.00.00", "10.60.00", "10.00.60", "1.00.00", "10.0a.00", ""}) {
    EXPECT_EQ(SecondOfDay(none), -1) << none;
  }
}

}  // namespace

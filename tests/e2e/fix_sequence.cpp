/*
 * Collapses successive polls into a list of distinct fixes and compares it with a list parsed from
 * a text file. PollInto grows the first list one poll at a time, ReadExpectedFixes builds the
 * second, and ExpectSameFixes checks the lengths before the pairs. Throughout, a quality of 0
 * means that the other fields are ignored.
 */
#include "e2e/fix_sequence.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/position_source.h"

namespace {

bool SameFix(const SeenFix& a, const SeenFix& b) {
  // Without a fix on one side the positions are not compared: 0 matches 0 but not 1. Qualities 1
  // and 2 at one position still match.
  if (a.quality == 0 || b.quality == 0) return a.quality == b.quality;
  return a.latitude == b.latitude && a.longitude == b.longitude;
}

std::string Describe(const SeenFix& f) {
  std::ostringstream out;
  out.precision(10);
  out << f.quality;
  if (f.quality != 0) {
    out << " " << f.latitude << " " << f.longitude << " " << f.altitude << " " << f.speedKnots;
  }
  return out.str();
}

}  // namespace

std::string FixturePath(const std::string& name) {
  return std::string(LODRIN_TEST_DATA) + "/e2e/fixtures/" + name;
}

std::vector<SeenFix> ReadExpectedFixes(const std::string& name) {
  std::ifstream in(FixturePath(name + ".fixes"));
  EXPECT_TRUE(in) << name;
  std::vector<SeenFix> fixes;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    SeenFix f;
    words >> f.quality;
    // A no-fix line needs only its 0; any other must carry all four further numbers, or the stream
    // fails and the line is reported.
    if (f.quality != 0) words >> f.latitude >> f.longitude >> f.altitude >> f.speedKnots;
    EXPECT_FALSE(words.fail()) << line;
    fixes.push_back(f);
  }
  return fixes;
}

void PollInto(const ProgramState& state, std::vector<SeenFix>& seen) {
  GPS_POSITION record{};
  SeenFix f;
  if (PollFix(state, record)) {
    f = {record.FixQuality, record.dblLatitude, record.dblLongitude, record.flAltitudeWRTSeaLevel,
         record.flSpeed};
  }
  if (!seen.empty() && SameFix(seen.back(), f)) {
    // This takes over the newer quality, altitude and speed, which SameFix does not compare.
    seen.back() = f;
  } else {
    seen.push_back(f);
  }
}

void ExpectSameFixes(const std::vector<SeenFix>& seen, const std::vector<SeenFix>& expected) {
  std::string all;
  for (const SeenFix& f : seen) all += Describe(f) + "\n";
  // A length mismatch ends the function here, so indexing expected by i below stays in range.
  ASSERT_EQ(seen.size(), expected.size()) << "seen:\n" << all;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("fix " + std::to_string(i) + ": " + Describe(seen[i]));
    EXPECT_EQ(seen[i].quality, expected[i].quality);
    if (expected[i].quality == 0) continue;
    EXPECT_NEAR(seen[i].latitude, expected[i].latitude, 1e-8);  // a millimetre
    EXPECT_NEAR(seen[i].longitude, expected[i].longitude, 1e-8);
    EXPECT_NEAR(seen[i].altitude, expected[i].altitude, 0.01);
    // gpsd carries speed in m/s with three decimals: 0.001 m/s is 0.002 knots.
    EXPECT_NEAR(seen[i].speedKnots, expected[i].speedKnots, 0.005);
  }
}

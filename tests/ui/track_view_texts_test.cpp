// The track page's pictures in words, as a screen reader says them: the shape by its length
// and where it begins and ends, the profile by its lowest and highest points.
#include "ui/track_view_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Said(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TrackOverview Walk(double kilometres, std::vector<ShapePoint> shape) {
  TrackOverview track;
  track.figures.fixes = static_cast<long long>(shape.size());
  track.figures.kilometres = kilometres;
  track.shape = std::move(shape);
  return track;
}

}  // namespace

TEST(TrackPicturesInWordsTest, ShapeByItsLengthAndItsEnds) {
  struct Case {
    const char* what;
    TrackOverview track;
    const char* said;
  };
  const Case cases[] = {
      {"north", Walk(1.04, {{0, 0}, {0, 1000}}), "1.0 km from south to north"},
      {"north-east", Walk(5.3, {{-2000, -2000}, {500, 0}, {2000, 2000}}),
       "5.3 km from south-west to north-east"},
      {"east", Walk(1, {{0, 0}, {1000, 100}}), "1.0 km from west to east"},
      {"south-east", Walk(1, {{0, 0}, {700, -700}}), "1.0 km from north-west to south-east"},
      {"south", Walk(1, {{0, 0}, {-100, -1000}}), "1.0 km from north to south"},
      {"south-west", Walk(1, {{0, 0}, {-700, -700}}), "1.0 km from north-east to south-west"},
      {"west", Walk(1, {{0, 0}, {-1000, 0}}), "1.0 km from east to west"},
      {"north-west", Walk(1, {{0, 0}, {-700, 700}}), "1.0 km from south-east to north-west"},
      // Back within a tenth of the extent: a round trip, whatever the last step's direction.
      {"round trip", Walk(4, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 99}}),
       "4.0 km, ending where it began"},
      {"not quite round", Walk(4, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 101}}),
       "4.0 km from south to north"},
      {"one place", Walk(0, {{0, 0}, {0, 0}}), "0.0 km, at one place"},
      {"one fix", Walk(0, {{0, 0}}), "0.0 km, at one place"},
      {"a distance out of reason", Walk(1e9, {{0, 0}, {700, 700}}),
       "From south-west to north-east"},
      {"no fixes", Walk(0, {}), "No fixes in this track."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Said(ShapePlot(c.track).description), c.said);
  }
  // Fixes whose words make no position.
  TrackOverview noPositions = Walk(0, {});
  noPositions.figures.fixes = 3;
  EXPECT_EQ(Said(ShapePlot(noPositions).description), "No positions in this track.");
}

TEST(TrackPicturesInWordsTest, ProfileByItsLowestAndHighestPoints) {
  struct Case {
    const char* what;
    std::vector<ProfilePoint> profile;
    const char* said;
  };
  const Case cases[] = {
      {"a hill",
       {{0, 1100}, {3.1, 1301}, {5.3, 1150}},
       "Altitude over 5.3 km: lowest 1100 m at 0.0 km, highest 1301 m at 3.1 km"},
      // Where one first gets to it, and where one first comes down to it.
      {"two tops, two dips",
       {{0, 120}, {1, 100}, {2, 150}, {3, 100}, {4, 150}},
       "Altitude over 4.0 km: lowest 100 m at 1.0 km, highest 150 m at 2.0 km"},
      {"one point",
       {{0, 42}},
       "Altitude over 0.0 km: lowest 42 m at 0.0 km, highest 42 m at 0.0 km"},
      {"an altitude out of reason", {{0, 100}, {2, 1e300}}, "Altitude over 2.0 km"},
      {"no altitudes", {}, "No altitudes in this track."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrackOverview track;
    track.profile = c.profile;
    EXPECT_EQ(Said(ProfilePlot(track).description), c.said);
  }
}

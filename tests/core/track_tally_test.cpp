// The tally's steps and sums, the same to the last bit as the plain haversine added up fix by
// fix, and the log read in stretches on other cores giving what one reader gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/bearing.h"
#include "core/fix_stretches.h"
#include "core/track_figures.h"
#include "core/track_overview.h"
#include "core/track_shape.h"
#include "platform/files.h"
#include "platform/unique_fd.h"
#include "support/temp_dir.h"

namespace {

// The same numbers on every machine.
struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  double Next() {  // in [0, 1)
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

struct Place {
  double latitude, longitude;
};

// A place as the log holds it: printed with six decimals and read back.
Place Logged(double latitude, double longitude) {
  char text[64];
  std::snprintf(text, sizeof text, "%f %f", latitude, longitude);
  Place p{};
  std::sscanf(text, "%lf %lf", &p.latitude, &p.longitude);
  return p;
}

double Wrapped(double longitude) {
  return longitude > 180 ? longitude - 360 : longitude < -180 ? longitude + 360 : longitude;
}

// Tracks of every kind of step: walks logged to six decimals at any latitude, standing still,
// the antimeridian crossed, the poles passed, jumps across the globe, the extreme values.
std::vector<std::vector<Place>> VariedTracks() {
  Random random;
  std::vector<std::vector<Place>> tracks;
  for (const double scale : {1e-5, 1e-4, 1e-3, 1.0, 90.0}) {
    for (int start = 0; start < 4; ++start) {
      std::vector<Place>& t = tracks.emplace_back();
      double lat = random.Next() * 178 - 89, lon = random.Next() * 358 - 179;
      for (int i = 0; i < 20000; ++i) {
        lat = std::clamp(lat + (random.Next() - 0.5) * scale, -90.0, 90.0);
        lon = Wrapped(lon + (random.Next() - 0.5) * scale);
        t.push_back(scale < 1 ? Logged(lat, lon) : Place{lat, lon});
        if (i % 50 == 7) t.push_back(t.back());  // standing still
      }
    }
  }
  tracks.push_back(
      {{-16.5, 179.999}, {-16.5, 180}, {-16.5, -180}, {-16.5, -179.999}, {-16.5, 179.99}});
  tracks.push_back({{89.999, 0},
                    {90, 0},
                    {90, 123},
                    {89.999, 180},
                    {-89.999, 45},
                    {-90, -45},
                    {-90, 135},
                    {-89.99999, -135},
                    {90, 180},
                    {-90, -180}});
  tracks.push_back({{0, 0}, {-0.0, -0.0}, {0, -0.0}, {1e-300, 4.9e-324}, {0, 0}, {0, 1e-6}});
  tracks.push_back({{45, 9}});  // one fix
  return tracks;
}

TEST(StepDistancesTest, TheHaversineToTheLastBit) {
  StepDistances steps;  // one for all tracks: what it remembers must hold across them
  long long compared = 0;
  for (const std::vector<Place>& t : VariedTracks()) {
    for (std::size_t i = 1; i < t.size(); ++i) {
      const Place a = t[i - 1], b = t[i];
      const double plain = HaversineDistance(a.latitude, a.longitude, b.latitude, b.longitude);
      const double stepped = steps.Between(a.latitude, a.longitude, b.latitude, b.longitude);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(stepped), std::bit_cast<std::uint64_t>(plain))
          << a.latitude << "," << a.longitude << " -> " << b.latitude << "," << b.longitude;
      ++compared;
    }
  }
  EXPECT_GT(compared, 400000);
}

// The kilometres are the plain haversines divided and added in log order; fixes without a
// place step over nothing.
TEST(TrackFigureTallyTest, KilometresAreThePlainSumToTheLastBit) {
  for (const std::vector<Place>& t : VariedTracks()) {
    TrackFigureTally tally;
    double sum = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
      FixReading fix;
      fix.date = "01/01/2024";
      fix.time = "10.00.00";
      fix.hasPosition = true;
      fix.latitude = t[i].latitude;
      fix.longitude = t[i].longitude;
      tally.Add(fix);
      if (i > 0) {
        sum += HaversineDistance(t[i - 1].latitude, t[i - 1].longitude, t[i].latitude,
                                 t[i].longitude) /
               1000;
      }
      if (i % 97 == 3) {
        FixReading nowhere;  // no place
        nowhere.date = fix.date;
        nowhere.time = fix.time;
        tally.Add(nowhere);
      }
    }
    EXPECT_EQ(std::bit_cast<std::uint64_t>(tally.Kilometres()), std::bit_cast<std::uint64_t>(sum))
        << t.size() << " fixes from " << t[0].latitude << "," << t[0].longitude;
  }
}

// The thinning as it reads plainly: the root of every step's plane length, the cosine of
// every point. The thinner's shortcuts must keep exactly its points.
class PlainThinner {
 public:
  void Add(double latitude, double longitude) {
    last_ = {latitude, longitude};
    if (!kept_.empty() && !FarEnough(kept_.back(), last_)) return;
    kept_.push_back(last_);
    if (kept_.size() <= kMostShapePoints) return;
    while (kept_.size() > kMostShapePoints / 2) {
      std::vector<Place> thinned{kept_[0]};
      tolerance_ = tolerance_ <= 0 ? 0.5 : tolerance_ * 2;
      for (std::size_t i = 1; i < kept_.size(); ++i) {
        if (FarEnough(thinned.back(), kept_[i])) thinned.push_back(kept_[i]);
      }
      kept_ = thinned;
    }
  }
  double Tolerance() const { return tolerance_; }
  // The kept points and the last one, when it is not the last kept.
  std::size_t Points() const {
    const bool lastKept = !kept_.empty() && kept_.back().latitude == last_.latitude &&
                          kept_.back().longitude == last_.longitude;
    return kept_.size() + (lastKept ? 0 : 1);
  }

 private:
  bool FarEnough(const Place& from, const Place& to) const {
    if (tolerance_ <= 0) return true;
    double step = to.longitude - from.longitude;
    if (step > 180) step -= 360;
    if (step < -180) step += 360;
    const double east = step * std::cos(DegreesToRadians(from.latitude));
    const double north = to.latitude - from.latitude;
    return std::hypot(east, north) * DegreesToRadians(kEarthRadiusMetres) >= tolerance_;
  }
  std::vector<Place> kept_;
  Place last_{};
  double tolerance_ = 0;
};

TEST(ShapeThinnerTest, KeepsThePointsOfThePlainThinning) {
  for (const std::vector<Place>& t : VariedTracks()) {
    ShapeThinner shape;
    PlainThinner plain;
    for (const Place& p : t) {
      shape.Add(p.latitude, p.longitude);
      plain.Add(p.latitude, p.longitude);
    }
    EXPECT_EQ(shape.Tolerance(), plain.Tolerance()) << t.size();
    EXPECT_EQ(shape.Points().size(), plain.Points()) << t.size();
  }
}

// What a visitor saw, in a form to compare.
struct Seen {
  std::vector<std::string> groups;
  long long fixes = 0;
};

std::string Bits(double v) { return std::to_string(std::bit_cast<std::uint64_t>(v)); }

std::string Describe(int track, const FixReading& r, int secondOfDay) {
  std::string d = std::to_string(track) + " " + std::string(r.date) + " " + std::string(r.time);
  if (r.hasPosition) d += " at " + Bits(r.latitude) + " " + Bits(r.longitude);
  if (r.altitude) d += " up " + Bits(*r.altitude);
  return d + " s" + std::to_string(secondOfDay);
}

class Recorder : public FixVisitor {
 public:
  // Sets stop once it has seen `after` fixes.
  explicit Recorder(Seen& seen, std::atomic<bool>* stop = nullptr, long long after = 0)
      : seen_(seen), stop_(stop), after_(after) {}
  void Start(int track, std::string_view date, std::string_view time) override {
    seen_.groups.push_back("start " + std::to_string(track) + " " + std::string(date) + " " +
                           std::string(time));
    have_ = false;
  }
  void Fix(int track, const WorkedFix& fix) override {
    // A step handed on is the one from the track's last place.
    if (fix.stepKnown) {
      EXPECT_TRUE(have_ && fix.reading.hasPosition);
      if (have_) {
        EXPECT_EQ(Bits(fix.stepMetres),
                  Bits(HaversineDistance(last_.latitude, last_.longitude, fix.reading.latitude,
                                         fix.reading.longitude)));
      }
    }
    if (fix.reading.hasPosition) {
      have_ = true;
      last_ = {fix.reading.latitude, fix.reading.longitude};
    }
    seen_.groups.push_back(Describe(track, fix.reading, fix.secondOfDay));
    if (++seen_.fixes == after_ && stop_) stop_->store(true);
  }

 private:
  Seen& seen_;
  std::atomic<bool>* stop_;
  long long after_;
  bool have_ = false;
  Place last_{};
};

// One reader, group by group: what the stretches must add up to.
Seen ReadAlone(const std::string& path, int first, int last) {
  LogGroupReader log(path.c_str());
  Seen seen;
  LogGroup g;
  while (log.Next(g)) {
    if (g.track < first) continue;
    if (g.track > last) break;
    if (g.isStart) {
      seen.groups.push_back("start " + std::to_string(g.track) + " " + std::string(g.words[0]) +
                            " " + std::string(g.words[1]));
      continue;
    }
    const FixReading r = ReadFix(g);
    seen.groups.push_back(Describe(g.track, r, r.altitude ? SecondOfDay(r.time) : -1));
    ++seen.fixes;
  }
  return seen;
}

// A log of many stretches: walks, short tracks, and from line `clean` on damaged words,
// groups across lines, words longer than the reader holds, a line longer than a stretch.
std::string VariedLog(int clean) {
  Random random;
  std::string log = "01/01/2024 09.00.00 45.0 9.0 100\n";  // before the first start
  double lat = 45, lon = 9;
  for (int i = 0; i < 90000; ++i) {
    char line[160];
    if (i % 4000 == 0 || (i > 60000 && i % 7 == 0)) {
      std::snprintf(line, sizeof line, "%02d/01/2024 10.%02d.%02d Start of Log\n", 1 + i % 28,
                    i / 60 % 60, i % 60);
      log += line;
    }
    lat += (random.Next() - 0.5) * 1e-4;
    lon += (random.Next() - 0.5) * 1e-4;
    std::snprintf(line, sizeof line, "01/01/2024 10.%02d.%02d %f %f %d\n", i / 60 % 60, i % 60, lat,
                  lon, static_cast<int>(random.Next() * 300));
    log += line;
    if (i < clean) continue;
    if (i % 1009 == 5) log += "01/01/2024 10.00.00 nan 9.0 abc\n";
    if (i % 1013 == 6) log += "01/01/2024\t10.00.01 45.1\n9.1  12\r\n";
    if (i % 5003 == 7) log += "01/01/2024 10.00.02 45." + std::string(5000, '1') + " 9.0 5\n";
    if (i % 997 == 8) log += "01/01/2024 10.00.03 -91.0 9.0 1e3\n";
    if (i % 1019 == 9)
      log +=
          "01/01/2024 10.00.04 45.0 9.0 7\x01"
          "01/01/2024 10.00.05 45 9 8\n";
    if (i % 20011 == 9) log += "01/01/2024 10.00.04 45.0 9.0 " + std::string(300000, '7') + "\n";
  }
  return log + "01/01/2024 11.00.00 45.0 9.0";  // fewer than five words: no group
}

// Damage from the start, after many stretches of common lines, and none at all.
TEST(ReadFixesTest, StretchesGiveWhatOneReaderGives) {
  TempDir dir;
  const std::string path = dir.File("log");
  for (const int clean : {0, 50000, 1 << 30}) {
    WriteFile(path, VariedLog(clean));
    ASSERT_GE(ReadAlone(path, 0, 1 << 30).fixes, 90000);
    for (const auto& [first, last] : {std::pair{-1, 1 << 30}, {0, 1 << 30}, {3, 3}, {5, 900}}) {
      LogGroupReader log(path.c_str());
      Seen seen;
      Recorder recorder(seen);
      EXPECT_EQ(ReadFixes(log, recorder, first, last), FixReadEnd::Ended);
      const Seen alone = ReadAlone(path, first, last);
      ASSERT_EQ(seen.groups.size(), alone.groups.size()) << clean << ": " << first << "-" << last;
      for (std::size_t i = 0; i < alone.groups.size(); ++i) {
        ASSERT_EQ(seen.groups[i], alone.groups[i])
            << clean << ": group " << i << " of " << first << "-" << last;
      }
    }
  }
}

// Common lines whose log ends at and about the ends of a stretch and of its last bytes,
// mid-line or after a line feed, also with lines longer than those last bytes (words of
// thousands of digits): the reading hands on what one reader gives.
TEST(ReadFixesTest, ALogEndingAboutAStretchsEndGivesWhatOneReaderGives) {
  TempDir dir;
  const std::string path = dir.File("log");
  constexpr std::size_t kStretch = 128 * 1024, kTail = 4096;
  for (const std::size_t digits : {std::size_t{6}, std::size_t{3000}}) {
    std::string whole = "01/01/2024 10.00.00 Start of Log\n";
    for (int i = 0; whole.size() < 300 * 1024; ++i) {
      char line[80];
      std::snprintf(line, sizeof line, "01/01/2024 10.%02d.%02d 45.%06d 9.", i / 60 % 60, i % 60,
                    i % 999983);
      whole += line;
      whole += std::string(digits - 1, '1') + std::to_string(i % 7) + " " +
               std::to_string(i % 300) + "\n";
    }
    for (const std::size_t size :
         {kStretch - kTail - 1, kStretch - kTail, kStretch - kTail + 1, kStretch - 1, kStretch,
          kStretch + 1, 2 * kStretch - kTail, 2 * kStretch + 40, whole.size()}) {
      WriteFile(path, whole.substr(0, size));
      LogGroupReader log(path.c_str());
      Seen seen;
      Recorder recorder(seen);
      EXPECT_EQ(ReadFixes(log, recorder), FixReadEnd::Ended) << digits << " " << size;
      EXPECT_EQ(seen.groups, ReadAlone(path, 0, 1 << 30).groups) << digits << " " << size;
    }
  }
}

// Lines that look common up to a byte: a control byte that is no blank ends no word, and
// the groups after it shift as the reader shifts them.
TEST(ReadFixesTest, ALineAlmostCommonIsTheReaders) {
  TempDir dir;
  const std::string path = dir.File("log");
  for (const std::string odd :
       {"01/01/2024 10.00.04 45.0 9.0 7\x01"
        "01/01/2024 10.00.05 45 9 8\n",
        "01/01/2024 10.00.04 45.0 9.0 7\r\n", "\n", "01/01/2024 10.00.04 45.0  9.0 7\n",
        " 01/01/2024 10.00.04 45.0 9.0 7\n", "01/01/2024 10.00.04 45.0 9.0\n"}) {
    std::string log = "01/01/2024 10.00.00 Start of Log\n";
    for (int i = 0; i < 20000; ++i) {
      if (i == 10000) log += odd;
      char line[80];
      std::snprintf(line, sizeof line, "01/01/2024 10.%02d.%02d 45.%06d 9.000000 %d\n", i / 60 % 60,
                    i % 60, i, i % 300);
      log += line;
    }
    WriteFile(path, log);
    LogGroupReader reader(path.c_str());
    Seen seen;
    Recorder recorder(seen);
    EXPECT_EQ(ReadFixes(reader, recorder), FixReadEnd::Ended);
    EXPECT_EQ(seen.groups, ReadAlone(path, 0, 1 << 30).groups) << odd;
  }
}

// A pipe is read by the reader alone, as it cannot be read again from where the damage is.
TEST(ReadFixesTest, APipeGivesWhatOneReaderGives) {
  TempDir dir;
  const std::string path = dir.File("log");
  const std::string text = VariedLog(50000);
  WriteFile(path, text);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    WriteAll(ends[1], text.data(), text.size());
    close(ends[1]);
  });
  // Whatever the reading leaves is drained, so that the writer always ends.
  const UniqueFd drain(dup(ends[0]));
  Seen seen;
  {
    LogGroupReader log{UniqueFd(ends[0])};
    Recorder recorder(seen);
    EXPECT_EQ(ReadFixes(log, recorder, 0, 1 << 30), FixReadEnd::Ended);
  }
  char rest[4096];
  while (read(drain.get(), rest, sizeof rest) > 0) {
  }
  writer.join();
  EXPECT_EQ(seen.groups, ReadAlone(path, 0, 1 << 30).groups);
}

TEST(ReadFixesTest, AStopEndsTheReading) {
  TempDir dir;
  const std::string path = dir.File("log");
  WriteFile(path, VariedLog(50000));
  const long long all = ReadAlone(path, 0, 1 << 30).fixes;
  {
    std::atomic<bool> stop{true};
    LogGroupReader log(path.c_str());
    Seen seen;
    Recorder recorder(seen);
    EXPECT_EQ(ReadFixes(log, recorder, 0, 1 << 30, &stop), FixReadEnd::Stopped);
    EXPECT_EQ(seen.fixes, 0);
  }
  {
    // Set while the figures are being added up, as the page's thread sees it set.
    std::atomic<bool> stop{false};
    LogGroupReader log(path.c_str());
    Seen seen;
    Recorder recorder(seen, &stop, 10000);
    EXPECT_EQ(ReadFixes(log, recorder, 0, 1 << 30, &stop), FixReadEnd::Stopped);
    EXPECT_GE(seen.fixes, 10000);
    EXPECT_LT(seen.fixes, all);
  }
  {
    std::atomic<bool> stop{true};
    TrackOverview overview;
    EXPECT_EQ(ReadTrackOverview(path.c_str(), 0, overview, stop), OverviewResult::Stopped);
    stop = false;
    EXPECT_EQ(ReadTrackOverview(path.c_str(), 0, overview, stop), OverviewResult::Read);
    EXPECT_EQ(overview.figures.fixes, ReadAlone(path, 0, 0).fixes);
  }
}

TEST(ReadFixesTest, ALogNotOpenFails) {
  LogGroupReader log("/nonexistent/folder/log");
  Seen seen;
  Recorder recorder(seen);
  EXPECT_EQ(ReadFixes(log, recorder), FixReadEnd::Failed);
  EXPECT_TRUE(seen.groups.empty());
}

}  // namespace

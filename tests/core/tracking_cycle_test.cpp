#include "core/tracking_cycle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/bearing.h"
#include "resources/resource_ids.h"

namespace {

constexpr const char* kRunStamp = "05/03/2009 14.07.09";
constexpr const char* kNow = "05/03/2009 14.07.10";
constexpr std::optional<int> kKept = std::nullopt;  // the picture stays as it is
constexpr Position kHere{45.0, 9.0};

GPS_POSITION Record(Position at, float altitude = 0, float speed = 0) {
  GPS_POSITION record{};
  record.dblLatitude = at.latitude;
  record.dblLongitude = at.longitude;
  record.flAltitudeWRTSeaLevel = altitude;
  record.flSpeed = speed;
  return record;
}

Poll Fix(Position at, float altitude = 0, float speed = 0) {
  return {Record(at, altitude, speed), true};
}

// A run that has had a fix at `previous` and carries `course` from its last cycle.
CycleRun RunFrom(std::optional<Position> previous, double course = 0, double lastGoodCourse = 0) {
  CycleRun run;
  run.carried.previous = previous;
  run.carried.course = course;
  run.carried.lastGoodCourse = lastGoodCourse;
  run.runStamp = kRunStamp;
  run.now = kNow;
  return run;
}

// Standing still (the same position as the last poll) shows the carried course's half-turn:
// the run that shows `direction` as its direction of travel.
CycleRun StandingStillHeading(double direction) {
  return RunFrom(kHere, direction < 180 ? direction + 180 : direction - 180);
}

// The first latitude north of the target whose distance from it is at least `metres` (more
// than it, when `beyond`), by the program's own distance.
double NorthOf(const Position& target, double metres, bool beyond) {
  const auto past = [&](double latitude) {
    const double d =
        HaversineDistance(target.latitude, target.longitude, latitude, target.longitude);
    return beyond ? d > metres : d >= metres;
  };
  double latitude = target.latitude + metres / kEarthRadiusMetres * 180 / 3.14159265358979;
  while (past(latitude)) latitude = std::nextafter(latitude, -90.0);
  while (!past(latitude)) latitude = std::nextafter(latitude, 90.0);
  return latitude;
}

Target TargetAt(Position at) { return {true, at}; }

// The eight sectors of the pictures and their bounds, by direction in degrees.
struct SectorCase {
  double direction;
  int compass, radar;
};
const SectorCase kSectors[] = {
    {0, IDB_COMPASS_NORTH, IDB_RADAR_NORTH},
    {9.5, IDB_COMPASS_NORTH, IDB_RADAR_NORTH},
    {10, IDB_COMPASS_NORTH_EAST, IDB_RADAR_NORTH_EAST},
    {45, IDB_COMPASS_NORTH_EAST, IDB_RADAR_NORTH_EAST},
    {80, IDB_COMPASS_NORTH_EAST, IDB_RADAR_NORTH_EAST},
    {80.5, IDB_COMPASS_EAST, IDB_RADAR_EAST},
    {90, IDB_COMPASS_EAST, IDB_RADAR_EAST},
    {99.5, IDB_COMPASS_EAST, IDB_RADAR_EAST},
    {100, IDB_COMPASS_SOUTH_EAST, IDB_RADAR_SOUTH_EAST},
    {170, IDB_COMPASS_SOUTH_EAST, IDB_RADAR_SOUTH_EAST},
    {170.5, IDB_COMPASS_SOUTH, IDB_RADAR_SOUTH},
    {180, IDB_COMPASS_SOUTH, IDB_RADAR_SOUTH},
    {189.5, IDB_COMPASS_SOUTH, IDB_RADAR_SOUTH},
    {190, IDB_COMPASS_SOUTH_WEST, IDB_RADAR_SOUTH_WEST},
    {260, IDB_COMPASS_SOUTH_WEST, IDB_RADAR_SOUTH_WEST},
    {260.5, IDB_COMPASS_WEST, IDB_RADAR_WEST},
    {270, IDB_COMPASS_WEST, IDB_RADAR_WEST},
    {279.5, IDB_COMPASS_WEST, IDB_RADAR_WEST},
    {280, IDB_COMPASS_NORTH_WEST, IDB_RADAR_NORTH_WEST},
    {350, IDB_COMPASS_NORTH_WEST, IDB_RADAR_NORTH_WEST},
    {350.5, IDB_COMPASS_NORTH, IDB_RADAR_NORTH},
    {359.5, IDB_COMPASS_NORTH, IDB_RADAR_NORTH},
};

TEST(TrackingCycleTest, TheCompassShowsEachSectorOfTheDirectionOfTravel) {
  for (const SectorCase& c : kSectors) {
    SCOPED_TRACE(testing::Message() << "travelling at " << c.direction);
    const CycleResult result = StepCycle(StandingStillHeading(c.direction), Fix(kHere), {});
    EXPECT_EQ(result.compass, c.compass);
  }
}

TEST(TrackingCycleTest, TheCompassFollowsTheMove) {
  const struct {
    const char* what;
    Position from, to;
    int compass;
  } cases[] = {
      {"north", {45, 9}, {45.001, 9}, IDB_COMPASS_NORTH},
      {"south", {45, 9}, {44.999, 9}, IDB_COMPASS_SOUTH},
      {"east", {45, 9}, {45, 9.001}, IDB_COMPASS_EAST},
      {"west", {45, 9}, {45, 8.999}, IDB_COMPASS_WEST},
      {"north-east", {45, 9}, {45.001, 9.001}, IDB_COMPASS_NORTH_EAST},
      {"north-west", {45, 9}, {45.001, 8.999}, IDB_COMPASS_NORTH_WEST},
      {"south-east", {45, 9}, {44.999, 9.001}, IDB_COMPASS_SOUTH_EAST},
      {"south-west", {45, 9}, {44.999, 8.999}, IDB_COMPASS_SOUTH_WEST},
      // Degrees are taken as plain x/y: at 80 degrees north a step 2 degrees east of north
      // on the earth reads as 11 degrees, north-east, its longitude unscaled.
      {"unscaled degrees", {80, 9}, {80.001, 9.0002}, IDB_COMPASS_NORTH_EAST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CycleResult result = StepCycle(RunFrom(c.from), Fix(c.to), {});
    EXPECT_EQ(result.compass, c.compass);
    EXPECT_LE(result.next.course, 360) << "a course, to keep while standing still";
  }
}

// Without a move there is no course: the last one within [0, 360] is shown again, and at a
// run's start that is the start value 0, whose half-turn is south.
TEST(TrackingCycleTest, StandingStillShowsTheLastCourse) {
  const struct {
    const char* what;
    double course, lastGoodCourse;
    int compass;
    double nextLastGood;
  } cases[] = {
      {"at the run's start", 0, 0, IDB_COMPASS_SOUTH, 0},
      {"after moving north", 180, 0, IDB_COMPASS_NORTH, 180},
      {"after moving east", 270, 0, IDB_COMPASS_EAST, 270},
      {"after moving south, a course of 0", 0, 270, IDB_COMPASS_SOUTH, 0},
      {"a course of exactly 360 counts", 360, 90, IDB_COMPASS_SOUTH, 360},
      {"still again: the last good course", NO_DIRECTION, 270, IDB_COMPASS_EAST, 270},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CycleResult result =
        StepCycle(RunFrom(kHere, c.course, c.lastGoodCourse), Fix(kHere), {});
    EXPECT_EQ(result.compass, c.compass);
    EXPECT_GT(result.next.course, 360) << "no direction";
    EXPECT_EQ(result.next.lastGoodCourse, c.nextLastGood);
  }
}

// The target due south, travelling so that it lies at the given direction from ahead.
TEST(TrackingCycleTest, TheRadarShowsEachSectorOfTheTargetFromAhead) {
  const Target target = TargetAt({kHere.latitude - 0.001, kHere.longitude});
  for (const SectorCase& c : kSectors) {
    SCOPED_TRACE(testing::Message() << "target at " << c.direction << " from ahead");
    const double travel = std::fmod(540 - c.direction, 360);
    const CycleResult result = StepCycle(StandingStillHeading(travel), Fix(kHere), target);
    EXPECT_EQ(result.radar, c.radar);
  }
}

TEST(TrackingCycleTest, TheRadarTurnsWithTheDirectionOfTravel) {
  const struct {
    const char* what;
    Position from, target;
    int radar;
  } cases[] = {
      // Heading north from (44.99, 9) to (45, 9).
      {"north, target ahead", {44.99, 9}, {45.5, 9}, IDB_RADAR_NORTH},
      {"north, target behind", {44.99, 9}, {44.5, 9}, IDB_RADAR_SOUTH},
      {"north, target to the right", {44.99, 9}, {45, 9.5}, IDB_RADAR_EAST},
      {"north, target to the left", {44.99, 9}, {45, 8.5}, IDB_RADAR_WEST},
      {"north, target ahead right", {44.99, 9}, {45.5, 9.5}, IDB_RADAR_NORTH_EAST},
      {"north, target behind left", {44.99, 9}, {44.5, 8.5}, IDB_RADAR_SOUTH_WEST},
      // Heading east from (45, 8.99): what lies north is to the left.
      {"east, target north", {45, 8.99}, {45.5, 9}, IDB_RADAR_WEST},
      {"east, target south", {45, 8.99}, {44.5, 9}, IDB_RADAR_EAST},
      {"east, target ahead", {45, 8.99}, {45, 9.5}, IDB_RADAR_NORTH},
      {"east, target north-west", {45, 8.99}, {45.5, 8.5}, IDB_RADAR_SOUTH_WEST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StepCycle(RunFrom(c.from), Fix(kHere), TargetAt(c.target)).radar, c.radar);
  }
}

// Farther than a metre the radar shows the target's direction; on the target it is empty; at
// a metre or closer, but not on it, it keeps its picture.
TEST(TrackingCycleTest, TheRadarKeepsItsPictureWithinAMetre) {
  // Near (0, 0) the distance comes in steps fine enough to be exactly a metre.
  const Position target{0, 0};
  const double aMetre = NorthOf(target, 1, false);
  ASSERT_EQ(HaversineDistance(0, 0, aMetre, 0), 1.0);
  const struct {
    const char* what;
    double latitude;
    std::optional<int> radar;
  } cases[] = {
      {"on the target", target.latitude, IDB_RADAR_NONE},
      {"half a metre", NorthOf(target, 0.5, false), kKept},
      {"exactly a metre", aMetre, kKept},
      {"just beyond a metre", std::nextafter(aMetre, 90.0), IDB_RADAR_SOUTH},
      {"1.1 m", NorthOf(target, 1.1, false), IDB_RADAR_SOUTH},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Position here{c.latitude, target.longitude};
    // Heading north, with the target behind.
    const Position before{here.latitude - 0.001, here.longitude};
    const CycleResult result = StepCycle(RunFrom(before), Fix(here), TargetAt(target));
    EXPECT_EQ(result.radar, c.radar);
  }
}

// No distance is ever exactly 1000 m (the earth's radius times the angle skips it), so the
// first past it reads in kilometres and the last short of it in metres.
TEST(TrackingCycleTest, TheTargetsDistanceInMetresToAKilometre) {
  const Position target{45, 9};
  const double aKilometre = NorthOf(target, 1000, false);
  const struct {
    const char* what;
    Position here;
    const char16_t* distance;
  } cases[] = {
      {"on the target", target, u"0.000 m"},
      {"half a metre", {NorthOf(target, 0.5, false), 9}, u"0.500 m"},
      {"999.5 m", {NorthOf(target, 999.5, false), 9}, u"999.500 m"},
      {"just short of a kilometre", {std::nextafter(aKilometre, -90.0), 9}, u"1000.000 m"},
      {"the first past a kilometre", {aKilometre, 9}, u"1.000 Km"},
      {"2.5 km", {NorthOf(target, 2500, false), 9}, u"2.500 Km"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CycleResult result = StepCycle(RunFrom(kHere), Fix(c.here), TargetAt(target));
    EXPECT_EQ(result.distance, c.distance);
  }
  const CycleResult halfwayRound = StepCycle(RunFrom(kHere), Fix({0, 180}), TargetAt({0, 0}));
  EXPECT_EQ(halfwayRound.distance, u"20003.931 Km");
}

// The distance and the radar need a course, so the first fix of a run shows neither; without
// a target there is nothing to show.
TEST(TrackingCycleTest, NoDistanceWithoutATargetOrBeforeACourse) {
  const struct {
    const char* what;
    CycleRun run;
    Target target;
  } cases[] = {
      {"no target", RunFrom(kHere), {}},
      {"a target that was cleared", RunFrom(kHere), {false, {45.5, 9}}},
      {"the run's first fix", RunFrom(std::nullopt), TargetAt({45.5, 9})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CycleResult result = StepCycle(c.run, Fix({45.001, 9}), c.target);
    EXPECT_EQ(result.distance, std::nullopt);
    EXPECT_EQ(result.radar, kKept);
  }
  EXPECT_EQ(StepCycle(RunFrom(std::nullopt), Fix(kHere), {}).compass, kKept)
      << "no course from a single fix";
}

TEST(TrackingCycleTest, TheReadOut) {
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* what;
    Position at;
    float altitude, speed;
    ReadOut shown;
  } cases[] = {
      {"six decimals", {45.5, 9.25}, 123.9f, 10, {u"45.500000", u"9.250000", u"123", u"18"}},
      {"rounded", {45.1234565, -9.9999996}, 0, 0, {u"45.123457", u"-10.000000", u"0", u"0"}},
      {"south and west", {-45.25, -9.5}, -5.7f, 0.5f, {u"-45.250000", u"-9.500000", u"-5", u"0"}},
      {"a shade below zero",
       {-0.0000004, 0.0000004},
       -0.3f,
       0.53f,
       {u"-0.000000", u"0.000000", u"0", u"0"}},
      {"the poles' bounds",
       {90, -180},
       8848.9f,
       539.9f,
       {u"90.000000", u"-180.000000", u"8848", u"999"}},
      {"out of reason", {0, 0}, 1e30f, kNaN, {u"0.000000", u"0.000000", u"2147483647", u"0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CycleResult result = StepCycle(RunFrom(std::nullopt), Fix(c.at, c.altitude, c.speed), {});
    ASSERT_TRUE(result.readOut);
    EXPECT_EQ(result.readOut->latitude, c.shown.latitude);
    EXPECT_EQ(result.readOut->longitude, c.shown.longitude);
    EXPECT_EQ(result.readOut->altitude, c.shown.altitude);
    EXPECT_EQ(result.readOut->speed, c.shown.speed);
  }
}

// A poll without a valid fix changes nothing but the status, whatever the run and target.
TEST(TrackingCycleTest, WithoutAFixOnlyTheStatusChanges) {
  CycleRun run = RunFrom(Position{44.99, 9}, 180, 90);
  run.logging = true;
  const CycleResult result = StepCycle(run, {Record({45, 9}, 100, 10), false}, TargetAt({46, 9}));
  EXPECT_FALSE(result.readOut);
  EXPECT_EQ(result.compass, kKept);
  EXPECT_EQ(result.distance, std::nullopt);
  EXPECT_EQ(result.radar, kKept);
  EXPECT_FALSE(result.log) << "nothing is logged without a fix";
  EXPECT_EQ(result.status, u"Fixing ...+");
  EXPECT_EQ(result.next.course, 180);
  EXPECT_EQ(result.next.lastGoodCourse, 90);
}

TEST(TrackingCycleTest, TheStatusBlinks) {
  const struct {
    bool valid, toggle;
    const char16_t* status;
  } cases[] = {
      {true, false, u"GPS on...+"},
      {true, true, u"GPS on...-"},
      {false, false, u"Fixing ...+"},
      {false, true, u"Fixing ...-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "valid " << c.valid << ", toggle " << c.toggle);
    CycleRun run = RunFrom(std::nullopt);
    run.carried.statusToggle = c.toggle;
    const CycleResult result = StepCycle(run, {Record(kHere), c.valid}, {});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.next.statusToggle, !c.toggle) << "one toggle for both kinds";
  }
}

// The next course is taken from whatever the poll left, valid or not, once the run has had a
// valid fix; before that there is nothing to compare with.
TEST(TrackingCycleTest, ThePositionKeptForTheNextCourse) {
  const Position polled{45.5, 9.25};
  const struct {
    const char* what;
    std::optional<Position> previous;
    bool valid;
    std::optional<Position> kept;
  } cases[] = {
      {"the run's first fix", std::nullopt, true, polled},
      {"no fix yet", std::nullopt, false, std::nullopt},
      {"a fix", Position{45, 9}, true, polled},
      {"no fix after a fix", Position{45, 9}, false, polled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CycleResult result = StepCycle(RunFrom(c.previous), {Record(polled), c.valid}, {});
    ASSERT_EQ(result.next.previous.has_value(), c.kept.has_value());
    if (!c.kept) continue;
    EXPECT_EQ(result.next.previous->latitude, c.kept->latitude);
    EXPECT_EQ(result.next.previous->longitude, c.kept->longitude);
  }
}

// The run's start line goes before its first fix line, with the run's start; each fix line
// carries its own time, which also starts a fresh track should a removal take the run's.
TEST(TrackingCycleTest, TheLogLines) {
  const struct {
    const char* what;
    bool startLineWritten;
    Position at;
    float altitude;
    const char* startLine;
    const char* fixLine;
  } cases[] = {
      {"the run's first fix",
       false,
       {45.5, 9.25},
       123.9f,
       "05/03/2009 14.07.09 Start of Log\n",
       "05/03/2009 14.07.10 45.500000 9.250000 123\n"},
      {"a later fix", true, {45.6, 9.25}, -5.7f, "", "05/03/2009 14.07.10 45.600000 9.250000 -5\n"},
      {"south and west",
       true,
       {-45.123456, -9.123456},
       0.9f,
       "",
       "05/03/2009 14.07.10 -45.123456 -9.123456 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CycleRun run = RunFrom(kHere);
    run.logging = true;
    run.startLineWritten = c.startLineWritten;
    const CycleResult result = StepCycle(run, Fix(c.at, c.altitude), {});
    ASSERT_TRUE(result.log);
    EXPECT_EQ(result.log->startLine, c.startLine);
    EXPECT_EQ(result.log->fixLine, c.fixLine);
    EXPECT_EQ(result.log->freshStart, "05/03/2009 14.07.10 Start of Log\n");
  }
  EXPECT_FALSE(StepCycle(RunFrom(kHere), Fix(kHere), {}).log) << "a run without its log";
}

}  // namespace

namespace {

// A sequence of polls of a numbered receiver, stepped as a logging run steps them: the fix
// lines are those of the reports sent since the last line, each once.
TEST(TrackingCycleNewsTest, AReportIsLoggedOnce) {
  const auto numbered = [](std::uint64_t report, bool valid, double latitude) {
    Poll poll{Record({latitude, 9.0}), valid};
    poll.record.dwReportFlags = LODRIN_REPORT_DEGREES | LODRIN_REPORT_NUMBERED;
    poll.record.ullReportNumber = report;
    return poll;
  };
  const struct {
    const char* what;
    std::vector<Poll> polls;
    std::vector<std::string> lines;
  } cases[] = {
      {"a report each poll",
       {numbered(1, true, 45.1), numbered(2, true, 45.2), numbered(3, true, 45.3)},
       {"45.100000", "45.200000", "45.300000"}},
      {"standing still, a live receiver",
       {numbered(1, true, 45.1), numbered(2, true, 45.1), numbered(3, true, 45.1)},
       {"45.100000", "45.100000", "45.100000"}},
      {"a stream that stops: its last report once",
       {numbered(1, true, 45.1), numbered(2, true, 45.2), numbered(2, true, 45.2),
        numbered(2, true, 45.2), numbered(2, false, 45.2)},
       {"45.100000", "45.200000"}},
      {"a degraded stretch between good reports",
       {numbered(1, true, 45.1), numbered(1, true, 45.1), numbered(1, false, 45.1),
        numbered(1, false, 45.1), numbered(5, true, 45.5), numbered(6, true, 45.6)},
       {"45.100000", "45.500000", "45.600000"}},
      {"a poor report in the stretch, no fix",
       {numbered(1, true, 45.1), numbered(2, false, 45.2)},
       {"45.100000"}},
      {"a driver that numbers nothing: every poll a report",
       {Fix({45.1, 9.0}), Fix({45.1, 9.0})},
       {"45.100000", "45.100000"}},
  };
  for (const auto& c : cases) {
    CycleRun run = RunFrom(std::nullopt);
    run.logging = true;
    std::vector<std::string> lines;
    for (const Poll& poll : c.polls) {
      const CycleResult result = StepCycle(run, poll, {});
      EXPECT_EQ(result.readOut.has_value(), poll.valid) << c.what << ": a fix shows either way";
      if (result.log) {
        lines.push_back(result.log->fixLine.substr(20, 9));
        EXPECT_EQ(result.log->fixLine, "05/03/2009 14.07.10 " + lines.back() + " 9.000000 0\n")
            << c.what;
        run.startLineWritten = true;
      }
      run.carried = result.next;
    }
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

}  // namespace

namespace {

// The quality line: the accuracy (rounded up) and satellites of a fix, as far as the receiver
// tells them; once its reports have stopped for longer than a poll's maximum age, the age of
// the last fix; else nothing.
TEST(TrackingCycleQualityTest, AccuracySatellitesAndAge) {
  const auto poll = [](bool valid, DWORD flags, float accuracy, DWORD satellites, DWORD age) {
    Poll p{Record(kHere), valid};
    p.record.dwReportFlags = LODRIN_REPORT_DEGREES | flags;
    p.record.flHorizontalAccuracy = accuracy;
    p.record.dwSatellitesUsed = satellites;
    p.record.dwReportAge = age;
    p.record.ullReportNumber = 1;
    return p;
  };
  constexpr DWORD kAll = LODRIN_REPORT_ACCURACY | LODRIN_REPORT_SATELLITES | LODRIN_REPORT_NUMBERED;
  const struct {
    const char* what;
    Poll poll;
    bool hadFix;
    std::u16string quality;
  } cases[] = {
      {"accuracy and satellites", poll(true, kAll, 5.2f, 8, 200), true,
       u"\u00b1 6 m, 8 satellites"},
      {"one satellite", poll(true, kAll, 6, 1, 200), true, u"\u00b1 6 m, 1 satellite"},
      {"accuracy alone", poll(true, LODRIN_REPORT_ACCURACY, 100, 8, 0), false, u"\u00b1 100 m"},
      {"satellites alone", poll(true, LODRIN_REPORT_SATELLITES, 0, 12, 0), false, u"12 satellites"},
      {"neither", poll(true, LODRIN_REPORT_NUMBERED, 5, 8, 0), true, u""},
      {"a driver's record", {Record(kHere), true}, true, u""},
      {"no fix, the last within the maximum age", poll(false, kAll, 5, 8, 4000), true, u""},
      {"no fix, reports stopped", poll(false, kAll, 5, 8, 4001), true, u"last fix 4 s ago"},
      {"no fix, reports stopped long ago", poll(false, kAll, 5, 8, 12500), true,
       u"last fix 12 s ago"},
      {"no fix yet in this run", poll(false, kAll, 5, 8, 12500), false, u""},
      {"no fix from a driver that does not number", poll(false, 0, 5, 8, 12500), true, u""},
  };
  for (const auto& c : cases) {
    const CycleRun run = RunFrom(c.hadFix ? std::optional<Position>(kHere) : std::nullopt);
    EXPECT_EQ(StepCycle(run, c.poll, {}).quality, c.quality) << c.what;
  }
}

}  // namespace

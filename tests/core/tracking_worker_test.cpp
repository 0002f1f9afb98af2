#include "core/tracking_worker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <ostream>
#include <string>
#include <vector>

#include "core/bearing.h"
#include "resources/resource_ids.h"
#include "support/main_dialog_fixture.h"

namespace {

using TrackingTest = MainDialogFixture;

void SetTarget(ProgramState& state, double latitude, double longitude) {
  std::lock_guard lock(state.targetLock);
  state.targetFix.dblLatitude = latitude;
  state.targetFix.dblLongitude = longitude;
  state.targetSet = 1;
}

// The latitude that lies the given distance south of (latitude, longitude), by the program's
// own distance, at or just beyond it.
double SouthBy(double latitude, double longitude, double metres) {
  double other = latitude - metres / 6367449.1 * 180 / 3.14159265358979;
  while (HaversineDistance(latitude, longitude, other, longitude) < metres) {
    other = std::nextafter(other, -90.0);
  }
  return other;
}

// The same to the west, along the parallel.
double WestBy(double latitude, double longitude, double metres) {
  const double radians = latitude * 3.14159265358979 / 180;
  double other = longitude - metres / 6367449.1 * 180 / 3.14159265358979 / std::cos(radians);
  while (HaversineDistance(latitude, longitude, latitude, other) < metres) {
    other = std::nextafter(other, -180.0);
  }
  return other;
}

TEST_F(TrackingTest, FirstFixLogsTheRunStartThenTheFix) {
  script->PushNoFix();
  script->PushFix(45.5, 9.25, 123.9f, 10.0f);
  script->PushFix(45.6, 9.25, -5.7f, 0.0f);
  script->PushNoFix();
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    Run(d, 4);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].status, u"Fixing ...+");
    EXPECT_EQ(shown[0].latitude, u"");
    EXPECT_EQ(shown[1].status, u"GPS on...-");
    EXPECT_EQ(shown[1].latitude, u"45.500000");
    EXPECT_EQ(shown[1].longitude, u"9.250000");
    EXPECT_EQ(shown[1].altitude, u"123");
    EXPECT_EQ(shown[1].speed, u"18");
    EXPECT_EQ(shown[1].compass, IDB_COMPASS_NONE) << "no course from a single fix";
    EXPECT_EQ(shown[2].altitude, u"-5");
    EXPECT_EQ(shown[2].compass, IDB_COMPASS_NORTH) << "moved north";
    EXPECT_EQ(Text(d, IDC_STATUS), u"GPS off");
    EXPECT_EQ(Image(d, IDC_COMPASS), IDB_COMPASS_NONE);
    EXPECT_EQ(Image(d, IDC_RADAR), IDB_RADAR_NONE);
    EXPECT_TRUE(Enabled(d, IDC_LOG));
    EXPECT_TRUE(Enabled(d, IDC_INTERVAL));
  });
  // The start line carries the run's start, the fix lines their own time, one second apart.
  EXPECT_EQ(Log(),
            "05/03/2009 14.07.09 Start of Log\n"
            "05/03/2009 14.07.10 45.500000 9.250000 123\n"
            "05/03/2009 14.07.11 45.600000 9.250000 -5\n");
}

TEST_F(TrackingTest, CompassFollowsTheDirectionOfTravel) {
  const struct {
    double latitude, longitude;
    int compass;
  } fixes[] = {
      {45.0, 9.0, IDB_COMPASS_NONE},      // first fix: nothing to compare with
      {45.0, 9.0, IDB_COMPASS_SOUTH},     // standing still at the start: the half-turn of 0, south
      {45.001, 9.0, IDB_COMPASS_NORTH},   // north
      {45.001, 9.0, IDB_COMPASS_NORTH},   // standing still later keeps the last direction
      {45.001, 9.001, IDB_COMPASS_EAST},  // east
      {45.0, 9.001, IDB_COMPASS_SOUTH},   // south
      {45.0, 9.0, IDB_COMPASS_WEST},      // west
      {45.001, 9.001, IDB_COMPASS_NORTH_EAST},  // north-east
  };
  for (const auto& f : fixes) script->PushFix(f.latitude, f.longitude);
  script->PushNoFix();
  WithMainDialog([&](HWND d) { Run(d, std::size(fixes) + 1); });
  ASSERT_EQ(shown.size(), std::size(fixes));
  for (std::size_t i = 0; i < std::size(fixes); ++i) {
    EXPECT_EQ(shown[i].compass, fixes[i].compass) << "fix " << i;
  }
}

// A run towards a target: at each fix, the distance shown and the radar's picture.
struct RadarStep {
  double latitude, longitude;
  const char16_t* distance;
  int radar;
};
struct RadarRun {
  const char* name;
  std::vector<RadarStep> fixes;
};

void PrintTo(const RadarRun& run, std::ostream* out) { *out << run.name; }

constexpr double kTargetLatitude = 45.0, kTargetLongitude = 9.0;

// The radar turns to the target while it is more than a metre away, however close, and keeps
// its picture from a metre in.
std::vector<RadarRun> RadarRuns() {
  const double tLat = kTargetLatitude, tLon = kTargetLongitude;
  return {
      {"StraightToTheTarget",
       {
           {SouthBy(tLat, tLon, 3000), tLon, u"", IDB_RADAR_NONE},  // first fix: no step yet
           {SouthBy(tLat, tLon, 2500), tLon, u"2.500 Km", IDB_RADAR_NORTH},  // straight ahead
           {SouthBy(tLat, tLon, 1000), tLon, u"1.000 Km", IDB_RADAR_NORTH},
           {SouthBy(tLat, tLon, 999.5), tLon, u"999.500 m", IDB_RADAR_NORTH},
           {SouthBy(tLat, tLon, 0.5), tLon, u"0.500 m", IDB_RADAR_NORTH},  // within a metre: kept
           {tLat, tLon, u"0.000 m", IDB_RADAR_NONE},  // on the target: empty radar
       }},
      {"FollowsTheTargetToAMetre",
       {
           {SouthBy(tLat, tLon, 3000), tLon, u"", IDB_RADAR_NONE},
           {SouthBy(tLat, tLon, 2500), tLon, u"2.500 Km", IDB_RADAR_NORTH},
           // Heading north, the target 1.1 m to the right: the radar turns.
           {tLat, WestBy(tLat, tLon, 1.1), u"1.100 m", IDB_RADAR_EAST},
           // 0.95 m away, ahead and to the left as the device now heads: the picture is kept.
           {SouthBy(tLat, tLon, 0.95), tLon, u"0.950 m", IDB_RADAR_EAST},
       }},
  };
}

class TargetRadarTest : public MainDialogFixture, public ::testing::WithParamInterface<RadarRun> {};

TEST_P(TargetRadarTest, DistanceAndRadarAtEachFix) {
  SetTarget(state, kTargetLatitude, kTargetLongitude);
  const std::vector<RadarStep>& fixes = GetParam().fixes;
  for (const auto& f : fixes) script->PushFix(f.latitude, f.longitude);
  script->PushNoFix();
  WithMainDialog([&](HWND d) { Run(d, static_cast<int>(fixes.size()) + 1); });
  ASSERT_EQ(shown.size(), fixes.size());
  for (std::size_t i = 0; i < fixes.size(); ++i) {
    EXPECT_EQ(shown[i].distance, fixes[i].distance) << "fix " << i;
    EXPECT_EQ(shown[i].radar, fixes[i].radar) << "fix " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, TargetRadarTest, ::testing::ValuesIn(RadarRuns()),
                         [](const ::testing::TestParamInfo<RadarRun>& run) {
                           return std::string(run.param.name);
                         });

TEST_F(TrackingTest, RadarIsRelativeToTheDirectionOfTravel) {
  // Heading north; the target to the east is to the right, to the west to the left.
  const struct {
    double targetLongitude;
    int radar;
  } cases[] = {{9.5, IDB_RADAR_EAST}, {8.5, IDB_RADAR_WEST}};
  for (const auto& c : cases) {
    SetTarget(state, 45.0, c.targetLongitude);
    script->PushFix(44.99, 9.0);
    script->PushFix(45.0, 9.0);
    script->PushNoFix();
    WithMainDialog([&](HWND d) { Run(d, 3); });
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].radar, c.radar) << c.targetLongitude;
  }
}

TEST_F(TrackingTest, RunWithoutFixWritesNothingAndEachRunIsATrack) {
  script->PushNoFix();
  script->PushNoFix();
  script->PushFix(45.5, 9.25, 10);
  script->PushFix(45.5, 9.25, 11);
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    Run(d, 2);
    EXPECT_EQ(Log(), "") << "no fix, no header";
    EXPECT_EQ(shown[0].status, u"Fixing ...+");
    Run(d, 1);
    Run(d, 1);
  });
  EXPECT_EQ(Log(),
            "05/03/2009 14.07.10 Start of Log\n"
            "05/03/2009 14.07.10 45.500000 9.250000 10\n"
            "05/03/2009 14.07.10 Start of Log\n"
            "05/03/2009 14.07.10 45.500000 9.250000 11\n");
}

// The wait is one wait on the stop event: it lasts to its deadline however far the time has
// come, and a stop in the middle ends it at once, with no time passing.
TEST_F(TrackingTest, AFiveMinuteWaitEndsAtItsDeadlineOrAtOnceOnStop) {
  constexpr std::int64_t kFiveMinutes = 300000;
  constexpr std::int64_t kStopAfter = 123450;  // well inside the second wait
  clock.HoldWaits(true);
  script->PushFix(45.5, 9.25);
  script->PushFix(45.5, 9.25);
  WithMainDialog([&](HWND d) {
    ASSERT_TRUE(ChooseComboItem(d, IDC_INTERVAL, 14));
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20)));
    clock.Advance(kFiveMinutes - 1);
    EXPECT_EQ(script->Polls(), 1) << "a millisecond before the deadline";
    clock.Advance(1);
    ASSERT_TRUE(script->WaitForPolls(2));
    const std::int64_t secondWait = clock.SteadyMilliseconds();
    ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20)));
    clock.Advance(kStopAfter);
    ClickButton(d, IDC_STOP);
    EXPECT_EQ(clock.SteadyMilliseconds() - secondWait, kStopAfter) << "the stop ended the wait";
    EXPECT_EQ(Text(d, IDC_STATUS), u"GPS off");
    EXPECT_EQ(script->Polls(), 2);
    // The stop is over once the worker has ended: the next run waits its interval again.
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(script->WaitForPolls(3));
    EXPECT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20))) << "the next run waits";
    ClickButton(d, IDC_STOP);
    EXPECT_EQ(script->Polls(), 3);
  });
  clock.HoldWaits(false);
}

// Sleeps that run over (a busy machine) do not add up: every poll comes the interval after the
// last one, late by at most what one sleep runs over.
TEST_F(TrackingTest, CyclesKeepTheIntervalWhenSleepsRunOver) {
  const struct {
    int row;  // of the interval list
    DWORD oversleep;
  } cases[] = {{0, 0}, {0, 1}, {0, 3}, {0, 9}, {0, 25}, {4, 3}, {14, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << IntervalTable[c.row].seconds << " s, oversleep " << c.oversleep << " ms");
    const std::int64_t intervalMs = IntervalTable[c.row].seconds * 1000;
    std::mutex m;
    std::vector<std::int64_t> pollTimes;
    script->OnPoll([&](int) {
      std::lock_guard lock(m);
      pollTimes.push_back(clock.SteadyMilliseconds());
    });
    clock.Oversleep(c.oversleep);
    const int first = script->Polls();
    WithMainDialog([&](HWND d) {
      ASSERT_TRUE(ChooseComboItem(d, IDC_INTERVAL, c.row));
      ASSERT_TRUE(ClickButton(d, IDC_START));
      ASSERT_TRUE(script->WaitForPolls(first + 8));
      ClickButton(d, IDC_STOP);
    });
    clock.Oversleep(0);
    script->OnPoll({});
    std::lock_guard lock(m);
    ASSERT_GE(pollTimes.size(), 8u);
    for (std::size_t i = 1; i < 8; ++i) {
      const std::int64_t gap = pollTimes[i] - pollTimes[i - 1];
      EXPECT_GE(gap, intervalMs) << "poll " << i;
      EXPECT_LE(gap, intervalMs + c.oversleep) << "poll " << i;
    }
  }
}

// A run compares its fixes with its own only, also after a main dialog that was left while a
// run lasted: the first fix of the next run turns no compass.
TEST_F(TrackingTest, ARunNeverComparesAFixWithAnEarlierRun) {
  clock.HoldWaits(true);
  script->PushFix(45.0, 9.0);
  script->PushFix(46.0, 9.0);
  script->PushNoFix();
  WithMainDialog([&](HWND d) {
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20))) << "the first cycle is over";
  });
  clock.HoldWaits(false);
  WithMainDialog([&](HWND d) { Run(d, 2); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].latitude, u"46.000000");
  EXPECT_EQ(shown[0].compass, IDB_COMPASS_NONE) << "no course from the last run's position";
}

}  // namespace

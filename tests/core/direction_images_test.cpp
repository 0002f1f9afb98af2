/*
 * Checks how an angle picks the compass and radar pictures, and who owns the bitmaps meanwhile.
 * Each test opens the main dialog from its template, loads the start bitmaps into the program
 * state and then calls SetDirectionImage, which swaps the held handle and the control's picture
 * together. Counts of live and doubly deleted bitmaps show that replaced handles are freed once.
 * ReleaseDirectionImages ends each test, since the state still holds its last bitmaps after the
 * dialog closes.
 */
#include "core/direction_images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "core/bearing.h"
#include "core/process_state.h"
#include "platform/dialog/view.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"
#include "support/test_program_state.h"

namespace {

struct SectorCase {
  double angle;
  int compass;  // bitmap shown on the compass, 0 for an empty control
  int radar;
};

// The edges belong to the diagonals: 10 and 80 are north-east, while 9.5 is north and 80.5 east.
// Each main direction thus spans just under 20 degrees and each diagonal 70. Above 360 the "none"
// pictures appear; a negative angle or NaN leaves both controls empty.
const SectorCase kSectorCases[] = {
    {NO_DIRECTION, IDB_COMPASS_NONE, IDB_RADAR_NONE},
    {360.001, IDB_COMPASS_NONE, IDB_RADAR_NONE},
    {0, IDB_COMPASS_NORTH, IDB_RADAR_NORTH},
    {360, IDB_COMPASS_NORTH, IDB_RADAR_NORTH},
    {350, IDB_COMPASS_NORTH_WEST, IDB_RADAR_NORTH_WEST},
    {350.5, IDB_COMPASS_NORTH, IDB_RADAR_NORTH},
    {10, IDB_COMPASS_NORTH_EAST, IDB_RADAR_NORTH_EAST},
    {9.5, IDB_COMPASS_NORTH, IDB_RADAR_NORTH},
    {80, IDB_COMPASS_NORTH_EAST, IDB_RADAR_NORTH_EAST},
    {80.5, IDB_COMPASS_EAST, IDB_RADAR_EAST},
    {90, IDB_COMPASS_EAST, IDB_RADAR_EAST},
    {100, IDB_COMPASS_SOUTH_EAST, IDB_RADAR_SOUTH_EAST},
    {170, IDB_COMPASS_SOUTH_EAST, IDB_RADAR_SOUTH_EAST},
    {170.5, IDB_COMPASS_SOUTH, IDB_RADAR_SOUTH},
    {180, IDB_COMPASS_SOUTH, IDB_RADAR_SOUTH},
    {190, IDB_COMPASS_SOUTH_WEST, IDB_RADAR_SOUTH_WEST},
    {260, IDB_COMPASS_SOUTH_WEST, IDB_RADAR_SOUTH_WEST},
    {270, IDB_COMPASS_WEST, IDB_RADAR_WEST},
    {280, IDB_COMPASS_NORTH_WEST, IDB_RADAR_NORTH_WEST},
    {-0.5, 0, 0},
    {std::numeric_limits<double>::quiet_NaN(), 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in SectorCase's namespace;
// failures then print the angle instead of raw bytes.
void PrintTo(const SectorCase& c, std::ostream* os) { *os << "angle " << c.angle; }

class DirectionImagesTest : public ::testing::TestWithParam<SectorCase> {
 protected:
  void SetUp() override { ResetHeadless(); }
  // Runs even when an assertion in the test body has failed, so held bitmaps do not leak into the
  // next case's counts.
  void TearDown() override { ReleaseDirectionImages(state); }
  TestProgramState state;
};

// Both pictures start from their held template bitmaps, as the main dialog sets them up.
void HoldStartBitmaps(ProgramState& state) {
  state.headingBitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_COMPASS_NONE));
  state.radarBitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_RADAR_NONE));
}

TEST_P(DirectionImagesTest, AngleSelectsTheSectorBitmapForBothIndicators) {
  const SectorCase c = GetParam();
  // Taken before the start bitmaps are loaded, so the difference further down covers only what the
  // state still holds: 2 at 90 degrees, 0 at -0.5.
  const int liveBefore = LiveBitmapCount();
  RunTemplate(IDD_MAIN, [&](HWND dialog) {
    HoldStartBitmaps(state);
    SetDirectionImage(state, Compass, c.angle, dialog);
    SetDirectionImage(state, Radar, c.angle, dialog);
    EXPECT_EQ(ReadControl(dialog, IDC_COMPASS)->imageResourceId, c.compass);
    EXPECT_EQ(ReadControl(dialog, IDC_RADAR)->imageResourceId, c.radar);
    // The held handle must name the same bitmap as the control shows.
    EXPECT_EQ(BitmapResourceId(state.headingBitmap), c.compass);
    EXPECT_EQ(BitmapResourceId(state.radarBitmap), c.radar);
    EXPECT_EQ(state.headingBitmap == nullptr, c.compass == 0);
    // The held start bitmaps were deleted; only the new ones live.
    EXPECT_EQ(LiveBitmapCount() - liveBefore, (c.compass ? 1 : 0) + (c.radar ? 1 : 0));
  });
  EXPECT_EQ(DoubleDeleteCount(), 0);
}

// Test names may hold only letters, digits and underscores, and must be unique: -0.5 becomes
// "m0_5". The six significant digits of %g are just enough to keep 360.001 ("360_001") apart from
// 360.
std::string AngleName(const ::testing::TestParamInfo<SectorCase>& info) {
  if (std::isnan(info.param.angle)) return "NaN";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", info.param.angle);
  std::string name = buffer;
  for (char& ch : name) {
    if (ch == '.') ch = '_';
    if (ch == '-') ch = 'm';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(SectorTable, DirectionImagesTest, ::testing::ValuesIn(kSectorCases),
                         AngleName);

TEST(DirectionImagesOtherTest, UnknownIndicatorChangesNothing) {
  TestProgramState state;
  RunTemplate(IDD_MAIN, [&](HWND dialog) {
    HoldStartBitmaps(state);
    const HBITMAP heading = state.headingBitmap;
    const HBITMAP radar = state.radarBitmap;
    const int live = LiveBitmapCount();
    // 90 is a valid angle that would change either picture, so only the unknown indicator can be
    // what stops the update.
    for (int indicator : {2, -1}) SetDirectionImage(state, indicator, 90, dialog);
    EXPECT_EQ(state.headingBitmap, heading);
    EXPECT_EQ(state.radarBitmap, radar);
    EXPECT_EQ(LiveBitmapCount(), live);
    EXPECT_EQ(ReadControl(dialog, IDC_COMPASS)->imageResourceId, IDB_COMPASS_NONE);
    EXPECT_EQ(ReadControl(dialog, IDC_RADAR)->imageResourceId, IDB_RADAR_NONE);
  });
  ReleaseDirectionImages(state);
}

TEST(DirectionImagesOtherTest, ReleaseTwiceDeletesEachBitmapOnce) {
  TestProgramState state;
  ResetHeadless();
  const int liveBefore = LiveBitmapCount();
  RunTemplate(IDD_MAIN, [&](HWND dialog) {
    HoldStartBitmaps(state);
    SetDirectionImage(state, Compass, 45, dialog);
    SetDirectionImage(state, Radar, 45, dialog);
    ReleaseDirectionImages(state);
    // The first call must leave null handles behind, or this one would delete the same bitmaps
    // again. Of the four loaded here, two go when replaced and two on release, which brings the
    // live count back to its start.
    ReleaseDirectionImages(state);
  });
  EXPECT_EQ(state.headingBitmap, nullptr);
  EXPECT_EQ(state.radarBitmap, nullptr);
  EXPECT_EQ(LiveBitmapCount(), liveBefore);
  EXPECT_EQ(DoubleDeleteCount(), 0);
}

}  // namespace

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
#include "support/dialog_harness.h"

namespace {

struct SectorCase {
  double angle;
  int compass;  // bitmap shown on the compass, 0 for an empty control
  int radar;
};

const SectorCase kSectorCases[] = {
    {NO_DIRECTION, 8003, 8012},
    {360.001, 8003, 8012},
    {0, 8005, 8014},
    {360, 8005, 8014},
    {350, 8007, 8016},
    {350.5, 8005, 8014},
    {10, 8006, 8015},
    {9.5, 8005, 8014},
    {80, 8006, 8015},
    {80.5, 8004, 8013},
    {90, 8004, 8013},
    {100, 8010, 8019},
    {170, 8010, 8019},
    {170.5, 8009, 8018},
    {180, 8009, 8018},
    {190, 8011, 8020},
    {260, 8011, 8020},
    {270, 8008, 8017},
    {280, 8007, 8016},
    {-0.5, 0, 0},
    {std::numeric_limits<double>::quiet_NaN(), 0, 0},
};

void PrintTo(const SectorCase& c, std::ostream* os) { *os << "angle " << c.angle; }

class DirectionImagesTest : public ::testing::TestWithParam<SectorCase> {
 protected:
  void SetUp() override { ResetHeadless(); }
  void TearDown() override { ReleaseDirectionImages(); }
};

// Both pictures start from their held template bitmaps, as the main dialog sets them up.
void HoldStartBitmaps() {
  headingBitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8003));
  radarBitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8012));
}

TEST_P(DirectionImagesTest, AngleSelectsTheSectorBitmapForBothIndicators) {
  const SectorCase c = GetParam();
  const int liveBefore = LiveBitmapCount();
  RunTemplate(1001, [&](HWND dialog) {
    HoldStartBitmaps();
    SetDirectionImage(Compass, c.angle, dialog);
    SetDirectionImage(Radar, c.angle, dialog);
    EXPECT_EQ(ReadControl(dialog, 4028)->imageResourceId, c.compass);
    EXPECT_EQ(ReadControl(dialog, 4018)->imageResourceId, c.radar);
    EXPECT_EQ(BitmapResourceId(headingBitmap), c.compass);
    EXPECT_EQ(BitmapResourceId(radarBitmap), c.radar);
    EXPECT_EQ(headingBitmap == nullptr, c.compass == 0);
    // The held start bitmaps were deleted; only the new ones live.
    EXPECT_EQ(LiveBitmapCount() - liveBefore, (c.compass ? 1 : 0) + (c.radar ? 1 : 0));
  });
  EXPECT_EQ(DoubleDeleteCount(), 0);
}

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
  RunTemplate(1001, [](HWND dialog) {
    HoldStartBitmaps();
    const HBITMAP heading = headingBitmap;
    const HBITMAP radar = radarBitmap;
    const int live = LiveBitmapCount();
    for (int indicator : {2, -1}) SetDirectionImage(indicator, 90, dialog);
    EXPECT_EQ(headingBitmap, heading);
    EXPECT_EQ(radarBitmap, radar);
    EXPECT_EQ(LiveBitmapCount(), live);
    EXPECT_EQ(ReadControl(dialog, 4028)->imageResourceId, 8003);
    EXPECT_EQ(ReadControl(dialog, 4018)->imageResourceId, 8012);
  });
  ReleaseDirectionImages();
}

TEST(DirectionImagesOtherTest, ReleaseTwiceDeletesEachBitmapOnce) {
  ResetHeadless();
  const int liveBefore = LiveBitmapCount();
  RunTemplate(1001, [](HWND dialog) {
    HoldStartBitmaps();
    SetDirectionImage(Compass, 45, dialog);
    SetDirectionImage(Radar, 45, dialog);
    ReleaseDirectionImages();
    ReleaseDirectionImages();
  });
  EXPECT_EQ(headingBitmap, nullptr);
  EXPECT_EQ(radarBitmap, nullptr);
  EXPECT_EQ(LiveBitmapCount(), liveBefore);
  EXPECT_EQ(DoubleDeleteCount(), 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <span>
#include <string>
#include <utility>

#include "platform/dialog/resource_tables.h"
#include "resources/resource_ids.h"

namespace {

using Bytes = std::span<const unsigned char>;

unsigned U16(Bytes b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t U32(Bytes b, std::size_t at) {
  return U16(b, at) | std::uint32_t(U16(b, at + 2)) << 16;
}

constexpr int kSide = 35;
constexpr int kRowBytes = 108;  // 35 pixels of 3 bytes, padded to a multiple of 4
constexpr int kPixelsAt = 14 + 40;
constexpr int kMid = kSide / 2;

struct Rgb {
  int r, g, b;
};

// A pixel of a bottom-up 24-bit BMP, counted from the top left.
Rgb PixelAt(Bytes bmp, int x, int y) {
  const std::size_t at = kPixelsAt + std::size_t(kSide - 1 - y) * kRowBytes + x * 3;
  return {bmp[at + 2], bmp[at + 1], bmp[at]};
}

Bytes Bitmap(int id) { return PictureBytes(id, "bmp"); }

TEST(PicturesTest, EveryBitmapIsA35By35TrueColourBmp) {
  for (int id = IDB_COMPASS_NONE; id <= IDB_RADAR_SOUTH_WEST; ++id) {
    SCOPED_TRACE(id);
    const Bytes b = Bitmap(id);
    ASSERT_EQ(b.size(), std::size_t(kPixelsAt + kSide * kRowBytes));
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(U32(b, 2), b.size());
    EXPECT_EQ(U32(b, 10), std::uint32_t(kPixelsAt));
    EXPECT_EQ(U32(b, 14), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(U32(b, 18), std::uint32_t(kSide));
    EXPECT_EQ(U32(b, 22), std::uint32_t(kSide));  // positive: bottom-up
    EXPECT_EQ(U16(b, 26), 1u);                    // planes
    EXPECT_EQ(U16(b, 28), 24u);                   // bits per pixel
    EXPECT_EQ(U32(b, 30), 0u);                    // uncompressed
    EXPECT_EQ(U32(b, 34), std::uint32_t(kSide * kRowBytes));
    EXPECT_EQ(U32(b, 46), 0u);  // no palette
    for (int row = 0; row < kSide; ++row) {
      for (int pad = kSide * 3; pad < kRowBytes; ++pad)
        EXPECT_EQ(b[kPixelsAt + row * kRowBytes + pad], 0);
    }
  }
  EXPECT_TRUE(Bitmap(IDB_COMPASS_NONE - 1).empty());
  EXPECT_TRUE(Bitmap(IDB_RADAR_SOUTH_WEST + 1).empty());
}

TEST(PicturesTest, NoTwoBitmapsAreAlike) {
  for (int a = IDB_COMPASS_NONE; a <= IDB_RADAR_SOUTH_WEST; ++a) {
    for (int b = a + 1; b <= IDB_RADAR_SOUTH_WEST; ++b) {
      const Bytes x = Bitmap(a), y = Bitmap(b);
      EXPECT_FALSE(std::equal(x.begin(), x.end(), y.begin(), y.end())) << a << " and " << b;
    }
  }
}

// The mean offset from the centre of the pixels that pass the test; count says how many did.
struct Centroid {
  double x = 0, y = 0;
  int count = 0;
};

Centroid CentroidOf(const std::function<bool(int, int)>& test) {
  Centroid c;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      if (!test(x, y)) continue;
      c.x += x - kMid;
      c.y += y - kMid;
      ++c.count;
    }
  }
  if (c.count) {
    c.x /= c.count;
    c.y /= c.count;
  }
  return c;
}

// Compass degrees: 0 north (up), 90 east (right).
double Heading(double dx, double dy) {
  return std::fmod(std::atan2(dx, -dy) * 180 / std::numbers::pi + 360, 360);
}

double AngleBetween(double a, double b) { return std::abs(std::remainder(a - b, 360)); }

struct DirectionCase {
  int compass, radar;
  double heading;
};

// Both series list the directions in the same order.
const DirectionCase kDirections[] = {
    {IDB_COMPASS_EAST, IDB_RADAR_EAST, 90},
    {IDB_COMPASS_NORTH, IDB_RADAR_NORTH, 0},
    {IDB_COMPASS_NORTH_EAST, IDB_RADAR_NORTH_EAST, 45},
    {IDB_COMPASS_NORTH_WEST, IDB_RADAR_NORTH_WEST, 315},
    {IDB_COMPASS_WEST, IDB_RADAR_WEST, 270},
    {IDB_COMPASS_SOUTH, IDB_RADAR_SOUTH, 180},
    {IDB_COMPASS_SOUTH_EAST, IDB_RADAR_SOUTH_EAST, 135},
    {IDB_COMPASS_SOUTH_WEST, IDB_RADAR_SOUTH_WEST, 225},
};

void PrintTo(const DirectionCase& d, std::ostream* out) {
  *out << d.compass << "/" << d.radar << " at " << d.heading;
}

class DirectionTest : public testing::TestWithParam<DirectionCase> {};

// The arrow's shaft runs through the centre both ways, so its centroid says little; the barbs of
// the head, the only new dark pixels well off the arrow's line, say which way it points.
TEST_P(DirectionTest, ArrowPointsThatWay) {
  const DirectionCase& d = GetParam();
  const Bytes arrow = Bitmap(d.compass), rose = Bitmap(IDB_COMPASS_NONE);
  ASSERT_FALSE(arrow.empty());
  ASSERT_FALSE(rose.empty());
  const double ux = std::sin(d.heading * std::numbers::pi / 180),
               uy = -std::cos(d.heading * std::numbers::pi / 180);
  const Centroid barbs = CentroidOf([&](int x, int y) {
    const Rgb now = PixelAt(arrow, x, y), before = PixelAt(rose, x, y);
    const double across = std::abs((x - kMid) * uy - (y - kMid) * ux);
    return now.g < 96 && before.g - now.g > 64 && across > 2.5;
  });
  ASSERT_GE(barbs.count, 4);
  EXPECT_LT(AngleBetween(Heading(barbs.x, barbs.y), d.heading), 5);
  EXPECT_GT(std::hypot(barbs.x, barbs.y), 2);
}

constexpr double kDiscRadius = 16.5;  // the disc keeps a pixel of paper round it

bool IsRed(const Rgb& c) { return c.r > 100 && c.g < 60 && c.b < 60; }

TEST_P(DirectionTest, DotSitsTwoThirdsOutThatWay) {
  const DirectionCase& d = GetParam();
  const Bytes radar = Bitmap(d.radar);
  ASSERT_FALSE(radar.empty());
  const Centroid dot = CentroidOf([&](int x, int y) { return IsRed(PixelAt(radar, x, y)); });
  ASSERT_GE(dot.count, 9);
  EXPECT_LT(AngleBetween(Heading(dot.x, dot.y), d.heading), 3);
  EXPECT_NEAR(std::hypot(dot.x, dot.y), kDiscRadius * 2 / 3, 1);
}

// The view draws the pictures anew from what the resources say each one shows: the same face
// and the same direction as its bitmap.
TEST_P(DirectionTest, DrawingsPointThatWayToo) {
  const DirectionCase& d = GetParam();
  for (const auto& [id, face] :
       {std::pair{d.compass, PictureFace::Compass}, std::pair{d.radar, PictureFace::Radar}}) {
    const PictureDrawing* drawing = FindPictureDrawing(id);
    ASSERT_NE(drawing, nullptr) << id;
    EXPECT_EQ(drawing->face, face) << id;
    EXPECT_LT(AngleBetween(Heading(drawing->dx, drawing->dy), d.heading), 1e-9) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, DirectionTest, testing::ValuesIn(kDirections),
                         [](const testing::TestParamInfo<DirectionCase>& test) {
                           return "Bitmaps" + std::to_string(test.param.compass) + "And" +
                                  std::to_string(test.param.radar);
                         });

TEST(PicturesTest, PlainPicturesHaveNoMarker) {
  EXPECT_EQ(
      CentroidOf([](int x, int y) { return IsRed(PixelAt(Bitmap(IDB_RADAR_NONE), x, y)); }).count,
      0);
  // The rose's one-pixel centre dot, on grey.
  EXPECT_LT(PixelAt(Bitmap(IDB_COMPASS_NONE), kMid, kMid).g, 64);
  EXPECT_GT(PixelAt(Bitmap(IDB_COMPASS_NONE), kMid + 1, kMid).g, 160);
}

TEST(PicturesTest, PlainPicturesAreDrawnWithNoMarkerAndOnlyTheyAreDrawn) {
  const PictureDrawing* rose = FindPictureDrawing(IDB_COMPASS_NONE);
  const PictureDrawing* radar = FindPictureDrawing(IDB_RADAR_NONE);
  ASSERT_NE(rose, nullptr);
  ASSERT_NE(radar, nullptr);
  EXPECT_EQ(rose->face, PictureFace::Compass);
  EXPECT_EQ(radar->face, PictureFace::Radar);
  EXPECT_EQ(std::pair(rose->dx, rose->dy), std::pair(0, 0));
  EXPECT_EQ(std::pair(radar->dx, radar->dy), std::pair(0, 0));
  // The icon stays a bitmap, its pixels meant to be seen as pixels.
  EXPECT_EQ(FindPictureDrawing(IDI_PROGRAM), nullptr);
  EXPECT_EQ(FindPictureDrawing(0), nullptr);
}

// One 16 x 16 image of 16 colours: directory, 40-byte header (height counts colour and mask),
// 16 palette entries, 4-bit rows, then the 1-bit mask, every row padded to 4 bytes.
TEST(PicturesTest, IconIsA16By16SixteenColourIco) {
  const Bytes b = PictureBytes(IDI_PROGRAM, "ico");
  constexpr std::size_t kImage = 40 + 16 * 4 + 16 * 8 + 16 * 4;
  ASSERT_EQ(b.size(), 6 + 16 + kImage);
  EXPECT_EQ(U16(b, 0), 0u);
  EXPECT_EQ(U16(b, 2), 1u);  // icon
  EXPECT_EQ(U16(b, 4), 1u);  // one image
  EXPECT_EQ(b[6], 16);
  EXPECT_EQ(b[7], 16);
  EXPECT_EQ(b[8], 16);  // colours
  EXPECT_EQ(U16(b, 12), 4u);
  EXPECT_EQ(U32(b, 14), kImage);
  ASSERT_EQ(U32(b, 18), 22u);
  const Bytes image = b.subspan(22);
  EXPECT_EQ(U32(image, 0), 40u);
  EXPECT_EQ(U32(image, 4), 16u);
  EXPECT_EQ(U32(image, 8), 32u);
  EXPECT_EQ(U16(image, 12), 1u);
  EXPECT_EQ(U16(image, 14), 4u);
  EXPECT_EQ(U32(image, 16), 0u);
  // Mask rows are bottom-up: the corner is see-through, the middle is not.
  const Bytes mask = image.subspan(40 + 16 * 4 + 16 * 8);
  EXPECT_TRUE(mask[15 * 4] & 0x80);
  EXPECT_FALSE(mask[8 * 4] & 0x01);
}

}  // namespace

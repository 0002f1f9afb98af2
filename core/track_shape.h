// A track's shape for a picture, from a track of any length in bounded memory: while the
// fixes come, a point is kept only when it lies at least a tolerance from the last one kept,
// and whenever more than kMostShapePoints are kept the tolerance doubles and the kept points
// are thinned again by it. Every point left out lies within twice the final tolerance of the
// line through the kept ones, so the shape stays; the first and the last point are kept.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kMostShapePoints = 4096;

// Metres east and north of the middle of the track's extent.
struct ShapePoint {
  double east = 0;
  double north = 0;
};

class ShapeThinner {
 public:
  explicit ShapeThinner(std::size_t mostPoints = kMostShapePoints);
  void Add(double latitude, double longitude) {
    last_ = {latitude, longitude};
    haveLast_ = true;
    // Inline, as it runs at every fix: once thinning, most points lie well within the
    // tolerance of the last one kept, whose cosine is at hand. The rest is FarEnough's.
    if (tolerance_ > 0 && std::bit_cast<std::uint64_t>(kept_.back().latitude) == cosineOf_) {
      const Position& from = kept_.back();
      const double east = LongitudeStep(from.longitude, longitude) * cosine_;
      if (std::fabs(east) + std::fabs(latitude - from.latitude) < least_) return;
    }
    Keep(last_);
  }
  // The kept points, at one scale in both directions (a square walk is a square).
  std::vector<ShapePoint> Points() const;
  // The tolerance in metres that the thinning has come to; 0 while every point is kept.
  double Tolerance() const { return tolerance_; }

 private:
  struct Position {
    double latitude, longitude;
  };
  // Across the date line, the short way.
  static double LongitudeStep(double from, double to) {
    double step = to - from;
    if (step > 180) step -= 360;
    if (step < -180) step += 360;
    return step;
  }
  bool FarEnough(const Position& from, const Position& to);
  void Keep(const Position& p);
  void Thin();
  void SetTolerance(double metres);

  std::size_t mostPoints_;
  std::vector<Position> kept_;
  Position last_{};
  bool haveLast_ = false;
  double tolerance_ = 0;
  // The bounds in degrees of a step within the tolerance, with a margin far beyond rounding.
  double least_ = 0, most_ = 0, leastSquare_ = 0, mostSquare_ = 0;
  std::uint64_t cosineOf_ = ~std::uint64_t{0};  // the bits of the latitude of cosine_, a NaN's
  double cosine_ = 0;
};

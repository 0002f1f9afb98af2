// A track's shape for a picture, from a track of any length in bounded memory: while the
// fixes come, a point is kept only when it lies at least a tolerance from the last one kept,
// and whenever more than kMostShapePoints are kept the tolerance doubles and the kept points
// are thinned again by it. Every point left out lies within twice the final tolerance of the
// line through the kept ones, so the shape stays; the first and the last point are kept.
#pragma once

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
  void Add(double latitude, double longitude);
  // The kept points, at one scale in both directions (a square walk is a square).
  std::vector<ShapePoint> Points() const;
  // The tolerance in metres that the thinning has come to; 0 while every point is kept.
  double Tolerance() const { return tolerance_; }

 private:
  struct Position {
    double latitude, longitude;
  };
  bool FarEnough(const Position& from, const Position& to);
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

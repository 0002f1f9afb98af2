#include "core/track_shape.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/bearing.h"

namespace {

// An arc of one degree at the radius of the distances, so that the picture's scale bar and
// the distance agree.
const double kMetresPerDegree = DegreesToRadians(kEarthRadiusMetres);
// The first tolerance once the points are too many.
constexpr double kFirstTolerance = 0.5;

}  // namespace

ShapeThinner::ShapeThinner(std::size_t mostPoints)
    : mostPoints_(std::max<std::size_t>(mostPoints, 2)) {
  kept_.reserve(mostPoints_ + 1);
}

bool ShapeThinner::FarEnough(const Position& from, const Position& to) {
  if (tolerance_ <= 0) return true;
  // A plane at the point is good enough at the tolerances of a picture. The point from is
  // mostly the last kept, many fixes in a row: its cosine is kept with it.
  if (std::bit_cast<std::uint64_t>(from.latitude) != cosineOf_) {
    cosineOf_ = std::bit_cast<std::uint64_t>(from.latitude);
    cosine_ = std::cos(DegreesToRadians(from.latitude));
  }
  const double east = LongitudeStep(from.longitude, to.longitude) * cosine_;
  const double north = to.latitude - from.latitude;
  // The root only where the bounds of the length leave the answer open: they decide with a
  // margin far beyond the root's rounding, so the answer is the root's.
  const double a = std::fabs(east), b = std::fabs(north);
  if (a + b < least_) return false;
  if (std::max(a, b) > most_) return true;
  // Between those bounds, the square with the same margin, and the root only at the edge.
  const double square = east * east + north * north;
  if (square < leastSquare_) return false;
  if (square > mostSquare_) return true;
  return std::hypot(east, north) * kMetresPerDegree >= tolerance_;
}

void ShapeThinner::SetTolerance(double metres) {
  tolerance_ = metres;
  const double degrees = tolerance_ / kMetresPerDegree;
  least_ = degrees * (1 - 1e-9);
  most_ = degrees * (1 + 1e-9);
  leastSquare_ = degrees * degrees * (1 - 1e-9);
  mostSquare_ = degrees * degrees * (1 + 1e-9);
}

void ShapeThinner::Keep(const Position& p) {
  if (!kept_.empty() && !FarEnough(kept_.back(), p)) return;
  kept_.push_back(p);
  if (kept_.size() > mostPoints_) Thin();
}

void ShapeThinner::Thin() {
  while (kept_.size() > mostPoints_ / 2) {
    SetTolerance(tolerance_ <= 0 ? kFirstTolerance : tolerance_ * 2);
    std::size_t out = 1;
    for (std::size_t i = 1; i < kept_.size(); ++i) {
      if (FarEnough(kept_[out - 1], kept_[i])) kept_[out++] = kept_[i];
    }
    kept_.resize(out);
  }
}

std::vector<ShapePoint> ShapeThinner::Points() const {
  std::vector<Position> all = kept_;
  if (haveLast_ && (all.empty() || all.back().latitude != last_.latitude ||
                    all.back().longitude != last_.longitude)) {
    all.push_back(last_);
  }
  std::vector<ShapePoint> points;
  if (all.empty()) return points;
  // Longitudes unwrapped from the first point, so that a track across the date line is whole.
  std::vector<double> longitudes{all[0].longitude};
  for (std::size_t i = 1; i < all.size(); ++i) {
    longitudes.push_back(longitudes.back() + LongitudeStep(all[i - 1].longitude, all[i].longitude));
  }
  double south = all[0].latitude, north = south, west = longitudes[0], east = west;
  for (std::size_t i = 0; i < all.size(); ++i) {
    south = std::min(south, all[i].latitude);
    north = std::max(north, all[i].latitude);
    west = std::min(west, longitudes[i]);
    east = std::max(east, longitudes[i]);
  }
  const double middleLatitude = (south + north) / 2;
  const double middleLongitude = (west + east) / 2;
  const double eastScale = std::cos(DegreesToRadians(middleLatitude)) * kMetresPerDegree;
  points.reserve(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    points.push_back({(longitudes[i] - middleLongitude) * eastScale,
                      (all[i].latitude - middleLatitude) * kMetresPerDegree});
  }
  return points;
}

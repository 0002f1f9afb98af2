/*
 * Gathers points as they come and coarsens the grid when it outgrows its limit. Place puts a point
 * into the last bucket or a new one; Widen feeds the kept points back through Place on a longer
 * width, which works because they are still in order of distance.
 */
#include "core/altitude_profile.h"

#include <algorithm>
#include <cmath>

ProfileBuckets::ProfileBuckets(std::size_t mostBuckets)
    : mostBuckets_(std::max<std::size_t>(mostBuckets, 2)) {
  // One more than the limit, as AddBucket appends before it widens.
  buckets_.reserve(mostBuckets_ + 1);
}

void ProfileBuckets::AddBucket(const ProfilePoint& p) {
  Place(p);
  if (buckets_.size() > mostBuckets_) Widen();
}

void ProfileBuckets::Place(const ProfilePoint& p) {
  if (!buckets_.empty() && InLast(p.kilometres)) {
    Keep(buckets_.back(), p);
    return;
  }
  const double start = width_ > 0 ? std::floor(p.kilometres / width_) * width_ : p.kilometres;
  buckets_.push_back({start, p, p, true});
  lastEnd_ = width_ > 0 ? start + width_ : start;
}

void ProfileBuckets::Widen() {
  while (buckets_.size() > mostBuckets_ / 2) {
    const double span = buckets_.back().start - buckets_.front().start;
    // With a limit of 2048, a first span of 10.24 km gives a width of 0.01 km; starts on multiples
    // of it can still fill 1025 buckets, so the loop may have to double it.
    width_ = width_ > 0 ? width_ * 2 : span / static_cast<double>(mostBuckets_ / 2);
    // A span of zero cannot make this many buckets: they all stand at one distance.
    if (width_ <= 0) width_ = 1e-9;
    const std::vector<ProfilePoint> points = Points();
    buckets_.clear();
    for (const ProfilePoint& p : points) Place(p);
  }
}

std::vector<ProfilePoint> ProfileBuckets::Points() const {
  std::vector<ProfilePoint> points;
  points.reserve(buckets_.size() * 2);
  for (const Bucket& b : buckets_) {
    const ProfilePoint& first = b.lowFirst ? b.low : b.high;
    const ProfilePoint& second = b.lowFirst ? b.high : b.low;
    points.push_back(first);
    if (second.kilometres != first.kilometres || second.metres != first.metres) {
      points.push_back(second);
    }
  }
  return points;
}

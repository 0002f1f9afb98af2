// A track's altitude over distance for a picture, from a track of any length in bounded
// memory: the distance is cut into buckets, and each bucket keeps its lowest and its highest
// point, so that no peak and no dip is lost. When the buckets are more than
// kMostProfileBuckets, they are made twice as long and their points gathered again.
#pragma once

#include <cstddef>
#include <vector>

constexpr std::size_t kMostProfileBuckets = 2048;

struct ProfilePoint {
  double kilometres = 0;  // from the track's first position
  double metres = 0;      // altitude
};

class ProfileBuckets {
 public:
  explicit ProfileBuckets(std::size_t mostBuckets = kMostProfileBuckets);
  // Distances come in order, never falling.
  void Add(double kilometres, double metres) {
    // Inline: most points fall in the last bucket and change at most its lowest or highest.
    if (!buckets_.empty() && InLast(kilometres)) {
      Keep(buckets_.back(), {kilometres, metres});
      return;
    }
    AddBucket({kilometres, metres});
  }
  // Each bucket's lowest and highest point, in the order they came.
  std::vector<ProfilePoint> Points() const;

 private:
  struct Bucket {
    double start;  // kilometres
    ProfilePoint low, high;
    bool lowFirst;
  };
  bool InLast(double kilometres) const {
    return kilometres < lastEnd_ || (kilometres == lastEnd_ && width_ <= 0);
  }
  static void Keep(Bucket& b, const ProfilePoint& p) {
    if (p.metres < b.low.metres) {
      b.low = p;
      b.lowFirst = false;
    }
    if (p.metres > b.high.metres) {
      b.high = p;
      b.lowFirst = true;
    }
  }
  void AddBucket(const ProfilePoint& p);
  void Place(const ProfilePoint& p);
  void Widen();

  std::size_t mostBuckets_;
  std::vector<Bucket> buckets_;
  double width_ = 0;  // kilometres; 0: a bucket per distance
  // Where the last bucket ends: before it, or at it with a bucket per distance.
  double lastEnd_ = 0;
};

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
  void Add(double kilometres, double metres);
  // Each bucket's lowest and highest point, in the order they came.
  std::vector<ProfilePoint> Points() const;

 private:
  struct Bucket {
    double start;  // kilometres
    ProfilePoint low, high;
    bool lowFirst;
  };
  void Place(const ProfilePoint& p);
  void Widen();

  std::size_t mostBuckets_;
  std::vector<Bucket> buckets_;
  double width_ = 0;  // kilometres; 0: a bucket per distance
};

// Walks with the altitude of a phone's GNSS, generated the same on every machine: the ground
// of a walk in half an hour at a fix a second, and the receiver's wander over it.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

// splitmix64: the same numbers on every platform and standard library.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // In [0, 1).
  double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Near normal, mean 0 and deviation 1: twelve uniforms, less six (no library sampler).
  double Normal() {
    double sum = 0;
    for (int i = 0; i < 12; ++i) sum += Uniform();
    return sum - 6;
  }

 private:
  std::uint64_t state_;
};

// A phone's GNSS altitude: a wander that drifts (AR(1), its deviation `wander` metres, its
// memory 10 s), half a metre of jitter at each fix, and now and then a jump of 10 to 30 m for
// a fix or two.
struct Wander {
  double metres;
  std::uint64_t seed;
};

constexpr int kWalkSeconds = 30 * 60;

inline std::vector<double> Altitudes(const std::function<double(int)>& ground, const Wander& w) {
  SplitMix64 random(w.seed);
  const double keep = std::exp(-1.0 / 10);
  const double fresh = std::sqrt(1 - keep * keep) * w.metres;
  double drift = w.metres * random.Normal();
  int jumpLeft = 0;
  double jump = 0;
  std::vector<double> out;
  for (int t = 0; t < kWalkSeconds; ++t) {
    drift = keep * drift + fresh * random.Normal();
    if (jumpLeft == 0 && random.Uniform() < 1.0 / 300) {
      jumpLeft = 1 + static_cast<int>(random.Uniform() * 2);
      jump = (random.Uniform() < 0.5 ? -1 : 1) * (10 + 20 * random.Uniform());
    }
    const double jumped = jumpLeft > 0 ? jump : 0;
    if (jumpLeft > 0) --jumpLeft;
    // Logged in whole metres, as the log writes them.
    out.push_back(std::trunc(ground(t) + drift + 0.5 * random.Normal() + jumped));
  }
  return out;
}

inline double Flat(int) { return 300; }
// 100 m up over the whole half hour.
inline double Climb(int t) { return 300 + 100.0 * t / (kWalkSeconds - 1); }
// Five hills of 50 m, each 6 minutes up and down, plateaus of half a minute at top and foot.
inline double Hills(int t) {
  const int s = t % 360;
  if (s < 150) return 300 + 50.0 * s / 150;
  if (s < 180) return 350;
  if (s < 330) return 350 - 50.0 * (s - 180) / 150;
  return 300;
}

#include "core/ascent.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

int TwoDigits(std::string_view s, std::size_t at) {
  const char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

double MedianOfThree(double a, double b, double c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Without branches, as it runs at every fix of a track of millions.
double MedianOfFive(const std::array<double, 5>& v) {
  return MedianOfThree(v[4], std::max(std::min(v[0], v[1]), std::min(v[2], v[3])),
                       std::min(std::max(v[0], v[1]), std::max(v[2], v[3])));
}

}  // namespace

int SecondOfDay(std::string_view time) {
  if (time.size() != 8) return -1;
  const int h = TwoDigits(time, 0), m = TwoDigits(time, 3), s = TwoDigits(time, 6);
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
  return (h * 60 + m) * 60 + s;
}

void AscentCounter::Reset() {
  first_ = count_ = 0;
  medianSum_ = 0;
  haveLevel_ = climbing_ = false;
  level_ = ascent_ = 0;
}

void AscentCounter::Drop() {
  medianSum_ -= At(0).median;
  first_ = (first_ + 1) % kWindow;
  --count_;
}

double AscentCounter::MedianOfLatest(double altitude) const {
  std::array<double, kMedianOf> latest{};
  std::size_t n = 0;
  latest[n++] = altitude;
  for (std::size_t i = count_; i > 0 && n < kMedianOf; --i) latest[n++] = At(i - 1).altitude;
  if (n == kMedianOf) return MedianOfFive(latest);
  // The first fixes of a window, so a little sort will do.
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t j = i; j > 0 && latest[j] < latest[j - 1]; --j) {
      std::swap(latest[j], latest[j - 1]);
    }
  }
  return n % 2 == 1 ? latest[n / 2] : (latest[n / 2 - 1] + latest[n / 2]) / 2;
}

void AscentCounter::Add(int secondOfDay, double altitude) {
  // Only the last minute smooths; a fix of unknown time, or one after a gap or a step back
  // of the clock, starts afresh. Counted round midnight, as a track may pass it.
  const auto age = [secondOfDay](const Sample& s) {
    const int seconds = secondOfDay - s.second;
    return seconds < 0 ? seconds + kSecondsPerDay : seconds;
  };
  if (secondOfDay < 0 ||
      (count_ > 0 && (At(count_ - 1).second < 0 || age(At(count_ - 1)) >= kSmoothingSeconds))) {
    first_ = count_ = 0;
    medianSum_ = 0;
  }
  while (count_ > 0 && (count_ == kWindow || age(At(0)) >= kSmoothingSeconds)) Drop();
  const Sample sample{secondOfDay, altitude, MedianOfLatest(altitude)};
  window_[(first_ + count_) % kWindow] = sample;
  ++count_;
  medianSum_ += sample.median;
  Follow(medianSum_ / static_cast<double>(count_));
}

void AscentCounter::Follow(double smoothed) {
  if (!haveLevel_) {
    level_ = smoothed;
    haveLevel_ = true;
  } else if (climbing_) {
    // A dip within the band leaves the climb's top where it was: the climb goes on from there.
    if (smoothed > level_) {
      ascent_ += smoothed - level_;
      level_ = smoothed;
    } else if (smoothed < level_ - kAscentBand) {
      climbing_ = false;
      level_ = smoothed;
    }
  } else if (smoothed < level_) {
    level_ = smoothed;
  } else if (smoothed > level_ + kAscentBand) {
    ascent_ += smoothed - level_;
    level_ = smoothed;
    climbing_ = true;
  }
}

// The total ascent of a track, counted fix by fix so that a running track's figure and the
// log's agree: a GPS altitude wanders by metres from one second to the next and jumps now
// and then, so a climb counts only once it has risen past a band, on altitudes smoothed
// lightly over the last minute.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// A climb counts once it is this far above the lowest point before it, and a descent ends it
// once it is this far below its highest point, so that wandering within the band adds nothing.
// Peers take 10 m, but a phone's altitude wandering by 5 m still crosses 10 m a few times in
// half an hour after the smoothing, and 15 m hardly ever; a rise of less goes uncounted.
constexpr double kAscentBand = 15;
// The smoothing looks back this far: at one fix a second it takes the wander out of a minute,
// at a fix a minute or slower every fix stands alone, as a climb between two of them is real.
constexpr int kSmoothingSeconds = 60;

// The seconds since midnight of a log's time word "hh.mm.ss"; -1 for a word that is none.
int SecondOfDay(std::string_view time);

class AscentCounter {
 public:
  // An altitude in metres at secondOfDay (-1 when the fix's time is unknown).
  void Add(int secondOfDay, double altitude);
  double Ascent() const { return ascent_; }
  // As a new counter; the window's old samples lie outside its count and are never read.
  void Reset();

 private:
  struct Sample {
    int second;
    double altitude;
    double median;  // of the last few altitudes, so that a jump of a fix or two is gone
  };
  // Enough for a minute at one fix a second; fixes that come faster share the minute.
  static constexpr std::size_t kWindow = 64;
  static constexpr std::size_t kMedianOf = 5;

  void Drop();
  const Sample& At(std::size_t i) const { return window_[(first_ + i) % kWindow]; }
  double MedianOfLatest(double altitude) const;
  void Follow(double smoothed);

  std::array<Sample, kWindow> window_{};
  std::size_t first_ = 0, count_ = 0;
  double medianSum_ = 0;
  bool haveLevel_ = false;
  bool climbing_ = false;
  // While climbing the highest smoothed altitude of the climb, else the lowest since the
  // last climb: where the next climb is counted from.
  double level_ = 0;
  double ascent_ = 0;
};

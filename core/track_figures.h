// A track's figures from its fixes, the one place that counts them: the track page shows them
// and `lodrin-tracks list --stats` prints them. Every fix counts; a word that is no number adds
// nothing to the figures that need it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ascent.h"
#include "core/bearing.h"
#include "export/gpx_time.h"
#include "tracklog/log_groups.h"

struct TrackFigures {
  long long fixes = 0;
  // The haversine distances between consecutive positions, summed.
  double kilometres = 0;
  // From the start line's stamp to the last fix's; unknown when the track has no fix, a stamp
  // is no real date and time, or the last fix comes before the start.
  std::optional<long long> seconds;
  // Of the altitude words that are numbers; unknown when none is.
  std::optional<double> lowest, highest;
  // The climbs, summed as AscentCounter counts them, so that a receiver's altitude wandering
  // by a few metres while the walk is flat adds nothing. A fix logged without an altitude
  // (its word is 0) is left out.
  double ascent = 0;

  // Over the duration; unknown without one, or when it is zero.
  std::optional<double> AverageKmh() const;
};

// "h:mm:ss", or "-" when unknown.
std::string FormatDuration(const std::optional<long long>& seconds);
void AppendDuration(std::string& out, const std::optional<long long>& seconds);

// What a fix line holds as numbers.
struct FixReading {
  std::string_view date, time;
  // Latitude and longitude when both words are numbers that make a position.
  bool hasPosition = false;
  double latitude = 0, longitude = 0;
  std::optional<double> altitude;
};

// The word as "-ddd.ddd" with at most 15 digits: the digits make an exact integer and the
// power of ten is exact, so one division rounds the number correctly, as from_chars does.
// False for any other form, left to from_chars.
inline bool ParsePlainDecimal(std::string_view word, double& value) {
  static constexpr double kPowers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = word.size() > 0 && word[0] == '-' ? 1 : 0;
  const std::size_t first = i;
  std::uint64_t digits = 0;
  std::size_t count = 0, point = std::string_view::npos;
  for (; i < word.size(); ++i) {
    const char c = word[i];
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
      ++count;
    } else if (c == '.' && point == std::string_view::npos && i > first) {
      point = i;
    } else {
      return false;
    }
  }
  if (count == 0 || count > 15 || point == word.size() - 1) return false;
  const std::size_t decimals = point == std::string_view::npos ? 0 : word.size() - 1 - point;
  const double magnitude = static_cast<double>(digits) / kPowers[decimals];
  value = first == 1 ? -magnitude : magnitude;
  return true;
}

// Any other form of a number; a finite one only.
bool ParseLogNumberByFromChars(std::string_view word, double& value);

// A whole word as a finite number; a word too long to be held whole (cut) is none. Inline,
// as it runs three times a fix: the log's own numbers never leave the registers.
inline bool ParseLogNumber(std::string_view word, bool cut, double& value) {
  if (cut) return false;
  return ParsePlainDecimal(word, value) || ParseLogNumberByFromChars(word, value);
}
FixReading ReadFix(const LogGroup& fix);
// The same from a group's five words; bit w of cutWords is set when word w is cut. Inline,
// so that the words stay in registers on the way to the parse.
inline FixReading ReadFix(const std::string_view (&words)[5], unsigned cutWords) {
  FixReading r;
  r.date = words[0];
  r.time = words[1];
  double lat = 0, lon = 0;
  if (ParseLogNumber(words[2], (cutWords >> 2 & 1) != 0, lat) &&
      ParseLogNumber(words[3], (cutWords >> 3 & 1) != 0, lon) && IsPosition(lat, lon)) {
    r.hasPosition = true;
    r.latitude = lat;
    r.longitude = lon;
  }
  double altitude = 0;
  if (ParseLogNumber(words[4], (cutWords >> 4 & 1) != 0, altitude)) r.altitude = altitude;
  return r;
}

// HaversineDistance to the last bit, for less: the cosine of the last latitude is kept for the
// step that starts there, and the sines of half a step's differences, which the steps of a walk
// logged to six decimals keep repeating, are remembered: 128 KB, one per tally.
class StepDistances {
 public:
  double Between(double lat1, double lon1, double lat2, double lon2);

 private:
  struct Sine {
    std::uint64_t difference = ~std::uint64_t{0};  // a NaN's bits: no difference of places
    double sine = 0;
  };
  static constexpr int kSineBits = 12;
  using SineMemo = std::array<Sine, std::size_t{1} << kSineBits>;
  static double HalfSine(SineMemo& memo, double degrees);
  double Cosine(double latitude);

  SineMemo latitudeSines_{}, longitudeSines_{};
  std::uint64_t cosineOf_ = ~std::uint64_t{0};  // the latitude's bits
  double cosine_ = 0;
};

// A fix read on another thread than the tally's: its numbers, the second of its time, and
// the step from the position before it when that lay in the same stretch of the log.
struct WorkedFix {
  FixReading reading;
  int secondOfDay = -1;
  bool stepKnown = false;
  double stepMetres = 0;
};

// Adds up one track's fixes in log order.
class TrackFigureTally {
 public:
  void Add(const FixReading& fix);
  // The same, with what was worked out beforehand; a step left unknown is worked out here.
  void Add(const WorkedFix& fix);
  // As a new tally, for the next track, without clearing what a new one need not.
  void Reset();
  // The figures of the track whose start line has these date and time words; days holds
  // the zone's offsets of the days that earlier tracks met.
  TrackFigures Figures(std::string_view startDate, std::string_view startTime,
                       LocalDayCache& days) const;
  TrackFigures Figures(std::string_view startDate, std::string_view startTime) const;
  // The distance so far.
  double Kilometres() const { return figures_.kilometres; }

 private:
  // The last fix's date and time words, when they have a stamp's lengths.
  struct LastStamp {
    char dateWord[10] = {}, timeWord[8] = {};
    bool whole = false;
    void Keep(std::string_view date, std::string_view time);
    std::string_view Date() const { return whole ? std::string_view(dateWord, 10) : ""; }
    std::string_view Time() const { return whole ? std::string_view(timeWord, 8) : ""; }
  };

  void AddFix(const FixReading& fix, int secondOfDay, const double* stepMetres);

  TrackFigures figures_;
  LastStamp last_;
  bool havePosition_ = false;
  double latitude_ = 0, longitude_ = 0;
  AscentCounter ascent_;
  StepDistances steps_;
};

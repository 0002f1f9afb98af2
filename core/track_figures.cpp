#include "core/track_figures.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/fixed_format.h"
#include "core/bearing.h"
#include "export/gpx_time.h"

namespace {

// A stamp's seconds; nullopt for words that name no real date and time.
std::optional<long long> LocalSeconds(std::string_view date, std::string_view time,
                                      LocalDayCache& days) {
  std::int64_t utc = 0;
  if (!LocalStampToUtc(date, time, days, utc)) return std::nullopt;
  return static_cast<long long>(utc);
}

}  // namespace

std::optional<double> TrackFigures::AverageKmh() const {
  // Zero seconds would divide by zero. Otherwise 5 km in 3000 s gives 5 / (3000 / 3600) = 6 km/h.
  if (!seconds || *seconds <= 0) return std::nullopt;
  return kilometres / (static_cast<double>(*seconds) / 3600);
}

bool ParseLogNumberByFromChars(std::string_view word, double& value) {
  double parsed = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), parsed);
  // "nan" and "inf" are numbers to from_chars, but no place and no height.
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

FixReading ReadFix(const LogGroup& fix) {
  unsigned cut = 0;
  for (int w = 2; w < 5; ++w) cut |= fix.IsCut(w) ? 1u << w : 0;
  return ReadFix(fix.words, cut);
}

double StepDistances::HalfSine(SineMemo& memo, double degrees) {
  const auto bits = std::bit_cast<std::uint64_t>(degrees);
  Sine& slot = memo[(bits * 0x9E3779B97F4A7C15ull) >> (64 - kSineBits)];
  if (slot.difference != bits) slot = {bits, std::sin(DegreesToRadians(degrees) / 2)};
  return slot.sine;
}

double StepDistances::Cosine(double latitude) {
  const auto bits = std::bit_cast<std::uint64_t>(latitude);
  if (bits != cosineOf_) {
    cosineOf_ = bits;
    cosine_ = std::cos(DegreesToRadians(latitude));
  }
  return cosine_;
}

// HaversineDistance's steps, in its order, each on the same operands.
double StepDistances::Between(double lat1, double lon1, double lat2, double lon2) {
  const double s1 = HalfSine(latitudeSines_, lat2 - lat1);
  const double s2 = HalfSine(longitudeSines_, lon2 - lon1);
  const double cos1 = Cosine(lat1);
  const double h = (cos1 * Cosine(lat2)) * (s2 * s2) + s1 * s1;
  // The same place again: both sines are zero, and so is the distance.
  if (h == 0) return 0;
  const double c = std::atan2(std::sqrt(h), std::sqrt(1 - h)) * 2;
  return kEarthRadiusMetres * c;
}

void TrackFigureTally::Add(const FixReading& fix) {
  AddFix(fix, fix.altitude ? SecondOfDay(fix.time) : -1, nullptr);
}

void TrackFigureTally::Add(const WorkedFix& fix) {
  AddFix(fix.reading, fix.secondOfDay, fix.stepKnown ? &fix.stepMetres : nullptr);
}

void TrackFigureTally::AddFix(const FixReading& fix, int secondOfDay, const double* stepMetres) {
  ++figures_.fixes;
  last_.Keep(fix.date, fix.time);
  if (fix.hasPosition) {
    if (havePosition_) {
      figures_.kilometres +=
          (stepMetres ? *stepMetres
                      : steps_.Between(latitude_, longitude_, fix.latitude, fix.longitude)) /
          1000;
    }
    latitude_ = fix.latitude;
    longitude_ = fix.longitude;
    havePosition_ = true;
  }
  if (fix.altitude) {
    const double a = *fix.altitude;
    // The log writes 0 for a fix whose receiver gave no altitude: no height to climb from. A
    // word beyond an int is none the writer wrote, and would overflow the smoothing's sums.
    if (a != 0 && std::fabs(a) <= INT_MAX) ascent_.Add(secondOfDay, a);
    figures_.ascent = ascent_.Ascent();
    figures_.lowest = std::min(figures_.lowest.value_or(a), a);
    figures_.highest = std::max(figures_.highest.value_or(a), a);
  }
}

void TrackFigureTally::LastStamp::Keep(std::string_view date, std::string_view time) {
  // Only words of these lengths can be a stamp: a longer one is kept as none.
  whole = date.size() == sizeof dateWord && time.size() == sizeof timeWord;
  if (!whole) return;
  std::memcpy(dateWord, date.data(), sizeof dateWord);
  std::memcpy(timeWord, time.data(), sizeof timeWord);
}

void TrackFigureTally::Reset() {
  figures_ = TrackFigures{};
  last_ = LastStamp{};
  havePosition_ = false;
  latitude_ = longitude_ = 0;
  ascent_.Reset();
}

TrackFigures TrackFigureTally::Figures(std::string_view startDate,
                                       std::string_view startTime) const {
  LocalDayCache days;
  return Figures(startDate, startTime, days);
}

TrackFigures TrackFigureTally::Figures(std::string_view startDate, std::string_view startTime,
                                       LocalDayCache& days) const {
  TrackFigures f = figures_;
  f.seconds.reset();
  if (f.fixes == 0) return f;
  const std::optional<long long> start = LocalSeconds(startDate, startTime, days);
  const std::optional<long long> end = LocalSeconds(last_.Date(), last_.Time(), days);
  if (start && end && *end >= *start) f.seconds = *end - *start;
  return f;
}

void AppendDuration(std::string& out, const std::optional<long long>& seconds) {
  if (!seconds) {
    out += '-';
  } else if (*seconds < 0) {
    // Never a track's, which ends after its start; printf's own signs then.
    char text[72];
    const int n = std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", *seconds / 3600,
                                *seconds / 60 % 60, *seconds % 60);
    if (n > 0) out.append(text, static_cast<std::size_t>(n));
  } else {
    AppendInteger(out, *seconds / 3600);
    const int minutes = static_cast<int>(*seconds / 60 % 60),
              rest = static_cast<int>(*seconds % 60);
    const char text[6] = {
        ':', static_cast<char>('0' + minutes / 10), static_cast<char>('0' + minutes % 10),
        ':', static_cast<char>('0' + rest / 10),    static_cast<char>('0' + rest % 10)};
    out.append(text, sizeof text);
  }
}

std::string FormatDuration(const std::optional<long long>& seconds) {
  std::string text;
  AppendDuration(text, seconds);
  return text;
}

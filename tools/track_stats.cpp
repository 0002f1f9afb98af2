#include "tools/track_stats.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "core/bearing.h"

namespace {

bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// "DD/MM/YYYY" and "hh.mm.ss" as local time; nullopt for anything else.
std::optional<long long> LocalSeconds(std::string_view date, std::string_view time) {
  if (date.size() != 10 || time.size() != 8) return std::nullopt;
  std::tm tm{};
  int day, month, year, hour, minute, second;
  if (!Digits(date, 0, 2, day) || !Digits(date, 3, 2, month) || !Digits(date, 6, 4, year) ||
      !Digits(time, 0, 2, hour) || !Digits(time, 3, 2, minute) || !Digits(time, 6, 2, second)) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  tm.tm_mday = day;
  tm.tm_mon = month - 1;
  tm.tm_year = year - 1900;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // mktime moves 31/02 to March: such a date is not valid.
  if (t == static_cast<std::time_t>(-1) || tm.tm_mday != day || tm.tm_mon != month - 1) {
    return std::nullopt;
  }
  return static_cast<long long>(t);
}

bool ParseDegrees(std::string_view word, double& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

// What a track's fixes add up to, until the track has been read to its end.
struct FixesSoFar {
  double kilometres = 0;
  std::string lastDate, lastTime;
  bool havePoint = false;
  double lat = 0, lon = 0;

  void Add(const LogGroup& fix) {
    lastDate.assign(fix.words[0]);
    lastTime.assign(fix.words[1]);
    double newLat = 0, newLon = 0;
    if (!ParseDegrees(fix.words[2], newLat) || !ParseDegrees(fix.words[3], newLon)) return;
    if (havePoint) kilometres += HaversineDistance(lat, lon, newLat, newLon) / 1000;
    lat = newLat;
    lon = newLon;
    havePoint = true;
  }
};

}  // namespace

bool ListTrackStats(LogGroupReader& log, const std::function<void(const TrackStats&)>& onTrack) {
  FixesSoFar fixes;
  return ListTracks(
      log,
      [&](const TrackSummary& track) {
        TrackStats stats{track, fixes.kilometres, std::nullopt};
        const std::optional<long long> start = LocalSeconds(track.date, track.time);
        const std::optional<long long> end = LocalSeconds(fixes.lastDate, fixes.lastTime);
        if (track.fixes > 0 && start && end && *end >= *start) stats.seconds = *end - *start;
        onTrack(stats);
        fixes = FixesSoFar{};
      },
      [&](const LogGroup& fix) { fixes.Add(fix); });
}

std::string FormatDuration(const std::optional<long long>& seconds) {
  if (!seconds) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", *seconds / 3600, *seconds / 60 % 60,
                *seconds % 60);
  return text;
}

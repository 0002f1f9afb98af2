#include "tools/track_stats.h"

#include <charconv>
#include <cstdio>

#include "core/bearing.h"
#include "export/gpx_time.h"

namespace {

// A stamp's seconds; nullopt for words that name no real date and time.
std::optional<long long> LocalSeconds(std::string_view date, std::string_view time) {
  std::int64_t utc = 0;
  if (!LocalStampToUtc(date, time, utc)) return std::nullopt;
  return static_cast<long long>(utc);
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
    // A word too long to be held whole is no number, whatever its start looks like.
    if (fix.IsCut(2) || fix.IsCut(3) || !ParseDegrees(fix.words[2], newLat) ||
        !ParseDegrees(fix.words[3], newLon)) {
      return;
    }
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

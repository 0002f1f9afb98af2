#include "tools/track_stats.h"

#include <cstring>

#include "base/fixed_format.h"

bool ListTrackStats(LogGroupReader& log, const std::function<void(const TrackStats&)>& onTrack) {
  TrackFigureTally tally;
  LocalDayCache days;
  return ListTracks(
      log,
      [&](const TrackSummary& track) {
        onTrack(TrackStats{track, tally.Figures(track.date, track.time, days)});
        tally.Reset();
      },
      [&](const LogGroup& fix) { tally.Add(ReadFix(fix)); });
}

namespace {

// As "%s" writes a string: up to its first zero byte.
void AppendWord(std::string& out, const std::string& word) {
  const void* zero = std::memchr(word.data(), '\0', word.size());
  out.append(word.data(), zero ? static_cast<const char*>(zero) - word.data() : word.size());
}

}  // namespace

void AppendStatsLine(std::string& out, const TrackStats& t) {
  AppendInteger(out, t.track.number);
  out += ' ';
  AppendWord(out, t.track.date);
  out += ' ';
  AppendWord(out, t.track.time);
  out += ' ';
  AppendInteger(out, t.track.fixes);
  out += ' ';
  AppendFixed(out, t.figures.kilometres, 3);
  out += ' ';
  AppendDuration(out, t.figures.seconds);
  out += ' ';
  AppendFixed(out, t.figures.ascent, 0);
  out += '\n';
}

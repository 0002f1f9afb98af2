#include "tools/track_stats.h"

bool ListTrackStats(LogGroupReader& log, const std::function<void(const TrackStats&)>& onTrack) {
  TrackFigureTally tally;
  LocalDayCache days;
  return ListTracks(
      log,
      [&](const TrackSummary& track) {
        onTrack(TrackStats{track, tally.Figures(track.date, track.time, days)});
        tally = TrackFigureTally{};
      },
      [&](const LogGroup& fix) { tally.Add(ReadFix(fix)); });
}

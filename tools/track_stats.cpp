/*
 * Adds up each track's figures from its fixes while ListTracks reads the log.
 */
#include "tools/track_stats.h"

bool ListTrackStats(LogGroupReader& log, const std::function<void(const TrackStats&)>& onTrack) {
  TrackFigureTally tally;
  return ListTracks(
      log,
      [&](const TrackSummary& track) {
        onTrack(TrackStats{track, tally.Figures(track.date, track.time)});
        // Without a fresh tally the next track would include this one's fixes.
        tally = TrackFigureTally{};
      },
      [&](const LogGroup& fix) { tally.Add(ReadFix(fix)); });
}

/*
 * Gathers the log's groups into tracks in one pass: a start group closes the track before it and
 * opens the next, and groups ahead of the first start are skipped.
 */
#include "tracklog/track_list.h"

bool ListTracks(LogGroupReader& reader, const std::function<void(const TrackSummary&)>& onTrack,
                const std::function<void(const LogGroup&)>& onFix) {
  if (!reader.IsOpen()) return false;
  TrackSummary track;
  bool inTrack = false;
  LogGroup group;
  while (reader.Next(group)) {
    if (group.isStart) {
      if (inTrack) onTrack(track);
      track.number = group.track;
      track.date.assign(group.words[0]);
      track.time.assign(group.words[1]);
      track.fixes = 0;
      inTrack = true;
    } else if (inTrack) {
      ++track.fixes;
      if (onFix) onFix(group);
    }
  }
  // No start group follows the last track, so it is reported here, even when a failed read ended
  // the loop.
  if (inTrack) onTrack(track);
  return !reader.Failed();
}

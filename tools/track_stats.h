// The figures of `lodrin-tracks list --stats`: a track's length (the haversine distances
// between consecutive fixes) and its duration (from the start stamp to the last fix's stamp).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tracklog/log_groups.h"
#include "tracklog/track_list.h"

struct TrackStats {
  TrackSummary track;
  double kilometres = 0;
  // Unknown when the track has no fix or a stamp is not a valid date and time.
  std::optional<long long> seconds;
};

// As ListTracks, with the figures of each track.
bool ListTrackStats(LogGroupReader& log, const std::function<void(const TrackStats&)>& onTrack);

// "h:mm:ss", or "-" when unknown.
std::string FormatDuration(const std::optional<long long>& seconds);

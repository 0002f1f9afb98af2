// The figures of `lodrin-tracks list --stats`: a track's length (the haversine distances
// between consecutive fixes), its duration (from the start stamp to the last fix's stamp) and
// its ascent, counted as the track page counts them (core/track_figures.h).
#pragma once

#include <functional>
#include <string>

#include "core/track_figures.h"
#include "tracklog/log_groups.h"
#include "tracklog/track_list.h"

struct TrackStats {
  TrackSummary track;
  TrackFigures figures;
};

// As ListTracks, with the figures of each track.
bool ListTrackStats(LogGroupReader& log, const std::function<void(const TrackStats&)>& onTrack);

// Appends the line of `list --stats`: the number, the start's date and time, the fixes, the
// kilometres to the metre, the duration and the ascent in whole metres, as
// "%d %s %s %lld %.3f %s %.0f\n" writes them.
void AppendStatsLine(std::string& out, const TrackStats& t);

// One track of the log read for a look at it: its start, its figures from every fix, and its
// shape and altitude profile thinned for a picture. One pass over the log, up to the end of
// that track; memory bounded whatever the track's length.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "core/altitude_profile.h"
#include "core/track_figures.h"
#include "core/track_shape.h"

struct TrackOverview {
  int number = 0;
  std::string date, time;  // the start line's
  TrackFigures figures;
  std::vector<ShapePoint> shape;
  std::vector<ProfilePoint> profile;
};

enum class OverviewResult { Read, LogMissing, NoSuchTrack, ReadFailed, Stopped };

// LogMissing leaves errno as the failed open set it.
OverviewResult ReadTrackOverview(const char* logPath, int track, TrackOverview& overview);
// The same, for a reading on a thread of its own: once stop is set, it ends within a few
// thousand groups as Stopped, the overview then incomplete.
OverviewResult ReadTrackOverview(const char* logPath, int track, TrackOverview& overview,
                                 const std::atomic<bool>& stop);

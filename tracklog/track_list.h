// The tracks of the log, one by one in log order, each with its start line's date and time
// and its count of fixes.
#pragma once

#include <functional>
#include <string>

#include "tracklog/log_groups.h"

struct TrackSummary {
  int number = 0;    // from 0, in log order
  std::string date;  // the start line's first two words
  std::string time;
  long long fixes = 0;  // fix lines of the track
};

// Calls onTrack once per track, when the track has been read to its end, and onFix (when
// given) for each fix line of a track before that. False when the log is not open or a read
// of it failed (the listing then ends early).
bool ListTracks(LogGroupReader& log, const std::function<void(const TrackSummary&)>& onTrack,
                const std::function<void(const LogGroup&)>& onFix = {});

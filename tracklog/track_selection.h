// Which tracks the user selected: the selected rows of the export dialog's track list as
// track numbers, and the walk that tells, group by group in one pass over the log, whether a
// group belongs to a selected track.
#pragma once

#include <span>
#include <vector>

#include "platform/types.h"
#include "tracklog/log_groups.h"

// The track numbers (item data) of the selected rows of list 4010, ascending, for a list with
// selectedCount selected rows (at least 1).
std::vector<int> ReadSelectedTracks(HWND dialog, int selectedCount);

// One pass over the log with an ascending, non-empty list of track numbers. The cursor only
// moves forward, so the walk needs no search; a number above the last track never matches.
struct SelectedTrackWalk {
  std::span<const int> trackNumbers;
  std::size_t cursor = 0;
  bool selected = false;  // the current track is selected
};

// Whether the group (read in order by a LogGroupReader) belongs to a selected track; a start
// line belongs to the track it begins, groups before the first start line to none.
bool InSelectedTrack(SelectedTrackWalk& walk, const LogGroup& group);

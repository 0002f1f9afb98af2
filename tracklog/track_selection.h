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

// Tracks first to last, both included.
struct TrackRange {
  int first = 0, last = 0;
};

// The tracks that a removal or an export works on.
struct TrackSelection {
  std::span<const int> numbers;  // ascending
  bool all = false;              // every track of the log, whatever numbers holds
  // The pass fails, and changes nothing, unless the log has every track chosen (at least one
  // with all). Without it a number above the last track simply never matches, as in the
  // export dialog, whose rows all name tracks of the log.
  bool mustExist = false;
  // Ascending ranges that do not touch, taken instead of numbers when not empty: a range's
  // walk costs what the log's tracks cost, whatever numbers it spans.
  std::span<const TrackRange> ranges = {};
};

// One pass over the log. The cursor only moves forward, so the walk needs no search.
struct SelectedTrackWalk {
  TrackSelection selection;
  std::size_t cursor = 0;
  bool selected = false;  // the current track is selected
  int tracksSeen = 0;     // start lines so far
};

// Whether the group (read in order by a LogGroupReader) belongs to a selected track; a start
// line belongs to the track it begins, groups before the first start line to none.
bool InSelectedTrack(SelectedTrackWalk& walk, const LogGroup& group);

// After the pass: whether the log held every track chosen (at least one for all).
bool ChosenTracksSeen(const SelectedTrackWalk& walk);

#include "tracklog/track_selection.h"

#include "platform/dialog/dialog.h"
#include "resources/resource_ids.h"

std::vector<int> ReadSelectedTracks(HWND dialog, int selectedCount) {
  std::vector<int> tracks(selectedCount > 0 ? static_cast<std::size_t>(selectedCount) : 0);
  if (tracks.empty()) return tracks;
  const LRESULT rows = SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSELITEMS, tracks.size(),
                                           reinterpret_cast<LPARAM>(tracks.data()));
  tracks.resize(rows > 0 ? static_cast<std::size_t>(rows) : 0);
  for (int& row : tracks) {
    row = static_cast<int>(
        SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  }
  return tracks;
}

bool InSelectedTrack(SelectedTrackWalk& walk, const LogGroup& group) {
  if (group.isStart) {
    walk.tracksSeen = group.track + 1;
    const std::span<const int> numbers = walk.selection.numbers;
    const std::span<const TrackRange> ranges = walk.selection.ranges;
    const int t = group.track;
    if (walk.selection.all) {
      walk.selected = true;
    } else if (!ranges.empty()) {
      while (ranges[walk.cursor].last < t && walk.cursor + 1 < ranges.size()) ++walk.cursor;
      walk.selected = ranges[walk.cursor].first <= t && t <= ranges[walk.cursor].last;
    } else if (!numbers.empty()) {
      while (numbers[walk.cursor] < t && walk.cursor + 1 < numbers.size()) ++walk.cursor;
      walk.selected = numbers[walk.cursor] == t;
    }
  }
  return walk.selected;
}

bool ChosenTracksSeen(const SelectedTrackWalk& walk) {
  if (walk.selection.all) return walk.tracksSeen > 0;
  if (!walk.selection.ranges.empty()) return walk.selection.ranges.back().last < walk.tracksSeen;
  return !walk.selection.numbers.empty() && walk.selection.numbers.back() < walk.tracksSeen;
}

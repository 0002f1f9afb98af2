#include "tracklog/track_selection.h"

bool InSelectedTrack(SelectedTrackWalk& walk, const LogGroup& group) {
  if (group.isStart) {
    walk.tracksSeen = group.track + 1;
    const std::span<const int> numbers = walk.selection.numbers;
    if (walk.selection.all) {
      walk.selected = true;
    } else if (!numbers.empty()) {
      const int t = group.track;
      while (numbers[walk.cursor] < t && walk.cursor + 1 < numbers.size()) ++walk.cursor;
      walk.selected = numbers[walk.cursor] == t;
    }
  }
  return walk.selected;
}

bool ChosenTracksSeen(const SelectedTrackWalk& walk) {
  if (walk.selection.all) return walk.tracksSeen > 0;
  return !walk.selection.numbers.empty() && walk.selection.numbers.back() < walk.tracksSeen;
}

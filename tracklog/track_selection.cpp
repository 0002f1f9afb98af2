#include "tracklog/track_selection.h"

namespace {

// A chosen number is a range of one track, so that numbers and ranges walk alike.
int First(int number) { return number; }
int Last(int number) { return number; }
int First(const TrackRange& range) { return range.first; }
int Last(const TrackRange& range) { return range.last; }

// Whether track t is chosen; the cursor moves on past what lies before t.
template <typename Chosen>
bool Holds(std::span<const Chosen> chosen, std::size_t& cursor, int t) {
  if (chosen.empty()) return false;
  while (Last(chosen[cursor]) < t && cursor + 1 < chosen.size()) ++cursor;
  return First(chosen[cursor]) <= t && t <= Last(chosen[cursor]);
}

template <typename Chosen>
bool AllSeen(std::span<const Chosen> chosen, int tracksSeen) {
  return !chosen.empty() && Last(chosen.back()) < tracksSeen;
}

}  // namespace

bool InSelectedTrack(SelectedTrackWalk& walk, const LogGroup& group) {
  if (group.isStart) {
    walk.tracksSeen = group.track + 1;
    const TrackSelection& s = walk.selection;
    walk.selected = s.all || (s.ranges.empty() ? Holds(s.numbers, walk.cursor, group.track)
                                               : Holds(s.ranges, walk.cursor, group.track));
  }
  return walk.selected;
}

bool ChosenTracksSeen(const SelectedTrackWalk& walk) {
  const TrackSelection& s = walk.selection;
  if (s.all) return walk.tracksSeen > 0;
  return s.ranges.empty() ? AllSeen(s.numbers, walk.tracksSeen)
                          : AllSeen(s.ranges, walk.tracksSeen);
}

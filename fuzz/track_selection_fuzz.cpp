// The selected-track walk over any log and any selection: a group is selected exactly when it
// belongs to a track (it is a start group or follows one) that the selection names, and after
// the pass ChosenTracksSeen says whether the log held every chosen track.
//
// Input: a byte whose bit 0 selects every track and whose bits 1..4 count the numbers that
// follow, one byte each as the gap from the number before (so they ascend), then the log.
// With bit 5 the same tracks are chosen as ranges of neighbouring numbers instead, and with
// bit 6 the last range runs on to the largest int.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_log.h"
#include "tracklog/log_groups.h"
#include "tracklog/track_selection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ControlBytes control{{reinterpret_cast<const char*>(data), size}};
  const std::uint8_t flags = control.Take();
  const bool all = flags & 1;
  std::vector<int> numbers;
  for (int i = 0, n = flags >> 1 & 15, next = 0; i < n; ++i) {
    next += control.Take();
    numbers.push_back(next++);
  }
  // Neighbouring numbers as one range each, as the command line merges them.
  std::vector<TrackRange> ranges;
  for (const int n : numbers) {
    if (!ranges.empty() && ranges.back().last + 1 == n) {
      ranges.back().last = n;
    } else {
      ranges.push_back({n, n});
    }
  }
  const bool asRanges = flags & 32 && !ranges.empty();
  const bool toTheEnd = asRanges && flags & 64;
  if (toTheEnd) ranges.back().last = 2147483647;
  const std::vector<TrackRange> walked = asRanges ? ranges : std::vector<TrackRange>();
  const std::span<const int> listed = asRanges ? std::span<const int>() : numbers;
  SelectedTrackWalk walk{{listed, all, false, walked}};
  LogGroupReader reader(MemoryFile(control.rest));
  int tracks = 0;
  LogGroup group;
  while (reader.Next(group)) {
    if (group.isStart) ++tracks;
    const bool named = std::binary_search(numbers.begin(), numbers.end(), group.track) ||
                       (toTheEnd && group.track >= ranges.back().first);
    const bool expected = group.track >= 0 && (all || named);
    FUZZ_CHECK(InSelectedTrack(walk, group) == expected);
    FUZZ_CHECK(walk.tracksSeen == tracks);
    FUZZ_CHECK(numbers.empty() || walk.cursor < (asRanges ? ranges.size() : numbers.size()));
  }
  FUZZ_CHECK(!reader.Failed());
  const bool everyOneSeen =
      all ? tracks > 0 : !numbers.empty() && numbers.back() < tracks && !toTheEnd;
  FUZZ_CHECK(ChosenTracksSeen(walk) == everyOneSeen);
  return 0;
}

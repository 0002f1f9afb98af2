// The selected-track walk over any log and any selection: a group is selected exactly when it
// belongs to a track (it is a start group or follows one) that the selection names, and after
// the pass ChosenTracksSeen says whether the log held every chosen track.
//
// Input: a byte whose bit 0 selects every track and whose bits 1..4 count the numbers that
// follow, one byte each as the gap from the number before (so they ascend), then the log.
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
  SelectedTrackWalk walk{{numbers, all}};
  LogGroupReader reader(MemoryFile(control.rest));
  int tracks = 0;
  LogGroup group;
  while (reader.Next(group)) {
    if (group.isStart) ++tracks;
    const bool named = std::binary_search(numbers.begin(), numbers.end(), group.track);
    const bool expected = group.track >= 0 && (all || named);
    FUZZ_CHECK(InSelectedTrack(walk, group) == expected);
    FUZZ_CHECK(walk.tracksSeen == tracks);
    FUZZ_CHECK(numbers.empty() || walk.cursor < numbers.size());
  }
  FUZZ_CHECK(!reader.Failed());
  const bool everyOneSeen = all ? tracks > 0 : !numbers.empty() && numbers.back() < tracks;
  FUZZ_CHECK(ChosenTracksSeen(walk) == everyOneSeen);
  return 0;
}

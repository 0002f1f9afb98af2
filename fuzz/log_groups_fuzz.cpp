// The word-group reader over any bytes, read whole or in pieces: it must give exactly the
// groups of a plain split of the bytes at white space, five words each, every word whole (up
// to kMaxWordBytes, its start beyond) and cut at its first zero byte, with track numbers counted by
// the start groups.
//
// Input: a byte k (k % 8 piece sizes follow; none means a file read whole), the sizes, then
// the log.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_log.h"
#include "tracklog/log_groups.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The words of the log, whole.
std::vector<std::string_view> SplitWords(std::string_view log) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < log.size()) {
    while (i < log.size() && IsSpace(log[i])) ++i;
    const std::size_t start = i;
    while (i < log.size() && !IsSpace(log[i])) ++i;
    if (i == start) break;
    words.push_back(log.substr(start, i - start));
  }
  return words;
}

void CheckGroups(LogGroupReader& reader, const std::vector<std::string_view>& words) {
  std::size_t groups = 0;
  int starts = 0, lastTrack = -1;
  LogGroup group;
  while (reader.Next(group)) {
    FUZZ_CHECK(groups < words.size() / 5);
    for (int w = 0; w < 5; ++w) {
      // A word beyond kMaxWordBytes is held by its start.
      const std::string_view whole = words[groups * 5 + w];
      FUZZ_CHECK(group.IsCut(w) == (whole.size() > kMaxWordBytes));
      const std::string_view held = whole.substr(0, kMaxWordBytes);
      FUZZ_CHECK(group.WholeWord(w) == held);
      FUZZ_CHECK(group.words[w] == held.substr(0, held.find('\0')));
    }
    FUZZ_CHECK(group.isStart == (group.words[2] == "Start"));
    if (group.isStart) ++starts;
    FUZZ_CHECK(group.track == starts - 1);
    FUZZ_CHECK(group.track >= lastTrack);
    lastTrack = group.track;
    ++groups;
  }
  FUZZ_CHECK(!reader.Failed());
  FUZZ_CHECK(groups == words.size() / 5);
  FUZZ_CHECK(!reader.Next(group));  // the end stays the end
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestPiecewiseInput) return -1;
  ControlBytes control{{reinterpret_cast<const char*>(data), size}};
  const std::size_t pieces = control.Take() % 8;
  const std::string_view sizes = control.rest.substr(0, pieces);
  if (sizes.size() < pieces) return -1;
  const std::string_view log = control.rest.substr(pieces);
  const std::vector<std::string_view> words = SplitWords(log);
  if (pieces == 0) {
    LogGroupReader reader(MemoryFile(log));
    CheckGroups(reader, words);
  } else {
    PiecewiseFile file(log, sizes);
    LogGroupReader reader(file.ReadEnd());
    CheckGroups(reader, words);
  }
  return 0;
}

/*
 * Turns one pass over the log into a compact table of start-line offsets, and later reads the
 * first two words of a single start line back through the same open file. The constructor calls
 * Add in file order; OffsetOf depends on that order, searching bases_ by track number and adding
 * the track's step.
 */
#include "tracklog/track_starts.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

#include "platform/files.h"
#include "tracklog/log_groups.h"
#include "tracklog/log_space.h"

TrackStarts::TrackStarts(const char* path) {
  LogGroupReader log(path);
  openError_ = log.OpenError();
  // file_ stays empty here, so IsOpen is false and StartText gives an empty text.
  if (!log.IsOpen()) return;
  LogGroup group;
  while (log.Next(group)) {
    if (group.isStart) Add(group.offset);
  }
  file_ = log.TakeFile();
}

void TrackStarts::Add(std::int64_t offset) {
  // With starts at 100 and 5000000100 the difference, 5000000000, exceeds 4294967295, so the
  // second track opens the base (1, 5000000100) with step 0. steps_.size() is still this track's
  // own number, as its step is pushed afterwards.
  if (bases_.empty() || offset - bases_.back().second > UINT32_MAX) {
    bases_.emplace_back(steps_.size(), offset);
  }
  steps_.push_back(static_cast<std::uint32_t>(offset - bases_.back().second));
}

std::int64_t TrackStarts::OffsetOf(std::size_t track) const {
  // The last base that begins at or before the track.
  const auto after =
      std::upper_bound(bases_.begin(), bases_.end(), track,
                       [](std::size_t t, const std::pair<std::size_t, std::int64_t>& base) {
                         return t < base.first;
                       });
  // The first base belongs to track 0, so a base always precedes after; track must be below
  // Count(), which StartText checks first.
  return std::prev(after)->second + steps_[track];
}

std::string TrackStarts::StartText(std::size_t track, std::size_t maxBytes) const {
  std::string text;
  if (!file_ || track >= steps_.size()) return text;
  std::int64_t offset = OffsetOf(track);
  int word = 0;  // the word being read: 0 the date, 1 the time
  bool inWord = false;
  bool zeroSeen = false;  // a C string ends at a zero byte: the rest of the word is not shown
  char chunk[128];
  while (word < 2 && text.size() < maxBytes) {
    const long n = ReadAt(file_.get(), chunk, sizeof chunk, offset);
    if (n <= 0) break;
    offset += n;
    for (long i = 0; i < n && word < 2 && text.size() < maxBytes; ++i) {
      const char c = chunk[i];
      if (IsLogSpace(c)) {
        // Only a space that ends a word counts, so leading spaces and runs of spaces add nothing.
        if (inWord && ++word == 1) text.push_back(' ');
        inWord = false;
        continue;
      }
      if (!inWord) zeroSeen = false;
      inWord = true;
      zeroSeen = zeroSeen || c == '\0';
      if (!zeroSeen) text.push_back(c);
    }
  }
  return text;
}

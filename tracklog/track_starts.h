// Where each track of the log begins, found in one pass, and the date and time of a track's
// start line read back from there when they are wanted: four bytes a track instead of its
// texts, so that a list of ten million tracks does not hold ten million strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"

class TrackStarts {
 public:
  // Reads the log once; check IsOpen. A read that fails keeps the tracks found before it.
  explicit TrackStarts(const char* path);
  TrackStarts(const TrackStarts&) = delete;
  TrackStarts& operator=(const TrackStarts&) = delete;

  bool IsOpen() const { return static_cast<bool>(file_); }
  // The errno of the open that failed, 0 when it is open.
  int OpenError() const { return openError_; }
  std::size_t Count() const { return steps_.size(); }
  // The start line's date and time as "DATE TIME" (each word as a C string read would see it),
  // cut to maxBytes; from the file as it was opened, so a log replaced meanwhile does not
  // shift the rows. Empty when it cannot be read.
  std::string StartText(std::size_t track, std::size_t maxBytes) const;

 private:
  int openError_ = 0;
  UniqueFd file_;
  void Add(std::int64_t offset);
  std::int64_t OffsetOf(std::size_t track) const;

  // Each track's offset as a step from the last base at or before it; a new base begins
  // where a track lies 4 GiB or more past the base. A deque grows without copying what it
  // holds: no moment holds the steps twice.
  std::deque<std::uint32_t> steps_;
  std::vector<std::pair<std::size_t, std::int64_t>> bases_;  // first track, its offset
};

// The KML and GPX writers' fast path for a fix line that the log reader took whole
// (LogGroup::line): its latitude, longitude and altitude words stand in a row with a blank
// between, so one look at 64 bytes tells whether any of them needs XML care, and the reader's
// buffer goes on after every word (kReadableAfterWord), so that each is copied as 16 bytes
// whatever its length.
#pragma once

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "export/xml_plain.h"
#include "tracklog/log_groups.h"

constexpr std::size_t kFixWordCopy = 16;
static_assert(kFixWordCopy <= kReadableAfterWord);

// The fix, read by a LogGroupReader, may take the fast path: a line read whole, whose
// latitude, longitude and altitude have at most 16 bytes each and need no XML care.
inline bool IsPlainFixLine(const LogGroup& fix) {
  if (fix.line.empty()) return false;
  const std::string_view latitude = fix.words[2], longitude = fix.words[3], altitude = fix.words[4];
  const bool short_ =
      std::max({latitude.size(), longitude.size(), altitude.size()}) <= kFixWordCopy;
  const auto span = static_cast<std::size_t>(altitude.data() + altitude.size() - latitude.data());
  return short_ && (SpecialByteBits(latitude.data()) & ((std::uint64_t{1} << span) - 1)) == 0;
}

// Copies a word of such a fix as 16 bytes, for which the room at at must hold, and gives the
// end of the word.
inline char* PutFixWord(char* at, std::string_view word) {
  std::memcpy(at, word.data(), kFixWordCopy);
  return at + word.size();
}

// Copies a text of known length.
inline char* PutFixed(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

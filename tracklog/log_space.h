// The white space between the words of the track log: the C locale's isspace, as fscanf's
// "%s" skips it. The reader and the repair of the log's end must agree on it to the byte, or
// the repair would cut what the reader takes for a whole group.
#pragma once

#include <array>

inline constexpr std::array<bool, 256> kLogSpaceTable = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[c] = true;
  return table;
}();

inline bool IsLogSpace(char c) { return kLogSpaceTable[static_cast<unsigned char>(c)]; }

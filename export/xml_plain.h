// Whether a word of the log goes into XML as it is, as text or as an attribute: no markup
// character, no control character, nothing beyond ASCII. Inline, since the writers ask it of
// every word; the words that the program writes itself are always plain.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace xml_plain {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
inline constexpr std::uint64_t kLowBits = ~kHighBits;

// The high bit of each zero byte of y; no addition carries into the next byte.
constexpr std::uint64_t ZeroBytes(std::uint64_t y) {
  return ~(((y & kLowBits) + kLowBits) | y) & kHighBits;
}

// The high bit of each of the eight bytes of x that needs care in an attribute, and so in
// text too: a byte beyond ASCII, a control byte, ", &, < or >. Masking one bit makes " and &
// one pattern, < and > another.
constexpr std::uint64_t SpecialBytes(std::uint64_t x) {
  const std::uint64_t control = ~((x & kLowBits) + 0x60 * kOnes) & kHighBits;
  const std::uint64_t quoteOrAmpersand = ZeroBytes((x & ~(0x04 * kOnes)) ^ (0x22 * kOnes));
  const std::uint64_t angle = ZeroBytes((x & ~(0x02 * kOnes)) ^ (0x3C * kOnes));
  return (x & kHighBits) | control | quoteOrAmpersand | angle;
}

template <typename Word>
std::uint64_t Load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace xml_plain

// Eight bytes at a time: the word's bytes as eight-byte words that may overlap, a short
// word's padded with letters. Which byte lands where does not matter, only whether any is
// special.
inline bool IsPlainXml(std::string_view word) {
  using namespace xml_plain;
  const char* p = word.data();
  const std::size_t n = word.size();
  if (n >= 8) {
    std::uint64_t special = SpecialBytes(Load<std::uint64_t>(p + n - 8));
    for (std::size_t i = 0; i + 8 < n; i += 8) special |= SpecialBytes(Load<std::uint64_t>(p + i));
    return special == 0;
  }
  if (n >= 4)
    return SpecialBytes(Load<std::uint32_t>(p) | Load<std::uint32_t>(p + n - 4) << 32) == 0;
  if (n == 0) return true;
  const auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
  constexpr std::uint64_t kLetters = 0x4141414141000000ull;
  return SpecialBytes(kLetters | byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16) == 0;
}

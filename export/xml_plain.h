// Whether a word of the log goes into XML as it is, as text or as an attribute: no markup
// character, no control character, nothing beyond ASCII. Inline, since the writers ask it of
// every word; the words that the program writes itself are always plain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Bit i set when p[i] needs care, for the 64 bytes at p, which must all be readable: the high
// bits of SpecialBytes gathered by a multiplication, each partial product on a bit of its own.
inline std::uint64_t SpecialByteBitsPortable(const char* p) {
  using namespace xml_plain;
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::uint64_t high = SpecialBytes(Load<std::uint64_t>(p + 8 * i));
    bits |= ((high >> 7) * 0x0102040810204080ull) >> 56 << (8 * i);
  }
  return bits;
}

// The same, 16 bytes at a time where the machine can.
inline std::uint64_t SpecialByteBits(const char* p) {
#if defined(__SSE2__)
  const __m128i belowBlank = _mm_set1_epi8(0x1F);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, belowBlank), v);
    const __m128i quoteOrAmpersand =
        _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(~0x04)), _mm_set1_epi8(0x22));
    const __m128i angle =
        _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(~0x02)), _mm_set1_epi8(0x3C));
    const __m128i any =
        _mm_or_si128(_mm_or_si128(control, quoteOrAmpersand), _mm_or_si128(angle, v));
    bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(any)))
            << (16 * i);
  }
  return bits;
#else
  return SpecialByteBitsPortable(p);
#endif
}

// Which of 64 bytes in a row are white space or control bytes (at most 0x20), as one bit
// per byte, for the track log's fast line reader: with the machine's vector instructions
// where it has them (SSE2 on every x86-64), word at a time on any other.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

constexpr std::size_t kByteBitsWindow = 64;

// Bit i set when p[i] is at most 0x20; all 64 bytes at p must be readable. Eight bytes at a
// time: adding 0x5F to the low seven bits of a byte carries into its high bit from 0x21 on and
// never into the next byte; the multiplication gathers the eight high bits, each partial
// product on a bit of its own.
inline std::uint64_t LowByteBitsPortable(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kByteBitsWindow / 8; ++i) {
    std::uint64_t x;
    std::memcpy(&x, p + 8 * i, sizeof x);
    if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
    const std::uint64_t low = ~(((x & ~kHighBits) + 0x5F * kOnes) | x) & kHighBits;
    bits |= ((low >> 7) * 0x0102040810204080ull) >> 56 << (8 * i);
  }
  return bits;
}

// The same, 16 bytes at a time where the machine can: a byte is at most 0x20 when its
// unsigned minimum with 0x20 is itself.
inline std::uint64_t LowByteBits(const char* p) {
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi8(0x20);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kByteBitsWindow / 16; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(v, limit), v);
    bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(low)))
            << (16 * i);
  }
  return bits;
#else
  return LowByteBitsPortable(p);
#endif
}

#include "platform/byte_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::uint64_t Expected(const char* p) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < kByteBitsWindow; ++i) {
    if (static_cast<unsigned char>(p[i]) <= 0x20) bits |= std::uint64_t{1} << i;
  }
  return bits;
}

// Every byte value at every place of the window, among bytes on both sides of 0x20 and 0x80,
// through the vector form and the word-at-a-time form alike.
TEST(ByteBitsTest, EveryByteValueAtEveryPlace) {
  constexpr char kBackground[] =
      "a\x20\x21\x1F\x80\x7F\xFF\x00 b\tc\xA0\n09z."
      "\x01\x40\xC0\x60\xE0\x10\x90\x30\xB0\x50\xD0\x70\xF0\x08\x88\x0D"
      "\x8D\x0A\x8A\x0B\x8B\x0C\x8C\x09\x89 xyz\x7E\x7D\x41\x5B\x3C\x3E"
      "\"&\xFE\x81\x02\x82\x03\x83\x84\x04\x85\x05";
  const std::string background(kBackground, sizeof kBackground - 1);
  ASSERT_GE(background.size(), kByteBitsWindow);
  for (std::size_t at = 0; at < kByteBitsWindow; ++at) {
    for (int value = 0; value < 256; ++value) {
      std::string window = background.substr(0, kByteBitsWindow);
      window[at] = static_cast<char>(value);
      const std::uint64_t expected = Expected(window.data());
      ASSERT_EQ(LowByteBits(window.data()), expected) << at << " " << value;
      ASSERT_EQ(LowByteBitsPortable(window.data()), expected) << at << " " << value;
    }
  }
}

}  // namespace

/*
 * Checks the timestamp's day/month/year order, dotted time and zero padding under a fixed clock,
 * and that the rest of the buffer is zeroed.
 */
#include "base/timestamp.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel.h"

namespace {

TEST(FormatLocalTimestampTest, ZeroPaddedOnTheVirtualClock) {
  // SYSTEMTIME's third field is the day of the week, so {2009, 3, 4, 5, ...} is 5 March.
  const struct {
    SYSTEMTIME time;
    const char* text;
  } cases[] = {
      {{2009, 3, 4, 5, 14, 7, 9, 0}, "05/03/2009 14.07.09"},
      {{2026, 12, 2, 31, 23, 59, 59, 999}, "31/12/2026 23.59.59"},
      {{2030, 1, 2, 1, 0, 0, 0, 0}, "01/01/2030 00.00.00"},
  };
  for (const auto& c : cases) {
    VirtualClock clock(c.time);
    SetClock(&clock);
    char buf[kTextSize];
    std::memset(buf, 'x', sizeof buf);
    FormatLocalTimestamp(buf);
    SetClock(nullptr);
    EXPECT_STREQ(buf, c.text);
    for (std::size_t i = std::strlen(buf); i < kTextSize; ++i) ASSERT_EQ(buf[i], 0);
  }
}

}  // namespace

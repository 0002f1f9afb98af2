#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/wide_text.h"

namespace {

TEST(VirtualClockTest, SleepAdvancesTimeAtOnceAndMovesTheLocalTime) {
  VirtualClock clock({2009, 3, 4, 5, 23, 59, 59, 500});
  std::int64_t seen = -1;
  clock.OnSleep([&](std::int64_t now) { seen = now; });
  SetClock(&clock);
  Sleep(10);
  EXPECT_EQ(SteadyMilliseconds(), 10);
  EXPECT_EQ(seen, 10);
  Sleep(490);
  SYSTEMTIME t{};
  GetLocalTime(&t);
  SetClock(nullptr);
  // Past midnight: the next day.
  EXPECT_EQ(t.wYear, 2009);
  EXPECT_EQ(t.wMonth, 3);
  EXPECT_EQ(t.wDay, 6);
  EXPECT_EQ(t.wHour, 0);
  EXPECT_EQ(t.wMinute, 0);
  EXPECT_EQ(t.wSecond, 0);
  EXPECT_EQ(t.wMilliseconds, 0);
}

TEST(VirtualClockTest, OversleepLengthensEverySleep) {
  VirtualClock clock;
  std::vector<std::int64_t> seen;
  clock.OnSleep([&](std::int64_t now) { seen.push_back(now); });
  clock.Oversleep(3);
  clock.Sleep(10);
  clock.Sleep(0);
  clock.Oversleep(0);
  clock.Sleep(10);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{13, 16, 26}));
}

TEST(ModuleFileNameTest, ReportsTheResolvedExecutable) {
  WCHAR path[512] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, 512);
  ASSERT_GT(n, 0u);
  const std::string narrow = Utf16ToUtf8({path, n});
  EXPECT_EQ(narrow.front(), '/');
  EXPECT_EQ(narrow.substr(narrow.rfind('/') + 1), "platform_tests");
}

TEST(ModuleFileNameTest, OverrideAndCutToTheBuffer) {
  SetModuleFileNameOverride(u"/opt/lodrin/lodrin");
  WCHAR path[8];
  std::memset(path, 0x55, sizeof path);
  EXPECT_EQ(GetModuleFileNameW(nullptr, path, 8), 8u);  // cut: the size comes back
  EXPECT_EQ(std::u16string(path), u"/opt/lo");
  WCHAR whole[64] = {};
  EXPECT_EQ(GetModuleFileNameW(nullptr, whole, 64), 18u);
  EXPECT_EQ(std::u16string(whole), u"/opt/lodrin/lodrin");
  SetModuleFileNameOverride(std::nullopt);
}

}  // namespace

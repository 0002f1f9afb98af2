/*
 * Checks virtual time, events and the waits that join them, and the lookup of the executable's
 * path. A VirtualClock moves only when a test sleeps, waits or advances it, so minutes pass at
 * once. SetClock makes the free functions use such a clock for the whole process, and each test
 * that installs one takes it out again before the clock is destroyed. In the held tests a second
 * thread waits while the test thread moves the time.
 */
#include "platform/kernel.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/wide_text.h"

namespace {

TEST(VirtualClockTest, SleepAdvancesTimeAtOnceAndMovesTheLocalTime) {
  // The fields are in SYSTEMTIME order, so 4 is the weekday and 5 the day. From 23:59:59.500 the
  // sleeps of 10 and 490 ms reach midnight exactly.
  VirtualClock clock({2009, 3, 4, 5, 23, 59, 59, 500});
  // No sleep can report -1, so a callback that never ran would show.
  std::int64_t seen = -1;
  clock.OnSleep([&](std::int64_t now) { seen = now; });
  SetClock(&clock);
  clock.Sleep(10);
  EXPECT_EQ(SteadyMilliseconds(), 10);
  EXPECT_EQ(seen, 10);
  clock.Sleep(490);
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

// The extra time is added even to a sleep of 0: 10 + 3 = 13, then 0 + 3 makes 16, and with the
// extra back at 0 the last sleep ends at 26.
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

TEST(EventTest, SetStaysSetUntilResetAndShowsOnItsDescriptor) {
  Event event;
  auto readable = [&] {
    // A timeout of 0 makes poll report the present state without waiting.
    pollfd fd{event.Descriptor(), POLLIN, 0};
    return poll(&fd, 1, 0) == 1 && (fd.revents & POLLIN) != 0;
  };
  EXPECT_FALSE(event.IsSet());
  EXPECT_FALSE(readable());
  EXPECT_FALSE(event.WaitFor(std::chrono::milliseconds(0)));
  event.Set();
  event.Set();
  EXPECT_TRUE(event.IsSet());
  EXPECT_TRUE(readable());
  EXPECT_TRUE(event.WaitFor(std::chrono::hours(1))) << "set: no wait";
  event.Reset();
  EXPECT_FALSE(event.IsSet());
  EXPECT_FALSE(readable()) << "one reset undoes any number of sets";
}

TEST(EventTest, SetEndsAWaitOnAnotherThread) {
  Event event;
  std::atomic<bool> woke{false};
  // The thread may begin its wait before or after Set. Both orders must pass, because an event
  // stays set.
  std::thread waiter([&] { woke = event.WaitFor(std::chrono::hours(1)); });
  event.Set();
  waiter.join();
  EXPECT_TRUE(woke);
}

TEST(VirtualClockTest, AWaitOnAnEventAdvancesTimeUnlessTheEventIsSet) {
  VirtualClock clock;
  std::vector<std::int64_t> seen;
  clock.OnSleep([&](std::int64_t now) { seen.push_back(now); });
  SetClock(&clock);
  Event event;
  // With no held waits, the waiting call itself moves the clock on by its whole timeout, and the
  // sleep callback sees that as one step.
  EXPECT_FALSE(WaitForEvent(event, 300000));
  EXPECT_EQ(SteadyMilliseconds(), 300000);
  event.Set();
  EXPECT_TRUE(WaitForEvent(event, 300000));
  EXPECT_EQ(SteadyMilliseconds(), 300000) << "a set event ends the wait before it begins";
  SetClock(nullptr);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{300000}));
}

// Held, a wait ends when the time that others advance reaches its deadline, or when its
// event is set, whichever comes first.
TEST(VirtualClockTest, AHeldWaitEndsAtItsDeadlineOrWhenItsEventIsSet) {
  const struct {
    bool set;  // the event, after the time has come near the deadline
    std::int64_t end;
  } cases[] = {{false, 1000}, {true, 999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set ? "set" : "deadline");
    VirtualClock clock;
    // Comes before the thread starts; otherwise the wait would advance the clock itself and end at
    // once.
    clock.HoldWaits(true);
    Event event;
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = clock.WaitForEvent(event, 1000) ? 1 : 0; });
    // Without this the 999 ms could pass before the wait began, and its 1000 ms would then count
    // from the later time.
    ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20)));
    // One millisecond short of the deadline: the wait must go on, and then either Set ends it at
    // 999 or one more millisecond ends it at 1000.
    clock.Advance(999);
    EXPECT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(0))) << "still waiting";
    if (c.set) {
      event.Set();
    } else {
      clock.Advance(1);
    }
    waiter.join();
    EXPECT_EQ(result, c.set ? 1 : 0);
    EXPECT_EQ(clock.SteadyMilliseconds(), c.end);
    EXPECT_TRUE(clock.WaitForWaiters(0, std::chrono::seconds(0)));
  }
}

// One wait on several events: the first that is set, in their order, or -1 after the
// timeout; a set on another thread ends a wait without timeout.
TEST(EventTest, WaitAnyGivesTheFirstSetEventOrTimesOut) {
  Event stop, report;
  const Event* const both[] = {&stop, &report};
  EXPECT_EQ(Event::WaitAny(both, std::chrono::milliseconds(0)), -1);
  EXPECT_EQ(Event::WaitAny(both, std::chrono::milliseconds(1)), -1);
  report.Set();
  EXPECT_EQ(Event::WaitAny(both, std::chrono::hours(1)), 1);
  stop.Set();
  EXPECT_EQ(Event::WaitAny(both, std::chrono::hours(1)), 0) << "the first in order";
  // Both must be cleared, or the wait without a timeout below would return before the other
  // thread's Set had any part in it.
  stop.Reset();
  report.Reset();
  // Neither an index nor the -1 of a timeout, so a result that was never stored would show.
  std::atomic<int> woke{-2};
  std::thread waiter([&] { woke = Event::WaitAny(both, std::nullopt); });
  report.Set();
  waiter.join();
  EXPECT_EQ(woke, 1);
}

TEST(VirtualClockTest, AWaitOnEventsAdvancesTimeUnlessOneIsSet) {
  VirtualClock clock;
  SetClock(&clock);
  Event stop, report;
  const Event* const both[] = {&stop, &report};
  EXPECT_EQ(WaitForAnyEvent(both, 300000), -1);
  EXPECT_EQ(SteadyMilliseconds(), 300000);
  report.Set();
  EXPECT_EQ(WaitForAnyEvent(both, 300000), 1);
  EXPECT_EQ(SteadyMilliseconds(), 300000) << "a set event ends the wait before it begins";
  SetClock(nullptr);
}

// Held, a wait on events ends when the time that others advance reaches its deadline, or
// when one of them is set, whichever comes first.
TEST(VirtualClockTest, AHeldWaitOnEventsEndsAtItsDeadlineOrWhenOneIsSet) {
  const struct {
    int set;  // the event set after the time has come near the deadline; -1 none
    std::int64_t end;
  } cases[] = {{-1, 1000}, {0, 999}, {1, 999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    VirtualClock clock;
    clock.HoldWaits(true);
    Event events[2];
    const Event* const both[] = {&events[0], &events[1]};
    std::atomic<int> result{-2};
    std::thread waiter([&] { result = clock.WaitForAnyEvent(both, 1000); });
    ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20)));
    clock.Advance(999);
    EXPECT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(0))) << "still waiting";
    // The result is the index of the event that was set; in the case of -1 only the time moves,
    // and the timeout's own -1 must come back.
    if (c.set >= 0) {
      events[c.set].Set();
    } else {
      clock.Advance(1);
    }
    waiter.join();
    EXPECT_EQ(result, c.set);
    EXPECT_EQ(clock.SteadyMilliseconds(), c.end);
    EXPECT_TRUE(clock.WaitForWaiters(0, std::chrono::seconds(0)));
  }
}

TEST(ModuleFileNameTest, ReportsTheResolvedExecutable) {
  WCHAR path[512] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, 512);
  ASSERT_GT(n, 0u);
  const std::string narrow = Utf16ToUtf8({path, n});
  EXPECT_EQ(narrow.front(), '/');
  // Tied to the name of the test executable: renaming that breaks this check.
  EXPECT_EQ(narrow.substr(narrow.rfind('/') + 1), "platform_tests");
}

TEST(ModuleFileNameTest, OverrideAndCutToTheBuffer) {
  SetModuleFileNameOverride(u"/opt/lodrin/lodrin");
  WCHAR path[8];
  // Filled with nonzero bytes, so the end of the string read below has to be a terminator that the
  // call wrote. Of the 8 places, 7 hold "/opt/lo" and the last holds the terminator.
  std::memset(path, 0x55, sizeof path);
  EXPECT_EQ(GetModuleFileNameW(nullptr, path, 8), 8u);  // cut: the size comes back
  EXPECT_EQ(std::u16string(path), u"/opt/lo");
  WCHAR whole[64] = {};
  EXPECT_EQ(GetModuleFileNameW(nullptr, whole, 64), 18u);
  EXPECT_EQ(std::u16string(whole), u"/opt/lodrin/lodrin");
  // The override outlives the test unless removed, and would hide the real path from later
  // callers.
  SetModuleFileNameOverride(std::nullopt);
}

}  // namespace

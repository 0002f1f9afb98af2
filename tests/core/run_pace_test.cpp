// The pace of a run on virtual time: its first fix as soon as the receiver reports it, then
// polls in fixed slots counted from that fix, whatever the cycles cost.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/poll_schedule.h"
#include "core/tracking_worker.h"
#include "resources/resource_ids.h"
#include "support/main_dialog_fixture.h"

namespace {

constexpr int kOneSecondRow = 0, kFiveMinutesRow = 14;
constexpr std::int64_t kFiveMinutes = 300000;

TEST(PollScheduleTest, NextPollKeepsTheSlotsAndSkipsTheMissedOnes) {
  const struct {
    const char* what;
    std::int64_t slotsFrom, interval, polledAt, now, next;
  } cases[] = {
      {"a short cycle on time", 0, 1000, 0, 40, 1000},
      {"a late wake-up is not carried on", 0, 1000, 1025, 1065, 2000},
      {"a cycle as long as its slot: the next is due at once", 0, 1000, 2000, 3000, 3000},
      {"a cycle a millisecond over: that slot is skipped", 0, 1000, 2000, 3001, 4000},
      {"a cycle over two slots: both are skipped", 0, 1000, 2000, 4500, 5000},
      {"a poll between slots, for a report", 0, kFiveMinutes, 7000, 7010, kFiveMinutes},
      {"from a first fix", 7000, kFiveMinutes, 7000, 7005, 7000 + kFiveMinutes},
      {"from a first fix, overrun", 7000, 1000, 9000, 11500, 12000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextPollTime(c.slotsFrom, c.interval, c.polledAt, c.now), c.next) << c.what;
  }
}

class RunPaceTest : public MainDialogFixture {
 protected:
  // The virtual time of every poll, from the first, recorded on the worker's thread.
  void RecordPolls(const std::function<void(int poll)>& during = {}) {
    script->OnPoll([this, during](int poll) {
      {
        std::lock_guard lock(m);
        pollTimes.push_back(clock.SteadyMilliseconds());
      }
      if (during) during(poll);
    });
  }
  std::vector<std::int64_t> PollTimes() {
    std::lock_guard lock(m);
    std::vector<std::int64_t> times = pollTimes;
    for (std::int64_t& t : times) t -= startedAt;
    return times;
  }
  // Starts a run, lets it answer `polls` polls, the cycle of poll k costing work(k)
  // milliseconds, and stops it while the last is answered.
  void RunPolls(HWND d, int polls, const std::function<std::int64_t(int poll)>& work) {
    {
      std::lock_guard lock(m);
      pollTimes.clear();
    }
    const int first = script->Polls();
    Signal reached;
    RecordPolls([&, first](int poll) {
      clock.Advance(work(poll - first));
      if (poll - first != polls - 1) return;
      reached.Set();
      WaitForStopRequest();
    });
    startedAt = clock.SteadyMilliseconds();
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(reached.Wait());
    ASSERT_TRUE(ClickButton(d, IDC_STOP));
    script->OnPoll({});
  }

  std::mutex m;
  std::vector<std::int64_t> pollTimes;
  std::int64_t startedAt = 0;
};

// At five minutes, a receiver whose first fix comes 7 s after Start: each of its reports is
// polled as it comes, the fix is logged at once, and from it the run keeps its five minutes.
// A report after the first fix wakes nothing.
TEST_F(RunPaceTest, TheFirstFixIsLoggedWhenItComesThenTheIntervalCountsFromIt) {
  clock.HoldWaits(true);
  script->PushNoFix();  // at Start
  script->PushNoFix();  // a report without fix, at 2 s
  script->PushFix(45.5, 9.25, 120);
  script->PushFix(45.6, 9.25, 121);
  RecordPolls();
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    ASSERT_TRUE(ChooseComboItem(d, IDC_INTERVAL, kFiveMinutesRow));
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20)));
    for (const auto& [at, polls] : {std::pair{2000, 2}, std::pair{7000, 3}}) {
      clock.Advance(at - clock.SteadyMilliseconds());
      EXPECT_EQ(script->Polls(), polls - 1) << "the time alone wakes nothing at " << at;
      script->SignalReport();
      ASSERT_TRUE(script->WaitForPolls(polls));
      ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20)));
    }
    EXPECT_EQ(Text(d, IDC_LATITUDE), u"45.500000");
    clock.Advance(1000);
    script->SignalReport();  // polled at the next slot, with the rest
    clock.Advance(kFiveMinutes - 1000 - 1);
    clock.Advance(1);
    ASSERT_TRUE(script->WaitForPolls(4));
    ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20)));
    ClickButton(d, IDC_STOP);
  });
  clock.HoldWaits(false);
  EXPECT_EQ(PollTimes(), (std::vector<std::int64_t>{0, 2000, 7000, 7000 + kFiveMinutes}));
  EXPECT_EQ(Log(),
            "05/03/2009 14.07.09 Start of Log\n"
            "05/03/2009 14.07.16 45.500000 9.250000 120\n"
            "05/03/2009 14.12.16 45.600000 9.250000 121\n");
}

// While the run waits for its first fix, a Stop, however the run ends, ends it at once.
TEST_F(RunPaceTest, TheWaitForAFirstFixEndsAtOnceOnStop) {
  for (const WayOut way : {WayOut::Stop, WayOut::Ok, WayOut::CloseRequest, WayOut::Quit}) {
    SCOPED_TRACE(static_cast<int>(way));
    clock.HoldWaits(true);
    const int first = script->Polls();
    std::int64_t stoppedAt = 0;
    WithMainDialog([&](HWND d) {
      ASSERT_TRUE(ChooseComboItem(d, IDC_INTERVAL, kFiveMinutesRow));
      ASSERT_TRUE(ClickButton(d, IDC_START));
      ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20)));
      clock.Advance(1234);
      stoppedAt = clock.SteadyMilliseconds();
      EndRunBy(d, way);
    });
    clock.HoldWaits(false);
    EXPECT_EQ(clock.SteadyMilliseconds(), stoppedAt) << "no time passed in the stop";
    EXPECT_EQ(script->Polls(), first + 1);
    EXPECT_FALSE(state.workerThread.joinable());
  }
}

// Polls keep their slots however long a cycle takes within one (a slow sync, a busy view)
// and however late each wait wakes: an hour at 1 s has a fix for each of its 3,600 seconds.
TEST_F(RunPaceTest, PollsKeepTheirSlotsWhateverTheCyclesCost) {
  const struct {
    int row;
    int polls;
    std::int64_t work;
    DWORD oversleep;
  } cases[] = {{kOneSecondRow, 3601, 300, 25},
               {kOneSecondRow, 50, 999, 0},
               {kOneSecondRow, 50, 0, 7},
               {4, 50, 4000, 30},
               {kFiveMinutesRow, 20, 60000, 900}};
  script->WhenEmpty({ERROR_SUCCESS, ScriptedReceiver::Record(45.5, 9.25)});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << IntervalTable[c.row].seconds << " s, cycles of " << c.work
                                    << " ms, oversleep " << c.oversleep);
    const std::int64_t interval = IntervalTable[c.row].seconds * 1000;
    clock.Oversleep(c.oversleep);
    const bool logs = c.polls > 3600;
    WithMainDialog([&](HWND d) {
      ASSERT_TRUE(ChooseComboItem(d, IDC_INTERVAL, c.row));
      if (logs != (SendDlgItemMessageW(d, IDC_LOG, BM_GETCHECK, 0, 0) == BST_CHECKED)) {
        ClickButton(d, IDC_LOG);
      }
      RunPolls(d, c.polls, [&](int) { return c.work; });
    });
    clock.Oversleep(0);
    const std::vector<std::int64_t> times = PollTimes();
    ASSERT_EQ(times.size(), static_cast<std::size_t>(c.polls));
    EXPECT_EQ(times[0], 0);
    int inTheFirstHour = 0;
    for (std::size_t k = 1; k < times.size(); ++k) {
      // Each wait wakes as late as a sleep runs over, and that is all.
      ASSERT_EQ(times[k], static_cast<std::int64_t>(k) * interval + c.oversleep) << "poll " << k;
    }
    for (const std::int64_t t : times) inTheFirstHour += t < 3600000 ? 1 : 0;
    if (logs) {
      EXPECT_EQ(inTheFirstHour, 3600);
      // A fix line for each second from the first fix's, 14.07.09, to the poll that the
      // Stop met, an hour later: none twice, none missing.
      std::istringstream lines(Log());
      std::string line;
      std::set<std::string> seconds;
      std::getline(lines, line);  // the start line
      while (std::getline(lines, line)) seconds.insert(line.substr(11, 8));
      EXPECT_EQ(seconds.size(), 3601u);
      EXPECT_EQ(*seconds.begin(), "14.07.09");
      EXPECT_EQ(*seconds.rbegin(), "15.07.09");
    }
  }
}

// A cycle that runs past its slot is not made up twice: the next poll is the first slot still
// to come, and the slots after it are kept.
TEST_F(RunPaceTest, AnOverrunSlotIsSkippedNotMadeUp) {
  const struct {
    std::int64_t work;  // of the third cycle
    std::vector<std::int64_t> times;
  } cases[] = {
      {500, {0, 1000, 2000, 3000, 4000}},
      {1000, {0, 1000, 2000, 3000, 4000}},  // ends on its next slot: polled then
      {1001, {0, 1000, 2000, 4000, 5000}},
      {2500, {0, 1000, 2000, 5000, 6000}},
  };
  script->WhenEmpty({ERROR_SUCCESS, ScriptedReceiver::Record(45.5, 9.25)});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    WithMainDialog(
        [&](HWND d) { RunPolls(d, 5, [&](int poll) { return poll == 2 ? c.work : 0; }); });
    EXPECT_EQ(PollTimes(), c.times);
  }
}

}  // namespace

// When a run's lines are synced, as the file calls see them, on a clock of the test's own: at
// poll intervals under kLogSyncPeriodMs in groups, at most that often and each line within
// that time of its write, fix or no fix; at longer intervals each line before its append
// returns; and whatever is left at the run's end and before a removal takes the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "support/file_call_faults.h"
#include "support/temp_dir.h"
#include "tracklog/log_lines.h"
#include "tracklog/log_writer.h"
#include "tracklog/track_removal.h"

namespace {

const std::string kOld = "05/03/2009 14.07.09 Start of Log\n05/03/2009 14.07.12 1.0 2.0 3\n";
const std::string kFix = "23/12/2026 10.37.57 45.464315 9.190000 122\n";

class LogSyncsTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(path(), kOld);
    ASSERT_TRUE(OpenTrackLog(log, path().c_str()));
    opened = faults.Calls().size();
  }
  std::string path() const { return dir.File("gps_data.txt"); }
  bool Append() { return WriteFixLine(log, "23/12/2026 10.37.57", 45.464315, 9.19, 122.4f); }
  // The calls since the log was opened, and the syncs among them.
  std::vector<FileCall> Calls() const {
    std::vector<FileCall> calls = faults.Calls();
    calls.erase(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(opened));
    return calls;
  }
  int Syncs() const {
    const std::vector<FileCall> calls = Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), FileCall::SyncData));
  }
  std::string Lines(int fixes) const {
    std::string lines = kOld;
    for (int i = 0; i < fixes; ++i) lines += kFix;
    return lines;
  }
  TempDir dir;
  FileCallFaults faults;
  TrackLogFile log;
  std::size_t opened = 0;
};

// A line each second, as a run at 1 s writes them: one sync every ten seconds, each taking
// the ten lines since the last; none between; the rest at the run's end.
TEST_F(LogSyncsTest, ALineEverySecondIsSyncedEveryTenSeconds) {
  SetLogPollInterval(log, 1000);
  std::vector<int> syncedAt;  // the seconds whose cycle synced
  for (int second = 0; second < 35; ++second) {
    const int before = Syncs();
    ASSERT_TRUE(Append());
    ASSERT_TRUE(SyncLogIfDue(log, second * 1000));
    if (Syncs() > before) syncedAt.push_back(second);
    EXPECT_LE(Syncs() - before, 1);
  }
  EXPECT_EQ(syncedAt, (std::vector<int>{9, 19, 29}));
  const std::vector<FileCall> calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), FileCall::Write), 35) << "a write a line";
  EXPECT_EQ(ReadFile(path()), Lines(35)) << "the unsynced lines are in the log all the same";
  ASSERT_TRUE(SyncLog(log));  // Stop
  EXPECT_EQ(Syncs(), 4);
  ASSERT_TRUE(SyncLog(log));
  CloseTrackLog(log);
  EXPECT_EQ(Syncs(), 4) << "nothing left to sync";
}

// At 10 s and more every line is synced before its append returns, as at every interval until
// the run sets one; the cycle's check has nothing left to do.
TEST_F(LogSyncsTest, EveryLineIsSyncedAtIntervalsOfTenSecondsAndMore) {
  for (const std::int64_t interval : {std::int64_t{0}, kLogSyncPeriodMs, std::int64_t{15000},
                                      std::int64_t{60000}, std::int64_t{300000}}) {
    SCOPED_TRACE(interval);
    if (interval > 0) SetLogPollInterval(log, interval);
    for (int cycle = 0; cycle < 3; ++cycle) {
      opened = faults.Calls().size();
      ASSERT_TRUE(Append());
      ASSERT_TRUE(SyncLogIfDue(log, cycle * interval));
      EXPECT_EQ(Calls(), (std::vector<FileCall>{FileCall::Write, FileCall::SyncData}));
    }
  }
}

// Every short interval and runs whose fixes stop for a while (the fix lost): syncs are never
// less than kLogSyncPeriodMs apart, and no line waits longer than that for its sync, also when
// no line comes after it. Line lengths and times as a run writes them.
TEST_F(LogSyncsTest, ShortIntervalsSyncAtMostEveryPeriodAndEachLineWithinIt) {
  const struct {
    const char* name;
    bool (*fixAt)(int cycle);
  } runs[] = {
      {"a fix every cycle", [](int) { return true; }},
      {"one fix, then none", [](int cycle) { return cycle == 0; }},
      {"fixes in bursts", [](int cycle) { return cycle % 17 < 3; }},
      {"a fix every seventh cycle", [](int cycle) { return cycle % 7 == 0; }},
  };
  for (const std::int64_t interval : {1000, 2000, 2500, 3000, 4000, 5000, 9000, 9999}) {
    for (const auto& run : runs) {
      SCOPED_TRACE(std::to_string(interval) + " ms, " + run.name);
      TrackLogFile& runLog = log;
      ASSERT_TRUE(OpenTrackLog(runLog, path().c_str()));  // after the last case's run
      SetLogPollInterval(runLog, interval);
      std::vector<std::int64_t> unsynced;  // the times of the lines not synced yet
      std::int64_t lastSync = -kLogSyncPeriodMs;
      for (int cycle = 0; cycle * interval < 120000; ++cycle) {
        const std::int64_t now = cycle * interval;
        const int before = Syncs();
        if (run.fixAt(cycle)) {
          ASSERT_TRUE(WriteFixLine(runLog, "23/12/2026 10.37.57", 45.464315, 9.19, 122.4f));
          unsynced.push_back(now);
        }
        ASSERT_TRUE(SyncLogIfDue(runLog, now));
        if (Syncs() > before) {
          EXPECT_GE(now - lastSync, kLogSyncPeriodMs) << "a sync at " << now;
          EXPECT_FALSE(unsynced.empty()) << "a sync without a line at " << now;
          lastSync = now;
          unsynced.clear();
        }
        // Left for the next cycle only when that comes before the oldest line is due.
        if (!unsynced.empty()) {
          EXPECT_LT(now + interval - unsynced.front(), kLogSyncPeriodMs)
              << "the line of " << unsynced.front() << " left unsynced at " << now;
        }
      }
    }
  }
}

// A removal takes the log as it reads: the run's unsynced lines are synced before it writes
// anything, also when it fails.
TEST_F(LogSyncsTest, ARemovalSyncsTheRunsLinesBeforeItTakesTheLog) {
  SetLogPollInterval(log, 1000);
  ASSERT_TRUE(WriteStartLine(log, "23/12/2026 10.37.56"));
  ASSERT_TRUE(Append());
  EXPECT_EQ(Syncs(), 0);
  const int first[] = {0};
  ASSERT_EQ(RemoveTracks(path().c_str(), {first}).result, RemovalResult::Removed);
  std::vector<FileCall> calls = Calls();
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[2], FileCall::SyncData) << "the run's two lines, then the log's sync";
  EXPECT_EQ(calls[3], FileCall::Create) << "the sync comes before the new log";

  ASSERT_TRUE(Append());
  const int missing[] = {5};
  opened = faults.Calls().size();
  ASSERT_EQ(RemoveTracks(path().c_str(), {.numbers = missing, .mustExist = true}).result,
            RemovalResult::NoSuchTrack);
  calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], FileCall::SyncData) << "a removal that fails syncs the lines first too";
}

// A failed sync (an I/O error) is said with its errno and leaves the lines as they are, whole
// and in the log; the next cycle tries again, and the next due time counts from then on.
TEST_F(LogSyncsTest, AFailedSyncIsSaidAndTriedAgainAtTheNextCycle) {
  SetLogPollInterval(log, 1000);
  faults.Fail(FileCall::SyncData, 1, EIO);
  for (int second = 0; second < 9; ++second) {
    ASSERT_TRUE(Append());
    ASSERT_TRUE(SyncLogIfDue(log, second * 1000));
  }
  ASSERT_TRUE(Append());
  EXPECT_FALSE(SyncLogIfDue(log, 9000));
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(ReadFile(path()), Lines(10));
  ASSERT_TRUE(Append());
  EXPECT_TRUE(SyncLogIfDue(log, 10000));
  EXPECT_EQ(Syncs(), 2);
  ASSERT_TRUE(Append());
  EXPECT_TRUE(SyncLogIfDue(log, 11000));
  EXPECT_EQ(Syncs(), 2) << "synced a second ago";
}

}  // namespace

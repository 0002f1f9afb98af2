// A removal of tracks while a run logs loses none of the run's lines: the writer and the
// removal share the log's lock, and the writer follows the file that replaced the one it held.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog/headless.h"
#include "platform/wide_text.h"
#include "support/main_dialog_fixture.h"
#include "tracklog/track_removal.h"

extern char** environ;

namespace {

// n tracks, each a start line and two fixes, on days 1, 2, 3 ... of March 2009.
std::string OldTracks(int n) {
  std::string log;
  for (int i = 1; i <= n; ++i) {
    char day[32];
    std::snprintf(day, sizeof day, "%02d/03/2009", i);
    log += std::string(day) + " 10.00.00 Start of Log\n";
    log += std::string(day) + " 10.00.01 45.000000 9.000000 100\n";
    log += std::string(day) + " 10.00.02 45.000100 9.000000 101\n";
  }
  return log;
}

// The lines of the log from the first whose date is that day.
std::string From(const std::string& log, const std::string& day) {
  return log.substr(log.find(day + " 10.00.00 Start of Log"));
}

// lodrin-tracks' removal in a second process: each Request() removes track 0 of the log there;
// Answer() waits, bounded, for the outcome of the oldest request not yet answered.
class RemovalProcess {
 public:
  explicit RemovalProcess(char* logPath) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    char* argv[] = {const_cast<char*>(LODRIN_REMOVE_TRACKS_CHILD), logPath, nullptr};
    if (posix_spawn(&child_, LODRIN_REMOVE_TRACKS_CHILD, &actions, nullptr, argv, environ) != 0) {
      child_ = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    requests_ = toChild[1];
    answers_ = fromChild[0];
  }
  ~RemovalProcess() { End(); }

  bool Started() const { return child_ > 0; }
  bool Request() { return write(requests_, "r", 1) == 1; }
  // True when the removal succeeded; false when it failed or gave no answer in time.
  bool Answer() {
    pollfd answer{answers_, POLLIN, 0};
    char result = 0;
    return poll(&answer, 1, kAnswerMilliseconds) == 1 && read(answers_, &result, 1) == 1 &&
           result == '0';
  }
  // Ends its input and waits for the process; true when it ended well.
  bool End() {
    if (child_ <= 0) return false;
    close(requests_);
    int status = 0;
    const bool ended = waitpid(child_, &status, 0) == child_;
    close(answers_);
    child_ = 0;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  // A removal of a small log takes milliseconds; one that waits this long is stuck.
  static constexpr int kAnswerMilliseconds = 10000;
  pid_t child_ = 0;
  int requests_ = -1, answers_ = -1;
};

class RemovalDuringRunTest : public MainDialogFixture {
 protected:
  void SetUp() override { MainDialogFixture::SetUp(); }
  // The run's own lines: its start line and its fixes, one a second from its start.
  static std::string RunLines(int fixes) {
    std::string lines = "05/03/2009 14.07.09 Start of Log\n";
    for (int i = 0; i < fixes; ++i) {
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "05/03/2009 14.07.%02d", 9 + i);
      lines += std::string(stamp) + " 45.500000 9.250000 " + std::to_string(i) + "\n";
    }
    return lines;
  }
  void PushFixes(int n) {
    for (int i = 0; i < n; ++i) script->PushFix(45.5, 9.25, static_cast<float>(i));
    script->PushNoFix();
  }
  // The log after a run of six fixes over the old tracks, whose tracks `removed` are removed
  // in the third wait of the run: two fix lines are written, four are still to come.
  std::string LogAfterRemovalInRun(const std::string& old, const std::vector<int>& removed) {
    WriteFile(state.logPath, old);
    PushFixes(6);
    clock.OnSleep([this, removed, done = false](std::int64_t now) mutable {
      if (done || now < 2500) return;
      done = true;
      EXPECT_EQ(RemoveTracks(state.logPath, {removed}).result, RemovalResult::Removed);
    });
    WithMainDialog([&](HWND d) {
      ClickButton(d, IDC_LOG);
      Run(d, 7);
    });
    return Log();
  }
};

TEST_F(RemovalDuringRunTest, RemovalBetweenTwoCyclesOfTheWorker) {
  const std::string old = OldTracks(3);
  EXPECT_EQ(LogAfterRemovalInRun(old, {0, 1}), From(old, "03/03/2009") + RunLines(6));
}

// Every track before the running one removed: what is left is the running track alone, which
// the run goes on in.
TEST_F(RemovalDuringRunTest, RemovalOfEveryTrackBeforeTheRunningOne) {
  EXPECT_EQ(LogAfterRemovalInRun(OldTracks(3), {0, 1, 2}), RunLines(6));
}

// The run's own track removed while it logs: the run goes on in a fresh track, which starts
// at its next fix, rather than in the track before it.
TEST_F(RemovalDuringRunTest, RemovalOfTheRunningTrackLeavesTheRunATrackOfItsOwn) {
  const std::string old = OldTracks(3);
  const std::string run = RunLines(6);
  const std::string laterFixes = run.substr(run.find("05/03/2009 14.07.12"));
  EXPECT_EQ(LogAfterRemovalInRun(old, {3}),
            old + "05/03/2009 14.07.12 Start of Log\n" + laterFixes);
}

// The other process removes a track on request; the worker asks for a removal every third
// cycle and goes on appending while it runs, so that appends meet removals under way.
TEST_F(RemovalDuringRunTest, RemovalsFromASecondProcessWhileTheRunAppends) {
  constexpr int kRounds = 8;
  constexpr int kFixes = 3 * kRounds + 4;
  const std::string old = OldTracks(kRounds + 2);
  WriteFile(state.logPath, old);
  PushFixes(kFixes);

  RemovalProcess removal(state.logPath);
  ASSERT_TRUE(removal.Started());
  int requested = 0, answered = 0, removed = 0;
  auto awaitAnswer = [&] {
    if (removal.Answer()) ++removed;
    ++answered;
  };
  clock.OnSleep([&](std::int64_t now) {
    if (now % 1000 != 0 || (now / 1000) % 3 != 0) return;
    if (answered < requested) awaitAnswer();
    if (requested < kRounds && removal.Request()) ++requested;
  });
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    Run(d, kFixes + 1);
  });
  if (answered < requested) awaitAnswer();
  EXPECT_TRUE(removal.End());
  EXPECT_EQ(removed, kRounds);
  char day[32];
  std::snprintf(day, sizeof day, "%02d/03/2009", kRounds + 1);
  EXPECT_EQ(Log(), From(old, day) + RunLines(kFixes));
}

// While the run waits for its first fix it holds the log open, but not its lock: a removal
// from another process goes through at once, and the run's track follows the tracks left.
TEST_F(RemovalDuringRunTest, ARemovalWhileTheRunWaitsForItsFirstFix) {
  const std::string old = OldTracks(2);
  WriteFile(state.logPath, old);
  for (int i = 0; i < 3; ++i) script->PushNoFix();
  PushFixes(2);
  RemovalProcess removal(state.logPath);
  ASSERT_TRUE(removal.Started());
  bool removed = false;
  clock.OnSleep([&, done = false](std::int64_t now) mutable {
    if (done || now < 1000) return;
    done = true;
    removed = removal.Request() && removal.Answer();
  });
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    Run(d, 6);
  });
  EXPECT_TRUE(removed) << "the removal waited for the run's first fix";
  EXPECT_TRUE(removal.End());
  EXPECT_EQ(Log(), From(old, "02/03/2009") + "05/03/2009 14.07.09 Start of Log\n" +
                       "05/03/2009 14.07.12 45.500000 9.250000 0\n" +
                       "05/03/2009 14.07.13 45.500000 9.250000 1\n");
}

// Removals in a loop beside a run, each replacing the log as a removal of old tracks does:
// the writer waits for its turn at the lock however often the file it waited on is replaced,
// and every fix of the run, numbered by its altitude, is logged once, in order.
TEST_F(RemovalDuringRunTest, EveryFixIsLoggedWhileRemovalsReplaceTheLogInALoop) {
  constexpr int kFixes = 40;
  constexpr int kLoops = 4;
  constexpr int kRemovalsPerLoop = 60;  // bounds the test's time should the run be slow
  const std::string old = OldTracks(3);
  WriteFile(state.logPath, old);
  PushFixes(kFixes);
  // A track that the log does not have: nothing goes, and the log is replaced all the same.
  const std::vector<int> noTrack{1000};
  std::atomic<bool> running{true};
  std::atomic<int> removals{0};
  std::vector<std::thread> loops;
  for (int i = 0; i < kLoops; ++i) {
    loops.emplace_back([&] {
      for (int n = 0; n < kRemovalsPerLoop && running.load(); ++n) {
        if (RemoveTracks(state.logPath, {noTrack}).result == RemovalResult::Removed) ++removals;
      }
    });
  }
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    Run(d, kFixes + 1);
    DispatchPostedMessages();  // a fix that was not written would be told now
  });
  running = false;
  for (std::thread& loop : loops) loop.join();
  EXPECT_GT(removals.load(), 0);
  for (const MessageBoxRecord& box : MessageBoxLog()) ADD_FAILURE() << Utf16ToUtf8(box.text);
  std::string run = "05/03/2009 14.07.09 Start of Log\n";
  for (int i = 0; i < kFixes; ++i) {
    const int second = 7 * 60 + 9 + i;
    char line[64];
    std::snprintf(line, sizeof line, "05/03/2009 14.%02d.%02d 45.500000 9.250000 %d\n", second / 60,
                  second % 60, i);
    run += line;
  }
  EXPECT_EQ(Log(), old + run);
}

}  // namespace

// The kill test: the real program logging with the simulated receiver at "1 sec", killed with
// SIGKILL at random moments of its runs, every third time while lodrin-tracks removes the
// log's first track. After every kill the log has whole lines only and lists every track, no
// line that it held before the kill is missing (but for the track a completed removal took
// out), and the next run appends a clean new track.
//
//   kill_test [--seed=N]    the moments come from the seed, which is printed to replay them
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "crash/child_process.h"
#include "crash/log_checks.h"
#include "support/config_dir_per_test.h"
#include "support/temp_dir.h"

namespace {

using std::chrono::milliseconds;

constexpr int kRounds = 12;
// More old tracks than removals, so that no removal takes the track a run is logging.
constexpr int kOldTracks = 6;
// Enough for a removal to take a few tens of milliseconds, a window to kill the run in.
constexpr int kOldFixes = 60000;
constexpr milliseconds kBound{30000};

unsigned seed = 0;  // from the command line or drawn at random

struct Round {
  std::string before;       // the log when the run began
  std::string snapshot;     // its whole lines just before the kill, or before the removal
  bool removalRan = false;  // a removal was still running when the program was killed
  bool removed = false;     // a removal completed: the first track is gone
};

class KillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
    WriteFile(log_, OldTracks(kOldTracks, kOldFixes));
  }
  void TearDown() override {
    if (HasFailure())
      std::fprintf(stderr, "standard error of the programs:\n%s\n", ReadFile(errors_).c_str());
  }

  int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  static void Nap(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }
  std::string Log() const { return ReadFile(log_); }

  // The program with its logging run started.
  std::unique_ptr<ChildProcess> StartRun() {
    auto run = std::make_unique<ChildProcess>(
        std::vector<std::string>{LODRIN_LOGGING_RUN, dir_.path()},
        std::vector<std::string>{"LODRIN_GPS=sim", "QT_QPA_PLATFORM=offscreen",
                                 "XDG_RUNTIME_DIR=" + runtime_, "XDG_CONFIG_HOME=" + config_},
        errors_);
    EXPECT_TRUE(run->WaitForOutput("logging\n", kBound)) << "the run did not start";
    return run;
  }

  static void Kill(ChildProcess& run) {
    EXPECT_FALSE(run.Ended()) << "the program ended before it was killed";
    run.Signal(SIGKILL);
    const int status = run.Wait(kBound);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  }

  std::unique_ptr<ChildProcess> StartRemoval(const std::string& log) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{LODRIN_TRACKS, "remove", "--tracks", "0", "--log", log},
        std::vector<std::string>{}, errors_);
  }

  // How long a removal of the first track takes here, on a copy of the log.
  int RemovalMs() {
    const std::string copy = dir_.File("copy.txt");
    WriteFile(copy, Log());
    const auto start = std::chrono::steady_clock::now();
    const int status = StartRemoval(copy)->Wait(kBound);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return static_cast<int>(
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start).count());
  }

  void KillAtRandom(Round& round) {
    round.before = Log();
    const auto run = StartRun();
    const int at = Between(1000, 9000);
    Nap(at);
    round.snapshot = WholeLinesOf(Log());
    Kill(*run);
    std::printf("killed %.3f s into the run\n", at / 1000.0);
  }

  void KillDuringRemoval(Round& round, int windowMs) {
    round.before = Log();
    const auto run = StartRun();
    const int at = Between(2000, 8000), later = Between(0, windowMs);
    Nap(at);
    round.snapshot = WholeLinesOf(Log());
    const auto removal = StartRemoval(log_);
    Nap(later);
    round.removalRan = !removal->Ended();
    Kill(*run);
    const int status = removal->Wait(kBound);
    round.removed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    EXPECT_TRUE(round.removed) << "the removal failed, status " << status;
    std::printf("killed %.3f s into the run, %d ms into a removal that %s\n", at / 1000.0, later,
                round.removalRan ? "was still running" : "had ended");
  }

  // What every kill must leave; the fixes that the run logged.
  long CheckAfter(const Round& round) {
    const std::string after = Log();
    EXPECT_EQ(ProblemWithLines(after), "");
    std::string listing;
    EXPECT_EQ(RunToEnd({LODRIN_TRACKS, "list", "--log", log_}, errors_, listing), 0);
    EXPECT_EQ(listing, ExpectedListing(after)) << "lodrin-tracks list";
    const std::string kept = round.removed ? WithoutFirstTrack(round.snapshot) : round.snapshot;
    EXPECT_TRUE(after.starts_with(kept)) << "a line that the log held before the kill is gone";
    const std::string base = round.removed ? WithoutFirstTrack(round.before) : round.before;
    if (!after.starts_with(base)) {
      ADD_FAILURE() << "the run changed the lines that were there before it";
      return 0;
    }
    const std::string added = after.substr(base.size());
    EXPECT_EQ(ProblemWithNewTrack(added), "");
    return FixLines(added);
  }

  // A last run after the last kill, ended as Quit ends it once it has logged a fix.
  long FinalRun() {
    Round round;
    round.before = round.snapshot = Log();
    const auto run = StartRun();
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    // Its start line and a fix.
    auto linesAdded = [&] {
      const std::string now = Log();
      if (now.size() <= round.before.size()) return 0L;
      return static_cast<long>(
          std::count(now.begin() + static_cast<long>(round.before.size()), now.end(), '\n'));
    };
    while (linesAdded() < 2) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the last run logged no fix";
        break;
      }
      Nap(50);
    }
    run->Signal(SIGTERM);
    const int status = run->Wait(kBound);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return CheckAfter(round);
  }

  TempDir dir_;
  const std::string log_ = dir_.File("gps_data.txt");
  const std::string runtime_ = dir_.File("runtime");
  const std::string config_ = dir_.File("config");  // the remembered settings, the test's own
  const std::string errors_ = dir_.File("errors.txt");
  std::mt19937 random_{seed};
};

TEST_F(KillTest, KilledRunsLoseNoLine) {
  const int windowMs = std::max(5, RemovalMs() * 3 / 4);
  int duringRemoval = 0;
  long fixes = 0;
  for (int i = 0; i < kRounds && !HasFatalFailure(); ++i) {
    SCOPED_TRACE(testing::Message() << "kill " << i + 1 << " of " << kRounds << ", seed " << seed);
    std::printf("kill %d: ", i + 1);
    Round round;
    if (i % 3 == 2) {
      KillDuringRemoval(round, windowMs);
      duringRemoval += round.removalRan ? 1 : 0;
    } else {
      KillAtRandom(round);
    }
    fixes += CheckAfter(round);
  }
  fixes += FinalRun();
  std::printf("%d kills, %d of them while a removal ran; %ld fixes logged\n", kRounds,
              duringRemoval, fixes);
  EXPECT_GE(duringRemoval, 2) << "too few kills hit a removal";
  EXPECT_GE(fixes, kRounds) << "the runs logged too little";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The runs never meet the user's settings.
  ::testing::UnitTest::GetInstance()->listeners().Append(new ConfigDirPerTest);
  seed = std::random_device{}();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--seed=")) seed = static_cast<unsigned>(std::stoul(arg.substr(7)));
  }
  std::printf("kill test: seed %u (make test-crash SEED=%u replays its moments)\n", seed, seed);
  return RUN_ALL_TESTS();
}

// lodrin-tracks against what can go wrong around the log: removals side by side, what killed
// exports left, huge track numbers, words of any length, endless input, a linked log, a
// selection that the log cannot meet, and where an installed copy logs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/limited_run.h"

namespace {

const std::string kGolden = LODRIN_TEST_DATA "/export/golden/";

// Far above what lodrin-tracks needs for any input (about 30 MiB of address space, threads'
// stacks included), far below what holding a long word whole takes.
constexpr rlim_t kAddressSpace = 48u << 20;
// Ends a program that would run without end; a fair run takes a small part of it.
constexpr rlim_t kCpuSeconds = 20;

// A log of tracks, each a start line and fixes whose altitude tells the log apart.
std::string TracksLog(int tracks, int fixes, int altitude) {
  std::string log;
  for (int t = 0; t < tracks; ++t) {
    log += "05/03/2009 14.07." + std::to_string(10 + t) + " Start of Log\n";
    for (int f = 0; f < fixes; ++f) {
      log += "05/03/2009 14.08.00 45.123456 9.123456 " + std::to_string(altitude) + "\n";
    }
  }
  return log;
}

class SafetyTest : public testing::Test {
 protected:
  void SetUp() override { WriteFile(log(), ReadFile(kGolden + "three_tracks.log")); }
  std::string log() const { return dir.File("gps_data.txt"); }
  LimitedResult Run(const std::vector<std::string>& args,
                    Limits limits = {kAddressSpace, kCpuSeconds}) {
    std::vector<std::string> command{LODRIN_TRACKS};
    command.insert(command.end(), args.begin(), args.end());
    return RunLimited(command, output.path(), limits);
  }
  TempDir dir, output;
};

// Two removals of two logs in one folder, side by side: each log keeps its own lines, and a
// file of another name (once every removal's temporary file) is left alone.
TEST_F(SafetyTest, RemovalsInOneFolderEachKeepTheirOwnFile) {
  WriteFile(dir.File("gps_data2.tmp"), "someone else's\n");
  const std::string a = dir.File("a.txt"), b = dir.File("b.txt");
  for (int round = 0; round < 3; ++round) {
    WriteFile(a, TracksLog(4, 20000, 1));
    WriteFile(b, TracksLog(4, 20000, 2));
    TempDir outA, outB;
    const pid_t first = fork();
    if (first == 0) {
      const LimitedResult r =
          RunLimited({LODRIN_TRACKS, "remove", "--tracks", "0", "--log", a}, outA.path(), {});
      _exit(r.status);
    }
    const LimitedResult second =
        RunLimited({LODRIN_TRACKS, "remove", "--tracks", "0", "--log", b}, outB.path(), {});
    int status = -1;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(second.status, 0) << second.err;
    const std::string keptA = TracksLog(4, 20000, 1), keptB = TracksLog(4, 20000, 2);
    // Not EXPECT_EQ: a diff of two large texts would take gigabytes.
    EXPECT_TRUE(ReadFile(a) == keptA.substr(keptA.find("Start", 40) - 20)) << "round " << round;
    EXPECT_TRUE(ReadFile(b) == keptB.substr(keptB.find("Start", 40) - 20)) << "round " << round;
  }
  EXPECT_EQ(ReadFile(dir.File("gps_data2.tmp")), "someone else's\n");
  EXPECT_EQ(Names(dir.path()),
            (std::set<std::string>{"a.txt", "b.txt", "gps_data.txt", "gps_data2.tmp"}));
}

// A killed export may have left files of its own name pattern beside the destination: the
// next export takes them away, and nothing else (no link of the pattern, nor its target, nor
// a folder, nor another destination's files).
TEST_F(SafetyTest, AnExportRemovesWhatKilledExportsLeft) {
  const std::string victim = dir.File("victim");
  WriteFile(victim, "precious\n");
  WriteFile(dir.File(".out.kml.Ab12Cd"), std::string(10000, 'x'));
  WriteFile(dir.File(".out.kml.000000"), "x");
  ASSERT_EQ(symlink(victim.c_str(), dir.File(".out.kml.LinkLk").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File(".out.kml.Folder").c_str(), 0700), 0);
  WriteFile(dir.File(".out.gpx.Ab12Cd"), "another destination's");
  const LimitedResult r = Run({"export", "--format", "kml", "--log", log(), dir.File("out.kml")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir.File("out.kml")), ReadFile(kGolden + "all_tracks.kml"));
  EXPECT_EQ(ReadFile(victim), "precious\n");
  EXPECT_EQ(Names(dir.path()),
            (std::set<std::string>{"gps_data.txt", "out.kml", "victim", ".out.kml.LinkLk",
                                   ".out.kml.Folder", ".out.gpx.Ab12Cd"}));
}

// Track numbers up to the largest int cost what the log costs, never a loop over them; ranges
// that overlap or touch are one.
TEST_F(SafetyTest, TheLargestTrackNumbersEndAtOnce) {
  const std::string before = ReadFile(log());
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"remove", "--tracks", "2147483647", "--log", log()},
       1,
       "lodrin-tracks: there is no track 2147483647: the log has 3 tracks; the log is "
       "unchanged\n"},
      {{"remove", "--tracks", "1,5-2147483647", "--log", log()},
       1,
       "lodrin-tracks: there is no track 2147483647: the log has 3 tracks; the log is "
       "unchanged\n"},
      {{"export", "--format", "kml", "--tracks", "2147483647", "--log", log(), "-"},
       1,
       "lodrin-tracks: there is no track 2147483647: the log has 3 tracks\n"},
      {{"remove", "--tracks", "2147483648", "--log", log()}, 2, ""},
  };
  for (const auto& c : cases) {
    const LimitedResult r = Run(c.args);
    EXPECT_EQ(r.signal, 0) << c.args[2];
    EXPECT_EQ(r.status, c.status) << c.args[2];
    if (!c.err.empty()) {
      EXPECT_EQ(r.err, c.err) << c.args[2];
    }
    EXPECT_EQ(r.out, "") << c.args[2];
    EXPECT_EQ(ReadFile(log()), before);
  }
  // Every track chosen must be in the log, so a range to the largest int is never met.
  const LimitedResult all =
      Run({"export", "--format", "kml", "--tracks", "0-2147483647", "--log", log(), "-"});
  EXPECT_EQ(all.status, 1);
  EXPECT_EQ(all.out, "");
  const LimitedResult removed = Run({"remove", "--tracks", "1-2,0", "--log", log()});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(ReadFile(log()), "");
}

// A word far longer than memory may hold: list and export see its start, a removal copies it
// byte for byte.
TEST_F(SafetyTest, ALongWordTakesNoMoreMemory) {
  if (!kAddressSpaceLimits) GTEST_SKIP() << "no address-space limit under this sanitizer";
  const std::string word(64u << 20, '9');
  const std::string group = "05/03/2009 14.08.00 " + word + " 9.1 5\n";
  const std::string start = "05/03/2009 14.07.00 Start of Log\n";
  WriteFile(log(), group + start + group + start + group);
  const LimitedResult listed = Run({"list", "--stats", "--log", log()});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out,
            "0 05/03/2009 14.07.00 1 0.000 0:01:00 0\n1 05/03/2009 14.07.00 1 0.000 "
            "0:01:00 0\n");
  const LimitedResult exported =
      Run({"export", "--format", "gpx", "--tracks", "1", "--log", log(), dir.File("out.gpx")});
  EXPECT_EQ(exported.status, 0) << exported.err;
  const std::string document = ReadFile(dir.File("out.gpx"));
  EXPECT_NE(document.find(std::string(4096, '9')), std::string::npos);
  EXPECT_EQ(document.find(std::string(4097, '9')), std::string::npos) << "cut at 4 KiB";
  const LimitedResult removed = Run({"remove", "--tracks", "0", "--log", log()});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_TRUE(ReadFile(log()) == group + start + group) << "copied byte for byte";
}

// Endless input (/dev/zero is one endless word): list and export read on in little memory
// until the processor-time limit stops them; a removal refuses a log that is no file.
TEST_F(SafetyTest, EndlessInputRunsOutOfTimeNotMemory) {
  if (!kAddressSpaceLimits) GTEST_SKIP() << "no address-space limit under this sanitizer";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list", "--log", "/dev/zero"},
        std::vector<std::string>{"export", "--format", "kml", "--log", "/dev/zero", "-"}}) {
    const LimitedResult r = Run(args, {kAddressSpace, 1});
    EXPECT_EQ(r.signal, SIGXCPU) << args[0] << ": " << r.err;
  }
  const LimitedResult removed = Run({"remove", "--tracks", "0", "--log", "/dev/zero"});
  EXPECT_EQ(removed.status, 1);
  EXPECT_NE(removed.err.find("not a regular file"), std::string::npos) << removed.err;
}

// A log reached through a symbolic link: the file it points to is rewritten, beside itself,
// and the link stays.
TEST_F(SafetyTest, ARemovalThroughALinkRewritesItsTarget) {
  TempDir elsewhere;
  const std::string target = elsewhere.File("tracks.txt");
  std::filesystem::rename(log(), target);
  ASSERT_EQ(symlink(target.c_str(), log().c_str()), 0);
  const LimitedResult r = Run({"remove", "--tracks", "0,2", "--log", log()});
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(lstat(log().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Run({"list", "--log", target}).out, "0 05/03/2009 16.30.00 2\n");
  EXPECT_EQ(Names(elsewhere.path()), std::set<std::string>{"tracks.txt"});
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"gps_data.txt"});
}

// A selection that the log cannot meet writes nothing: not to standard output, not to a file.
TEST_F(SafetyTest, ASelectionThatCannotBeMetWritesNothing) {
  WriteFile(log(), "05/03/2009 14.08.00 45.1 9.1 5\n");
  for (const char* tracks : {"all", "0"}) {
    const LimitedResult r =
        Run({"export", "--format", "gpx", "--tracks", tracks, "--log", log(), "-"});
    EXPECT_EQ(r.status, 1) << tracks;
    EXPECT_EQ(r.out, "") << tracks;
    EXPECT_EQ(r.err, "lodrin-tracks: the log has no tracks\n");
    EXPECT_EQ(
        Run({"export", "--format", "gpx", "--tracks", tracks, "--log", log(), dir.File("out.gpx")})
            .status,
        1);
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"gps_data.txt"});
  }
}

// A write past the file-size limit fails like one on a full disk: a message, exit 1, nothing
// left, not a death by SIGXFSZ.
TEST_F(SafetyTest, AFileSizeLimitIsAWriteFailure) {
  WriteFile(log(), TracksLog(3, 5000, 7));
  const std::string before = ReadFile(log());
  const Limits small{kAddressSpaceLimits ? kAddressSpace : RLIM_INFINITY, kCpuSeconds, 100000};
  const LimitedResult exported =
      Run({"export", "--format", "gpx", "--log", log(), dir.File("out.gpx")}, small);
  EXPECT_EQ(exported.signal, 0);
  EXPECT_EQ(exported.status, 1);
  EXPECT_NE(exported.err.find("File too large; nothing was exported"), std::string::npos)
      << exported.err;
  const LimitedResult removed = Run({"remove", "--tracks", "0", "--log", log()}, small);
  EXPECT_EQ(removed.signal, 0);
  EXPECT_EQ(removed.status, 1);
  EXPECT_NE(removed.err.find("File too large"), std::string::npos) << removed.err;
  EXPECT_TRUE(ReadFile(log()) == before);
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"gps_data.txt"});
}

}  // namespace

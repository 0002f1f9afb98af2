#include "tracklog/track_removal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

const std::string kBefore = "01/03/2009 09.00.00 44.000000 8.000000 10\n";
const std::string kTrack0 =
    "05/03/2009 14.07.09 Start of Log\n"
    "05/03/2009 14.07.12 45.123456 9.123456 123\n"
    "05/03/2009 14.07.17 45.123501 9.123610 124\n";
const std::string kTrack1 =
    "05/03/2009 16.30.00 Start of Log\n"
    "05/03/2009 16.31.02 45.200000 9.200000 98\n";
const std::string kTrack2 =
    "06/03/2009 08.00.00 Start of Log\n"
    "06/03/2009 08.00.05 -45.250000 -9.500000 -5\n";
const std::string kLog = kBefore + kTrack0 + kTrack1 + kTrack2;

class RemovalTest : public ::testing::Test {
 protected:
  std::string log() const { return dir.File("gps_data.txt"); }
  std::string temp() const { return dir.File("gps_data2.tmp"); }
  RemovalOutcome Remove(const std::vector<int>& tracks) {
    return RemoveTracks(log().c_str(), temp().c_str(), {tracks});
  }
  TempDir dir;
};

TEST_F(RemovalTest, KeepsEverythingElseByteForByte) {
  const struct {
    std::vector<int> tracks;
    std::string kept;
  } cases[] = {
      {{1}, kBefore + kTrack0 + kTrack2},    {{0, 1, 2}, kBefore},
      {{2}, kBefore + kTrack0 + kTrack1},     // the last track removed: none of its lines stays
      {{0}, kBefore + kTrack1 + kTrack2},     // the last track kept: its last fix exactly once
      {{1, 7}, kBefore + kTrack0 + kTrack2},  // a number beyond the last track matches nothing
  };
  for (const auto& c : cases) {
    WriteFile(log(), kLog);
    EXPECT_EQ(Remove(c.tracks).result, RemovalResult::Removed);
    EXPECT_EQ(ReadFile(log()), c.kept) << testing::PrintToString(c.tracks);
    EXPECT_NE(access(temp().c_str(), F_OK), 0) << "the temporary file is renamed away";
  }
}

TEST_F(RemovalTest, LogWithoutFinalLineFeedAndOtherWhiteSpaceIsRewrittenInLines) {
  WriteFile(log(), "05/03/2009 14.07.09 Start of Log\r\n05/03/2009\t14.07.12 1.0 2.0 3");
  EXPECT_EQ(Remove({5}).result, RemovalResult::Removed);
  EXPECT_EQ(ReadFile(log()), "05/03/2009 14.07.09 Start of Log\n05/03/2009 14.07.12 1.0 2.0 3\n");
}

TEST_F(RemovalTest, WordsWithZeroBytesAreCopiedWhole) {
  using namespace std::string_literals;
  // Cut at its zero byte, the first word of track 1 would vanish and the lines after it would
  // be read five words off: track 1 would be lost.
  const std::string kept = "\0x 14.07.13 Start of Log\n05/03/2009 14.07.14 45.1\0y 9.1 12\n"s;
  WriteFile(log(), kTrack0 + kept);
  ASSERT_EQ(Remove({0}).result, RemovalResult::Removed);
  EXPECT_EQ(ReadFile(log()), kept);
}

// Lines that are copied as they stand among groups that are written word by word.
TEST_F(RemovalTest, WellFormedLinesAndOtherGroupsKeepTheirOrder) {
  WriteFile(log(),
            "05/03/2009 14.07.09 Start of Log\n"
            "05/03/2009  14.07.12 1.0 2.0 3\n"
            "05/03/2009 14.07.13 1.1 2.1 4\n"
            "05/03/2009 14.07.14\n1.2 2.2 5\n"
            "05/03/2009 14.07.15 1.3 2.3 6\r\n"
            "05/03/2009 14.07.16 1.4 2.4 7\n"
            "05/03/2009 16.30.00 Start of Log\n"
            "05/03/2009 16.31.02 45.200000 9.200000 98\n");
  EXPECT_EQ(Remove({1}).result, RemovalResult::Removed);
  EXPECT_EQ(ReadFile(log()),
            "05/03/2009 14.07.09 Start of Log\n"
            "05/03/2009 14.07.12 1.0 2.0 3\n"
            "05/03/2009 14.07.13 1.1 2.1 4\n"
            "05/03/2009 14.07.14 1.2 2.2 5\n"
            "05/03/2009 14.07.15 1.3 2.3 6\n"
            "05/03/2009 14.07.16 1.4 2.4 7\n");
}

TEST_F(RemovalTest, KeepsThePermissionsOfTheLog) {
  WriteFile(log(), kLog);
  ASSERT_EQ(chmod(log().c_str(), 0600), 0);
  ASSERT_EQ(Remove({1}).result, RemovalResult::Removed);
  struct stat st {};
  ASSERT_EQ(stat(log().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RemovalTest, MissingLog) {
  EXPECT_EQ(Remove({0}).result, RemovalResult::LogMissing);
  EXPECT_NE(access(temp().c_str(), F_OK), 0);
}

TEST_F(RemovalTest, TemporaryFileNotCreatableLeavesTheLogAsItWas) {
  WriteFile(log(), kLog);
  ASSERT_EQ(mkdir(temp().c_str(), 0700), 0);
  WriteFile(temp() + "/inside", "x");  // a folder that cannot be removed in its place
  EXPECT_EQ(Remove({1}).result, RemovalResult::TempNotCreated);
  EXPECT_EQ(ReadFile(log()), kLog);
}

TEST_F(RemovalTest, PlantedLinkAtTheTemporaryPathIsNeverWrittenThrough) {
  WriteFile(log(), kLog);
  const std::string victim = dir.File("victim");
  WriteFile(victim, "precious\n");
  ASSERT_EQ(symlink(victim.c_str(), temp().c_str()), 0);
  EXPECT_EQ(Remove({1}).result, RemovalResult::Removed);
  EXPECT_EQ(ReadFile(victim), "precious\n");
  EXPECT_EQ(ReadFile(log()), kBefore + kTrack0 + kTrack2);
  struct stat st {};
  EXPECT_EQ(lstat(log().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the log is a file of its own, not the link";
}

// Writes that stop at a file size (RLIMIT_FSIZE, in a child process so that the limit stays
// there) make the copy fail part-way; this works as root too.
TEST_F(RemovalTest, WriteFailureLeavesTheLogAsItWasAndNoTemporaryFile) {
  std::string big;
  for (int i = 0; i < 200; ++i) big += kTrack0 + kTrack1;
  WriteFile(log(), big);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    const std::vector<int> kSecond{1};
    setrlimit(RLIMIT_FSIZE, &limit);
    const RemovalOutcome outcome = RemoveTracks(log().c_str(), temp().c_str(), {kSecond});
    _exit(outcome.result == RemovalResult::WriteFailed && outcome.error == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(log()), big);
  EXPECT_NE(access(temp().c_str(), F_OK), 0);
}

}  // namespace

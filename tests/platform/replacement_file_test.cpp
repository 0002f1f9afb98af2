#include "platform/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "platform/files.h"
#include "support/file_call_faults.h"
#include "support/racing_cleaner.h"
#include "support/temp_dir.h"

namespace {

// Unnamed where the file system has them, else named: each way it replaces the target whole,
// is private until then, and leaves nothing when it is given up.
class ReplacementFileTest : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) faults.Fail(FileCall::Create, 1, EOPNOTSUPP);  // the unnamed file
    WriteFile(target, "old");
  }
  FileCallFaults faults;
  TempDir dir;
  const std::string target = dir.File("out.gpx");
};

TEST_P(ReplacementFileTest, ReplacesTheTargetWhole) {
  ReplacementFile file(target.c_str());
  ASSERT_TRUE(file.IsOpen());
  struct stat st {};
  ASSERT_EQ(fstat(file.fd(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(Names(dir.path()).size(), GetParam() ? 2u : 1u);
  ASSERT_TRUE(WriteAll(file.fd(), "new", 3));
  ASSERT_TRUE(file.Replace());
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"out.gpx"});
}

TEST_P(ReplacementFileTest, GivenUpItLeavesNothing) {
  {
    ReplacementFile file(target.c_str());
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(WriteAll(file.fd(), "new", 3));
  }
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"out.gpx"});
}

TEST_P(ReplacementFileTest, AFailedRenameLeavesNothing) {
  ReplacementFile file(target.c_str());
  ASSERT_TRUE(file.IsOpen());
  faults.Fail(FileCall::Rename, 1, EIO);
  EXPECT_FALSE(file.Replace());
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(ReadFile(target), "old");
}

// The cleaner takes what a killed operation left, but never a file that a live one holds.
TEST_P(ReplacementFileTest, StaleFilesGoLiveOnesStay) {
  WriteFile(dir.File(".out.gpx.Stale1"), "left by a kill");
  ReplacementFile live(target.c_str());
  ASSERT_TRUE(live.IsOpen());
  RemoveStaleReplacements(target.c_str());
  EXPECT_FALSE(std::filesystem::exists(dir.File(".out.gpx.Stale1")));
  ASSERT_TRUE(WriteAll(live.fd(), "new", 3));
  ASSERT_TRUE(live.Replace()) << "the live file was left alone";
  EXPECT_EQ(ReadFile(target), "new");
}

INSTANTIATE_TEST_SUITE_P(UnnamedAndNamed, ReplacementFileTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                           return param.param ? "Named" : "Unnamed";
                         });

// Only regular files of the temporaries' names are an operation's temporaries: a pipe, a
// folder or a link that bears such a name is the user's own, and so is a file of a name close
// to theirs; both stay.
TEST(StaleReplacementsTest, OnlyRegularFilesOfTheirNamesAreTaken) {
  TempDir dir;
  const std::string target = dir.File("out.gpx");
  WriteFile(target, "old");
  const std::string pipe = dir.File(".out.gpx.Fifo01"), folder = dir.File(".out.gpx.Fold01"),
                    link = dir.File(".out.gpx.Link01");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::set<std::string> others{".out.gpx-Copy01", ".out.gpx.Copy-1", ".out.gpx.Copy012",
                                     ".out.gpxCopy01",  "out.gpx.Copy01",  ".out.gpX.Copy01"};
  for (const std::string& name : others) WriteFile(dir.File(name), "mine");
  WriteFile(dir.File(".out.gpx.Stale1"), "left by a kill");
  RemoveStaleReplacements(target.c_str());
  std::set<std::string> kept{"out.gpx", ".out.gpx.Fifo01", ".out.gpx.Fold01", ".out.gpx.Link01"};
  kept.insert(others.begin(), others.end());
  EXPECT_EQ(Names(dir.path()), kept);
  EXPECT_EQ(ReadFile(target), "old");
}

// A named file is visible to cleaners before its creator can lock it: a cleaner that comes
// in between, whole or still holding the file, takes that name, and the creator another.
TEST(ReplacementFileRaceTest, ACleanerBetweenCreationAndLockTakesNoLiveFile) {
  for (const auto moment : {RacingCleaner::Moment::Whole, RacingCleaner::Moment::Holding}) {
    SCOPED_TRACE(moment == RacingCleaner::Moment::Whole ? "a cleaner run whole"
                                                        : "a cleaner holding the file");
    TempDir dir;
    const std::string target = dir.File("out.gpx");
    WriteFile(target, "old");
    RacingCleaner cleaner(target, moment);
    ReplacementFile file(target.c_str());
    ASSERT_TRUE(file.IsOpen());
    ASSERT_FALSE(cleaner.Raced().empty());
    EXPECT_NE(file.Description(), cleaner.Raced());
    cleaner.Finish();
    ASSERT_TRUE(WriteAll(file.fd(), "new", 3));
    ASSERT_TRUE(file.Replace()) << std::strerror(errno);
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"out.gpx"});
  }
}

TEST(ReplacementFileFolderTest, AFolderThatCannotTakeFilesGivesNoFile) {
  const ReplacementFile file("/proc/out.gpx");
  EXPECT_FALSE(file.IsOpen());
}

}  // namespace

#include "tracklog/track_removal.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/file_call_faults.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "tracklog/log_groups.h"

namespace {

class RemovalTest : public ::testing::Test {
 protected:
  std::string log() const { return dir.File("gps_data.txt"); }
  RemovalOutcome Remove(const std::vector<int>& tracks) {
    return RemoveTracks(log().c_str(), {tracks});
  }
  // Nothing but the log is left in its folder.
  bool OnlyTheLog() const { return Names(dir.path()) == std::set<std::string>{"gps_data.txt"}; }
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
    EXPECT_TRUE(OnlyTheLog()) << "the temporary file is renamed away";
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

// Root's removal of a user's tracks leaves the log the user's, who goes on logging to it; a
// removal that cannot keep the owner (a user's, of a log that another owns) changes nothing.
TEST_F(RemovalTest, KeepsTheOwnerOfTheLogOrRefuses) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a log of another user's";
  WriteFile(log(), kLog);
  ASSERT_EQ(chmod(log().c_str(), 0600), 0);
  ASSERT_TRUE(GiveToUnprivileged(dir.path()));
  struct stat before {};
  ASSERT_EQ(stat(log().c_str(), &before), 0);
  ASSERT_NE(before.st_uid, 0u);
  ASSERT_EQ(Remove({1}).result, RemovalResult::Removed);
  struct stat after {};
  ASSERT_EQ(stat(log().c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
  const std::string path = log();
  EXPECT_TRUE(AsUnprivileged([&] {
    LogGroupReader reader(path.c_str());
    return reader.IsOpen() && access(path.c_str(), W_OK) == 0;
  }));

  // Now root's log in the user's folder, which the user may read and write.
  const std::string kept = ReadFile(log());
  ASSERT_EQ(chown(log().c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(log().c_str(), 0666), 0);
  EXPECT_TRUE(AsUnprivileged([&] {
    const std::vector<int> first{0};
    const RemovalOutcome outcome = RemoveTracks(path.c_str(), {first});
    return outcome.result == RemovalResult::OwnerNotKept && outcome.error == EPERM &&
           DescribeRemovalFailure(outcome) ==
               "The track log's owner and group cannot be kept for the new log (Operation not "
               "permitted).";
  }));
  EXPECT_EQ(ReadFile(log()), kept);
  ASSERT_EQ(stat(log().c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_TRUE(OnlyTheLog());
}

TEST_F(RemovalTest, MissingLog) {
  EXPECT_EQ(Remove({0}).result, RemovalResult::LogMissing);
  EXPECT_TRUE(Names(dir.path()).empty());
}

TEST_F(RemovalTest, TemporaryFileNotCreatableLeavesTheLogAsItWas) {
  WriteFile(log(), kLog);
  FileCallFaults faults;
  faults.Fail(FileCall::Create, 1, EACCES);
  EXPECT_EQ(Remove({1}).result, RemovalResult::TempNotCreated);
  EXPECT_EQ(ReadFile(log()), kLog);
  EXPECT_TRUE(OnlyTheLog());
}

// Where the file system has no unnamed files, the removal's file is named for it alone; a
// kill leaves such files behind, which the next removal takes away, and nothing else: not a
// link of the pattern, nor its target, nor a folder, nor a name outside the pattern.
TEST_F(RemovalTest, NamedTemporariesOfKilledRemovalsAreRemovedSafely) {
  WriteFile(log(), kLog);
  const std::string victim = dir.File("victim");
  WriteFile(victim, "precious\n");
  WriteFile(dir.File(".gps_data.txt.AbC123"), "stale");
  WriteFile(dir.File(".gps_data.txt.zzzzzz"), "stale");
  ASSERT_EQ(symlink(victim.c_str(), dir.File(".gps_data.txt.Link00").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File(".gps_data.txt.Fold00").c_str(), 0700), 0);
  WriteFile(dir.File(".gps_data.txt.toolong1"), "mine");
  WriteFile(dir.File(".other.txt.AbC123"), "mine");
  FileCallFaults faults;
  faults.Fail(FileCall::Create, 1, EOPNOTSUPP);  // the unnamed file
  EXPECT_EQ(Remove({1}).result, RemovalResult::Removed);
  EXPECT_EQ(ReadFile(log()), kBefore + kTrack0 + kTrack2);
  EXPECT_EQ(ReadFile(victim), "precious\n");
  EXPECT_EQ(Names(dir.path()),
            (std::set<std::string>{"gps_data.txt", "victim", ".gps_data.txt.Link00",
                                   ".gps_data.txt.Fold00", ".gps_data.txt.toolong1",
                                   ".other.txt.AbC123"}));
  struct stat st {};
  ASSERT_EQ(lstat(log().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

// Each failure's message names the temporary file once, as what it was: none created, the
// unnamed one, or the named one (its fresh suffix shown here as XXXXXX).
TEST_F(RemovalTest, TheFailureMessagesNameTheTemporaryFileAsItWas) {
  const std::string folder = dir.path();
  const struct {
    const char* name;
    FileCall call;
    int error;
    bool named;  // the file system has no unnamed files
    std::string text;
  } cases[] = {
      {"no unnamed file can be created", FileCall::Create, EACCES, false,
       "A temporary file in " + folder + " cannot be created (Permission denied)."},
      {"nor a named one", FileCall::Create, EOPNOTSUPP, true,
       "A temporary file in " + folder + " cannot be created (Operation not supported)."},
      {"the unnamed file cannot be written", FileCall::Write, ENOSPC, false,
       "The unnamed temporary file in " + folder +
           " cannot be written (No space left on device)."},
      {"the named file cannot be written", FileCall::Write, ENOSPC, true,
       "The temporary file " + folder +
           "/.gps_data.txt.XXXXXX cannot be written (No space left on device)."},
      {"the unnamed file gets no name", FileCall::Link, EMLINK, false,
       "The unnamed temporary file in " + folder + " cannot replace the track log (Too many links)."},
      {"the rename fails", FileCall::Rename, EXDEV, false,
       "The temporary file " + folder +
           "/.gps_data.txt.XXXXXX cannot replace the track log (Invalid cross-device link)."},
  };
  for (const auto& c : cases) {
    WriteFile(log(), kLog);
    FileCallFaults faults;
    if (c.named && c.call != FileCall::Create) {
      // Only the unnamed file is refused; the removal then writes the named one.
      faults.Fail(FileCall::Create, 1, EOPNOTSUPP);
      faults.Fail(c.call, 1, c.error);
    } else {
      faults.Fail(c.call, 1, c.error, c.named);
    }
    std::string text = DescribeRemovalFailure(Remove({1}));
    const std::size_t suffix = text.find("/.gps_data.txt.");
    if (suffix != std::string::npos && suffix + 21 <= text.size()) {
      text.replace(suffix + 15, 6, "XXXXXX");
    }
    EXPECT_EQ(text, c.text) << c.name;
    EXPECT_EQ(ReadFile(log()), kLog) << c.name;
    EXPECT_TRUE(OnlyTheLog()) << c.name;
  }
}

// The copy goes out in full, is synced, then renamed over the log, then the folder synced.
TEST_F(RemovalTest, WritesSyncsRenamesThenSyncsTheFolder) {
  WriteFile(log(), kLog);
  FileCallFaults faults;
  ASSERT_EQ(Remove({1}).result, RemovalResult::Removed);
  std::vector<FileCall> calls = faults.Calls();
  std::erase(calls, FileCall::SyncData);  // the early write-back's, on the way
  std::erase(calls, FileCall::Link);      // the unnamed file's name, where it has one
  EXPECT_EQ(calls, (std::vector<FileCall>{FileCall::Create, FileCall::Write, FileCall::SyncFile,
                                          FileCall::Rename, FileCall::SyncFolder}));
}

// Any step that fails leaves the log as it was and nothing beside it.
TEST_F(RemovalTest, EachFailedStepLeavesTheLogAsItWas) {
  const struct {
    FileCall call;
    RemovalResult result;
  } cases[] = {
      {FileCall::Create, RemovalResult::TempNotCreated},
      {FileCall::Write, RemovalResult::WriteFailed},
      {FileCall::SyncFile, RemovalResult::WriteFailed},
      {FileCall::Link, RemovalResult::ReplaceFailed},
      {FileCall::Rename, RemovalResult::ReplaceFailed},
  };
  for (const auto& c : cases) {
    WriteFile(log(), kLog);
    FileCallFaults faults;
    faults.Fail(c.call, 1, EIO);
    EXPECT_EQ(Remove({1}).result, c.result) << static_cast<int>(c.call);
    EXPECT_EQ(ReadFile(log()), kLog);
    EXPECT_TRUE(OnlyTheLog());
  }
}

// The same with named temporaries, where the failures leave a named file to remove.
TEST_F(RemovalTest, EachFailedStepLeavesNoNamedTemporary) {
  for (const FileCall call : {FileCall::Write, FileCall::SyncFile, FileCall::Rename}) {
    WriteFile(log(), kLog);
    FileCallFaults faults;
    faults.Fail(FileCall::Create, 1, EOPNOTSUPP);
    faults.Fail(call, 1, EIO);
    EXPECT_NE(Remove({1}).result, RemovalResult::Removed);
    EXPECT_EQ(ReadFile(log()), kLog);
    EXPECT_TRUE(OnlyTheLog()) << static_cast<int>(call);
  }
}

// A log reached through a symbolic link: the file that the link points to is rewritten, in
// its own folder, and the link stays a link.
TEST_F(RemovalTest, ALinkedLogIsRewrittenWhereItPoints) {
  TempDir elsewhere;
  const std::string target = elsewhere.File("real.txt");
  WriteFile(target, kLog);
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(symlink(target.c_str(), log().c_str()), 0);
  ASSERT_EQ(Remove({1}).result, RemovalResult::Removed);
  struct stat st {};
  ASSERT_EQ(lstat(log().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
  EXPECT_EQ(ReadFile(target), kBefore + kTrack0 + kTrack2);
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(elsewhere.path()), std::set<std::string>{"real.txt"});
}

// Words too long to be held are copied through in pieces, byte for byte.
TEST_F(RemovalTest, LongWordsAreCopiedByteForByte) {
  std::string word(3 * kMaxWordBytes + 17, 'x');
  word[kMaxWordBytes] = '\0';
  word[2 * kMaxWordBytes + 1] = '\xff';
  const std::string odd = "a " + word + " c\td " + std::string(kMaxWordBytes + 1, '7') + "\n";
  WriteFile(log(), odd + kTrack0 + kTrack1 + odd);
  ASSERT_EQ(Remove({0}).result, RemovalResult::Removed);
  EXPECT_EQ(ReadFile(log()), "a " + word + " c d " + std::string(kMaxWordBytes + 1, '7') + "\n" +
                                 kTrack1 + "a " + word + " c d " +
                                 std::string(kMaxWordBytes + 1, '7') + "\n");
}

// Ranges are walked as ranges: one that ends at the largest int costs what the log costs.
TEST_F(RemovalTest, RangesOfTracks) {
  const struct {
    std::vector<TrackRange> ranges;
    RemovalResult result;
    std::string kept;
  } cases[] = {
      {{{0, 0}, {2, 2}}, RemovalResult::Removed, kBefore + kTrack1},
      {{{1, 2}}, RemovalResult::Removed, kBefore + kTrack0},
      {{{0, 2}}, RemovalResult::Removed, kBefore},
      {{{1, 2147483647}}, RemovalResult::NoSuchTrack, kLog},
      {{{2147483647, 2147483647}}, RemovalResult::NoSuchTrack, kLog},
  };
  for (const auto& c : cases) {
    WriteFile(log(), kLog);
    const TrackSelection selection{{}, false, true, c.ranges};
    EXPECT_EQ(RemoveTracks(log().c_str(), selection).result, c.result) << c.ranges.size();
    EXPECT_EQ(ReadFile(log()), c.kept);
  }
  // Without mustExist a range beyond the log simply ends with it.
  WriteFile(log(), kLog);
  const std::vector<TrackRange> beyond{{1, 2147483647}};
  EXPECT_EQ(RemoveTracks(log().c_str(), TrackSelection{{}, false, false, beyond}).result,
            RemovalResult::Removed);
  EXPECT_EQ(ReadFile(log()), kBefore + kTrack0);
}

TEST_F(RemovalTest, ALogThatIsNoFileIsNotReplaced) {
  EXPECT_EQ(RemoveTracks("/dev/null", {std::vector<int>{0}}).result, RemovalResult::NotAFile);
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
    const RemovalOutcome outcome = RemoveTracks(log().c_str(), {kSecond});
    _exit(outcome.result == RemovalResult::WriteFailed && outcome.error == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(log()), big);
  EXPECT_TRUE(OnlyTheLog());
}

}  // namespace

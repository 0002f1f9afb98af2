// The run's appends as the file calls see them: each line written whole and synced before
// the call returns, a short write resumed, and a line that cannot be made whole and durable
// cut back.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/file_call_faults.h"
#include "support/temp_dir.h"
#include "tracklog/log_lines.h"
#include "tracklog/log_writer.h"

namespace {

const std::string kOld = "05/03/2009 14.07.09 Start of Log\n05/03/2009 14.07.12 1.0 2.0 3\n";
const std::string kFix = "23/12/2026 10.37.57 45.464315 9.190000 122\n";

class LogAppendsTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(path(), kOld);
    ASSERT_TRUE(OpenTrackLog(log, path().c_str()));
  }
  std::string path() const { return dir.File("gps_data.txt"); }
  int Append() { return WriteFixLine(log, "23/12/2026 10.37.57", 45.464315, 9.19, 122.4f); }
  TempDir dir;
  TrackLogFile log;
};

TEST_F(LogAppendsTest, ALineIsWrittenThenSyncedBeforeTheCallReturns) {
  FileCallFaults faults;
  ASSERT_EQ(Append(), 1);
  EXPECT_EQ(faults.Calls(), (std::vector<FileCall>{FileCall::Write, FileCall::SyncData}));
  EXPECT_EQ(ReadFile(path()), kOld + kFix);
}

TEST_F(LogAppendsTest, AShortWriteIsResumed) {
  FileCallFaults faults;
  faults.Shorten(1, 10);
  faults.Shorten(2, 1);
  ASSERT_EQ(Append(), 1);
  EXPECT_EQ(faults.Calls(), (std::vector<FileCall>{FileCall::Write, FileCall::Write,
                                                   FileCall::Write, FileCall::SyncData}));
  EXPECT_EQ(ReadFile(path()), kOld + kFix);
}

// A line that cannot be written whole, or not made durable, is cut back: the log holds only
// whole lines, and the next line is appended to them.
TEST_F(LogAppendsTest, ALineThatFailsIsCutBack) {
  const struct {
    const char* name;
    FileCall call;
    int nth;
    bool shortFirst;
  } cases[] = {
      {"the write fails", FileCall::Write, 1, false},
      {"a short write, then the rest fails", FileCall::Write, 2, true},
      {"the sync fails", FileCall::SyncData, 1, false},
  };
  for (const auto& c : cases) {
    WriteFile(path(), kOld);
    {
      FileCallFaults faults;
      if (c.shortFirst) faults.Shorten(1, 12);
      faults.Fail(c.call, c.nth, ENOSPC);
      EXPECT_EQ(Append(), 0) << c.name;
      EXPECT_EQ(errno, ENOSPC) << c.name;
      EXPECT_EQ(ReadFile(path()), kOld) << c.name;
    }
    ASSERT_EQ(Append(), 1) << c.name;
    EXPECT_EQ(ReadFile(path()), kOld + kFix) << c.name;
  }
}

TEST_F(LogAppendsTest, ALogThatCannotBeCreatedIsNotOpened) {
  FileCallFaults faults;
  faults.Fail(FileCall::Create, 1, EACCES);
  TrackLogFile other;
  EXPECT_FALSE(OpenTrackLog(other, dir.File("new.txt").c_str()));
  EXPECT_EQ(errno, EACCES);
}

}  // namespace

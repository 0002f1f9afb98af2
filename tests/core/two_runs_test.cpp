// Two runs on one log (two sessions of one user, whose single-instance sockets never meet):
// the second is told that another run holds the log and logs nothing, so that the fixes of
// the two do not alternate in the log, each taken for a track of its own.
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/dialog/headless.h"
#include "support/file_call_faults.h"
#include "support/main_dialog_fixture.h"
#include "tracklog/log_lines.h"
#include "tracklog/log_writer.h"
#include "tracklog/track_removal.h"

namespace {

using TwoRunsTest = MainDialogFixture;

// The tick is remembered from the last run.
void TickLog(HWND d) {
  if (SendDlgItemMessageW(d, IDC_LOG, BM_GETCHECK, 0, 0) != BST_CHECKED) ClickButton(d, IDC_LOG);
}

const std::string kOld = "05/03/2009 10.00.00 Start of Log\n05/03/2009 10.00.01 1.0 2.0 3\n";

std::u16string Warnings() {
  std::u16string told;
  for (const MessageBoxRecord& box : MessageBoxLog()) {
    if (box.caption == u"Warning") told += box.text + u"\n";
  }
  return told;
}

TEST_F(TwoRunsTest, ASecondRunOnTheLogIsToldWhyAndLogsNothing) {
  WriteFile(state.logPath, kOld);
  const std::string lockFile = std::string(state.logPath) + ".lock";
  // The other session's run, logging into the same log.
  TrackLogFile other;
  ASSERT_TRUE(OpenTrackLog(other, state.logPath));
  ASSERT_TRUE(WriteStartLine(other, "05/03/2009 14.00.00"));
  for (int i = 0; i < 3; ++i) script->PushFix(45.5, 9.25, static_cast<float>(i));
  script->PushNoFix();
  WithMainDialog([&](HWND d) {
    TickLog(d);
    Run(d, 4);
  });
  EXPECT_EQ(Warnings(),
            u"The track log is in use by another run of Lodrin: this run does not log.\n");
  EXPECT_EQ(Log(), kOld + "05/03/2009 14.00.00 Start of Log\n");
  // The other run goes on logging; once it ends, the log is free for the next run, and no
  // lock file is left behind.
  ASSERT_TRUE(WriteFixLine(other, "05/03/2009 14.00.01", 45.0, 9.0, 1.0f));
  CloseTrackLog(other);
  EXPECT_EQ(access(lockFile.c_str(), F_OK), -1);
  ResetHeadless();
  for (int i = 0; i < 2; ++i) script->PushFix(45.5, 9.25, static_cast<float>(i));
  script->PushNoFix();
  WithMainDialog([&](HWND d) {
    TickLog(d);
    Run(d, 3);
  });
  EXPECT_EQ(Warnings(), u"");
  const std::string log = Log();
  EXPECT_EQ(log.substr(0, log.find("Start of Log\n", kOld.size()) + 13),
            kOld + "05/03/2009 14.00.00 Start of Log\n");
  EXPECT_NE(log.find(" 45.500000 9.250000 1\n"), std::string::npos) << log;
  EXPECT_EQ(access(lockFile.c_str(), F_OK), -1);
}

// A run holds the log from its open to its close, removals meanwhile included: a removal
// replaces the log, never the lock file.
TEST_F(TwoRunsTest, TheHoldOutlivesARemovalAndEndsWithTheRun) {
  WriteFile(state.logPath, kOld);
  TrackLogFile first, second;
  ASSERT_TRUE(OpenTrackLog(first, state.logPath));
  EXPECT_FALSE(OpenTrackLog(second, state.logPath));
  EXPECT_TRUE(second.inUse);
  const std::vector<int> track0{0};
  ASSERT_EQ(RemoveTracks(state.logPath, {track0}).result, RemovalResult::Removed);
  EXPECT_FALSE(OpenTrackLog(second, state.logPath));
  EXPECT_TRUE(second.inUse);
  CloseTrackLog(first);
  EXPECT_TRUE(OpenTrackLog(second, state.logPath));
  EXPECT_FALSE(second.inUse);
}

// The other reasons for a run not to log are told as they are.
TEST_F(TwoRunsTest, ALogThatMayNotBeWrittenIsToldAsSuch) {
  const struct {
    int error;
    const char16_t* text;
  } cases[] = {
      {EACCES,
       u"The track log cannot be opened for appending: permission denied. Tracking goes on "
       u"without it.\n"},
      {EROFS, u"The track log cannot be opened for appending. Tracking goes on without it.\n"},
  };
  for (const auto& c : cases) {
    ResetHeadless();
    script->PushFix(45.5, 9.25, 1);
    script->PushNoFix();
    FileCallFaults faults;
    faults.Fail(FileCall::Create, 1, c.error);
    WithMainDialog([&](HWND d) {
      TickLog(d);
      Run(d, 2);
    });
    EXPECT_EQ(Warnings(), c.text) << c.error;
    EXPECT_EQ(access(state.logPath, F_OK), -1) << c.error;
  }
}

}  // namespace

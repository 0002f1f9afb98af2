// A fix that cannot be written (here: writes stop at a file size, as on a full disk) leaves
// only whole lines in the log, is told once per run, and logging resumes once writes succeed.
#include <sys/resource.h>

#include <csignal>
#include <string>

#include "support/main_dialog_fixture.h"

namespace {

using LogFailureTest = MainDialogFixture;

// Writes beyond the limit fail with EFBIG instead of raising SIGXFSZ. Each test runs in a
// process of its own, so the limit touches nothing else; the soft limit can be raised again.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
  }
  ~FileSizeLimit() { Lift(); }
  void Set(rlim_t bytes) {
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  void Lift() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(LogFailureTest, WholeLinesOnlyToldOnceAndLoggingResumes) {
  const std::string old = "05/03/2009 10.00.00 Start of Log\n05/03/2009 10.00.01 1.0 2.0 3\n";
  WriteFile(state.logPath, old);
  const std::string start = "05/03/2009 14.07.09 Start of Log\n";
  const std::string fix = "05/03/2009 14.07.09 45.500000 9.250000 100\n";
  for (int i = 0; i < 6; ++i) script->PushFix(45.5, 9.25, 100);
  script->PushNoFix();
  FileSizeLimit limit;
  // Room for the start line, one fix and half of the next.
  limit.Set(old.size() + start.size() + fix.size() + fix.size() / 2);
  int lifted = 0;
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    script->OnPoll([&](int poll) {
      if (poll == 4) {
        limit.Lift();
        ++lifted;
      }
    });
    // Fixes 2 to 4 fail; 5 and 6 are written again.
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(script->WaitForPolls(7));
    ClickButton(d, IDC_STOP);
    EXPECT_TRUE(MessageBoxLog().empty()) << "the worker never waits for the box";
    DispatchPostedMessages();
  });
  EXPECT_EQ(lifted, 1);
  // Only whole lines: the first fix, then the two written after the limit went.
  EXPECT_EQ(Log(), old + start + fix + "05/03/2009 14.07.13 45.500000 9.250000 100\n" +
                       "05/03/2009 14.07.14 45.500000 9.250000 100\n");
  int warnings = 0;
  for (const MessageBoxRecord& box : MessageBoxLog()) {
    if (box.caption == u"Warning") {
      ++warnings;
      EXPECT_NE(box.text.find(u"File too large"), std::u16string::npos);
      EXPECT_NE(box.text.find(u"logging resumes"), std::u16string::npos);
    }
  }
  EXPECT_EQ(warnings, 1);
}

}  // namespace

// A run's fix lines belong to its own track: while the run's start line has not been written,
// no fix line is, so that no fix is counted to the track before it.
#include <cerrno>
#include <string>
#include <vector>

#include "support/file_call_faults.h"
#include "support/main_dialog_fixture.h"

namespace {

using StartLineFailureTest = MainDialogFixture;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST_F(StartLineFailureTest, NoFixLineIsWrittenBeforeItsStartLine) {
  for (int i = 0; i < 3; ++i) script->PushFix(45.5, 9.25, 100);
  script->PushNoFix();
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);  // which keeps the tick in the settings: the fault comes after
    FileCallFaults faults;
    faults.Fail(FileCall::Write, 1, ENOSPC);  // the run's start line, at the first fix
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(script->WaitForPolls(4));
    ClickButton(d, IDC_STOP);
    DispatchPostedMessages();
  });
  const std::vector<std::string> lines = Lines(Log());
  ASSERT_EQ(lines.size(), 3u) << Log();
  EXPECT_NE(lines[0].find(" Start of Log"), std::string::npos) << Log();
  for (int i = 1; i < 3; ++i)
    EXPECT_NE(lines[i].find(" 45.500000 9.250000 100"), std::string::npos);
}

}  // namespace

// Start with Log mends the log's end before the run appends, and reads for that only the end:
// a log of 3 GB costs Start what a small one does (it read the whole log, 2.9 s for 3.2 GB).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/unique_fd.h"
#include "support/file_call_faults.h"
#include "support/main_dialog_fixture.h"

namespace {

using StartLogEndTest = MainDialogFixture;

// A hole of this size (no disk blocks, read as zero bytes: one long word) before the lines.
constexpr off_t kHole = off_t{3} << 30;
// Far more than the repair needs for a last line, far less than the log.
constexpr std::uint64_t kMostBytesRead = 64 * 1024;

std::string ReadTail(const std::string& path, std::size_t bytes) {
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  const off_t size = lseek(fd.get(), 0, SEEK_END);
  std::string tail(bytes, '\0');
  const ssize_t n = pread(fd.get(), tail.data(), bytes, size - static_cast<off_t>(bytes));
  tail.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return tail;
}

TEST_F(StartLogEndTest, StartWithLogReadsOnlyTheLogsEnd) {
  const std::string lines =
      "\n05/03/2009 10.00.00 Start of Log\n05/03/2009 10.00.01 45.100000 9.200000 120\n";
  const struct {
    const char* what;
    std::string end;     // after the hole
    std::string mended;  // the end as the run finds it
  } cases[] = {
      {"a whole last line", lines, lines},
      {"a torn last line", lines + "05/03/2009 10.00", lines},
      {"a last line without its line end", lines + "05/03/2009 10.00.02 45.1 9.2 121",
       lines + "05/03/2009 10.00.02 45.1 9.2 121\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      const UniqueFd fd(open(state.logPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
      ASSERT_TRUE(fd);
      ASSERT_EQ(ftruncate(fd.get(), kHole), 0);
      ASSERT_EQ(pwrite(fd.get(), c.end.data(), c.end.size(), kHole),
                static_cast<ssize_t>(c.end.size()));
    }
    FileCallFaults faults;
    WithMainDialog([&](HWND d) {
      // Ticked, whatever the run before left remembered.
      if (SendDlgItemMessageW(d, IDC_LOG, BM_GETCHECK, 0, 0) != BST_CHECKED)
        ClickButton(d, IDC_LOG);
      ASSERT_TRUE(ClickButton(d, IDC_START));
      EXPECT_TRUE(state.logFile) << "the log is open for the run";
      EXPECT_LE(faults.BytesRead(), kMostBytesRead);
      ClickButton(d, IDC_STOP);
    });
    EXPECT_EQ(ReadTail(state.logPath, c.mended.size() + 1), std::string(1, '\0') + c.mended);
  }
}

}  // namespace

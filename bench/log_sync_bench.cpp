// What a logging run writes to the storage per fix: the real main dialog, headless, and the
// real worker on virtual time (an hour of polls in moments), with a receiver that has a fix at
// every poll, logging into LOG (on the disk to measure, not a tmpfs). The storage's bytes are
// the kernel's count for this process (/proc/self/io write_bytes: the pages that its writes
// dirtied, counted when dirtied, so a page synced and written to again counts again); the
// syncs and the bytes written are counted at the program's file calls.
// Usage: log-sync-bench LOG SECONDS-PER-FIX [FIXES]    (FIXES: an hour's by default)
// Prints one line: "interval S fixes N device-bytes-per-fix B syncs N written-bytes-per-fix W"
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/process_state.h"
#include "core/tracking_worker.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/user_actions.h"
#include "platform/file_calls.h"
#include "platform/gps/receiver.h"
#include "platform/gps/scripted_receiver.h"
#include "platform/kernel.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "ui/main_dialog.h"
#include "ui/run_dialog.h"

namespace {

// The bytes that this process has had sent to the storage so far; -1 without the kernel's
// count.
std::int64_t StorageBytes() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::int64_t value = 0;
  while (io >> key >> value) {
    if (key == "write_bytes:") return value;
  }
  return -1;
}

// The program's syncs of data and its bytes written, at the file calls: the table's entries
// are plain functions, so the counts are the bench's own globals.
std::atomic<std::int64_t> syncs{0}, written{0};

const FileCalls kCountingCalls = [] {
  FileCalls calls = kSystemFileCalls;
  calls.write = [](int fd, const void* data, std::size_t size) {
    const ssize_t n = kSystemFileCalls.write(fd, data, size);
    if (n > 0) written += n;
    return n;
  };
  calls.fdatasync = [](int fd) {
    ++syncs;
    return kSystemFileCalls.fdatasync(fd);
  };
  return calls;
}();

// The interval list's row of that many seconds, -1 when it has none.
int RowOfInterval(int seconds) {
  const auto row = std::find_if(std::begin(IntervalTable), std::end(IntervalTable),
                                [seconds](const IntervalRow& r) { return r.seconds == seconds; });
  return row == std::end(IntervalTable) ? -1 : static_cast<int>(row - std::begin(IntervalTable));
}

// The fix lines of the log: every line but the run's start line.
long FixLines(const std::string& path) {
  std::ifstream in(path);
  const long lines = std::count(std::istreambuf_iterator<char>(in), {}, '\n');
  return lines > 0 ? lines - 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: log-sync-bench LOG SECONDS-PER-FIX [FIXES]\n");
    return 2;
  }
  const std::string log = argv[1];
  const int seconds = std::atoi(argv[2]);
  const int fixes = argc > 3 ? std::atoi(argv[3]) : 3600 / (seconds > 0 ? seconds : 1);
  const int row = RowOfInterval(seconds);
  if (row < 0 || fixes < 1) {
    std::fprintf(stderr, "log-sync-bench: no interval of %d s\n", seconds);
    return 2;
  }
  unlink(log.c_str());
  InstallProgramResources();
  VirtualClock clock;
  SetClock(&clock);
  auto receiver = std::make_shared<ScriptedReceiver>();
  // A fix at every poll, a little further on each time, so that every poll logs a line.
  receiver->OnPoll([receiver](int poll) { receiver->PushFix(45.5 + poll * 1e-5, 9.25, 120); });
  SetReceiverOverride([receiver] { return receiver; });
  ProgramState state;  // as start-up makes it
  state.appInstance = GetModuleHandleW(nullptr);
  std::snprintf(state.logPath, sizeof state.logPath, "%s", log.c_str());
  int result = 1;
  SetDialogDriver([&](HWND dialog, int templateId) {
    if (templateId != IDD_MAIN) return;
    if (SendDlgItemMessageW(dialog, IDC_LOG, BM_GETCHECK, 0, 0) != BST_CHECKED) {
      ClickButton(dialog, IDC_LOG);
    }
    ChooseComboItem(dialog, IDC_INTERVAL, row);
    const std::int64_t before = StorageBytes();
    SetFileCalls(&kCountingCalls);
    ClickButton(dialog, IDC_START);
    receiver->WaitForPolls(fixes, std::chrono::hours(1));
    ClickButton(dialog, IDC_STOP);  // returns once the worker has ended
    SetFileCalls(nullptr);
    const std::int64_t after = StorageBytes();
    const double logged = static_cast<double>(std::max(FixLines(log), 1L));
    std::printf(
        "interval %d fixes %.0f device-bytes-per-fix %.0f syncs %lld written-bytes-per-fix %.1f\n",
        seconds, logged, before < 0 ? -1.0 : static_cast<double>(after - before) / logged,
        static_cast<long long>(syncs.load()), static_cast<double>(written.load()) / logged);
    PressMenuCommand(dialog, IDM_QUIT);
    result = before < 0 ? 1 : 0;
  });
  RunDialog(state.appInstance, IDD_MAIN, MainDialogProc, reinterpret_cast<LPARAM>(&state));
  SetReceiverOverride({});
  SetClock(nullptr);
  return result;
}

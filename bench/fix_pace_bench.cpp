// The pace of a logging run in real time: the real main dialog, headless, and the real worker
// with a receiver named by LODRIN_GPS, logging at the chosen interval for SECONDS. Then the
// log tells how long after Start the first fix came, how many fixes the run logged and the
// longest step between two of them; at 1 s, the seconds between the first fix and the last
// that have no fix of their own.
// Usage: fix-pace-bench RECEIVER INTERVAL-ROW SECONDS [KEPT-LOG]   (row 0 is "1 sec", 14 "5 min")
// Prints one line: "receiver NAME interval-s I seconds S fixes N first-fix-s F longest-step-s G
// seconds-without-fix M"
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "core/process_state.h"
#include "core/tracking_worker.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/user_actions.h"
#include "platform/kernel.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "ui/main_dialog.h"
#include "ui/run_dialog.h"

namespace {

// The seconds of the day of a line's "hh.mm.ss" word; -1 for a line without one.
int SecondOfDay(const std::string& line) {
  int h = 0, m = 0, s = 0;
  if (std::sscanf(line.c_str(), "%*d/%*d/%*d %d.%d.%d", &h, &m, &s) != 3) return -1;
  return h * 3600 + m * 60 + s;
}

struct Pace {
  int fixes = 0;
  int firstFix = -1;  // seconds from the start line
  int longestStep = 0;
  int missed = 0;  // seconds between the first fix and the last without a fix of their own
};

// A log of one run: its start line, then its fixes; a run may cross midnight.
Pace ReadPace(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  Pace pace;
  int start = -1, last = -1;
  const auto since = [](int from, int to) { return to >= from ? to - from : to + 86400 - from; };
  while (std::getline(in, line)) {
    const int second = SecondOfDay(line);
    if (second < 0) continue;
    if (line.find("Start of Log") != std::string::npos) {
      if (start < 0) start = second;
      continue;
    }
    if (pace.fixes++ == 0) pace.firstFix = since(start, second);
    if (last >= 0) {
      const int step = since(last, second);
      if (step > pace.longestStep) pace.longestStep = step;
      if (step > 1) pace.missed += step - 1;
    }
    last = second;
  }
  return pace;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: fix-pace-bench RECEIVER INTERVAL-ROW SECONDS\n");
    return 2;
  }
  const int row = std::atoi(argv[2]);
  const int seconds = std::atoi(argv[3]);
  if (row < 0 || row >= static_cast<int>(std::size(IntervalTable)) || seconds <= 0) return 2;
  setenv("LODRIN_GPS", argv[1], 1);
  // The log and the remembered settings in a folder of the run's own.
  char folder[] = "/tmp/fix-pace-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  setenv("XDG_CONFIG_HOME", folder, 1);
  const std::string log = std::string(folder) + "/gps_data.txt";
  InstallProgramResources();
  ProgramState state;  // as start-up makes it
  state.appInstance = GetModuleHandleW(nullptr);
  std::snprintf(state.logPath, sizeof state.logPath, "%s", log.c_str());
  SetDialogDriver([&](HWND dialog, int templateId) {
    if (templateId != IDD_MAIN) return;
    ChooseComboItem(dialog, IDC_INTERVAL, row);
    if (SendDlgItemMessageW(dialog, IDC_LOG, BM_GETCHECK, 0, 0) != BST_CHECKED) {
      ClickButton(dialog, IDC_LOG);
    }
    ClickButton(dialog, IDC_START);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    ClickButton(dialog, IDC_STOP);
    PressMenuCommand(dialog, IDM_QUIT);
  });
  RunDialog(state.appInstance, IDD_MAIN, MainDialogProc, reinterpret_cast<LPARAM>(&state));
  const Pace pace = ReadPace(log);
  std::printf(
      "receiver %s interval-s %d seconds %d fixes %d first-fix-s %d longest-step-s %d "
      "seconds-without-fix %d\n",
      argv[1], IntervalTable[row].seconds, seconds, pace.fixes, pace.firstFix, pace.longestStep,
      IntervalTable[row].seconds == 1 ? pace.missed : 0);
  if (argc > 4) {
    std::rename(log.c_str(), argv[4]);  // kept for a look
  } else {
    std::remove(log.c_str());
  }
  for (const char* name : {"/lodrin/settings", "/lodrin"}) {
    std::remove((std::string(folder) + name).c_str());
  }
  rmdir(folder);
  return pace.fixes > 0 ? 0 : 1;
}

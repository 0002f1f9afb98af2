// The processor time that a tracking run with a 5-minute interval takes while it waits, as
// a share of one core: the real worker and the simulated receiver, headless, for SECONDS of
// real time. Usage: idle-run-bench [SECONDS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/process_state.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/user_actions.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "ui/main_dialog.h"
#include "ui/run_dialog.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  setenv("LODRIN_GPS", "sim", 1);
  InstallProgramResources();
  ProgramState state;  // as start-up makes it
  state.appInstance = GetModuleHandleW(nullptr);
  SetDialogDriver([&](HWND dialog, int templateId) {
    if (templateId != IDD_MAIN) return;
    ChooseComboItem(dialog, IDC_INTERVAL, 14);  // "5 min"
    ClickButton(dialog, IDC_START);
    const double before = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double used = CpuSeconds() - before;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "a run with a 5-minute interval: %.4f s of processor time in %.0f s, %.3f%% of a core\n",
        used, wall, 100 * used / wall);
    ClickButton(dialog, IDC_STOP);
    PressMenuCommand(dialog, IDM_QUIT);
  });
  RunDialog(state.appInstance, IDD_MAIN, MainDialogProc, reinterpret_cast<LPARAM>(&state));
  return 0;
}

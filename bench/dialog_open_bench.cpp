// How long the export dialog takes to open on a log of 100,000 tracks, headless: the dialog's
// set-up reads the log and fills the track list through the dialog model.
// Usage: dialog-open-bench [TRACKS]; prints the seconds of each of five openings.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/process_state.h"
#include "many_tracks_log.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/view.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "ui/export_dialog.h"
#include "ui/run_dialog.h"

int main(int argc, char** argv) {
  const int tracks = argc > 1 ? std::atoi(argv[1]) : 100000;
  InstallProgramResources();
  ProgramState state;  // as start-up makes it
  state.appInstance = GetModuleHandleW(nullptr);
  const std::string path = WriteTracks(tracks);
  std::snprintf(state.logPath, sizeof state.logPath, "%s", path.c_str());
  std::chrono::steady_clock::time_point start;
  std::size_t rows = 0;
  SetDialogDriver([&](HWND dialog, int) {
    const auto opened = std::chrono::steady_clock::now();
    // Through the list's messages: its rows come on demand, not as items of the model.
    rows = static_cast<std::size_t>(SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETCOUNT, 0, 0));
    std::printf("opened with %zu rows in %.3f s\n", rows,
                std::chrono::duration<double>(opened - start).count());
    EndDialog(dialog, 2);
  });
  for (int i = 0; i < 5; ++i) {
    start = std::chrono::steady_clock::now();
    RunDialog(state.appInstance, IDD_EXPORT, ExportDialogProc, reinterpret_cast<LPARAM>(&state));
  }
  std::remove(path.c_str());
  return rows == static_cast<std::size_t>(tracks) ? 0 : 1;
}

#include "ui/startup.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/process_state.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/shell.h"
#include "platform/dialog/window_class.h"
#include "resources/resource_ids.h"
#include "tracklog/log_location.h"
#include "ui/main_dialog.h"
#include "ui/run_dialog.h"

namespace {

const WCHAR* const kClassName = u"LodrinClass";

}  // namespace

int LodrinMain(HINSTANCE instance) {
  // A write past a file-size limit fails with EFBIG and is told and survived like one on a
  // full disk, rather than killing the program in the middle of a run.
  std::signal(SIGXFSZ, SIG_IGN);
  // The one state of the run, handed down to the dialogs and the worker. It outlives them:
  // the main dialog has stopped the worker before its modal run returns.
  ProgramState state;
  std::string problem;
  if (!LocateTrackLog(state.appDir, state.logPath, problem)) {
    std::fprintf(stderr, "lodrin: %s\n", problem.c_str());
    return 1;
  }
  std::memset(state.exportPath, 0, sizeof state.exportPath);
  SHInitExtraControls();

  if (HWND running = FindWindowW(kClassName, nullptr)) {
    // The second copy shows nothing, so the terminal that started it is told what happened.
    if (SetForegroundWindow(running)) {
      std::fputs("Lodrin is already running; its window was raised\n", stderr);
    } else {
      std::fputs("Lodrin is already running, but did not answer the request to raise its window\n",
                 stderr);
    }
    return 0;
  }
  state.appInstance = instance;
  WNDCLASSW windowClass{};
  if (!GetClassInfoW(nullptr, u"Dialog", &windowClass)) return 0;
  windowClass.hInstance = state.appInstance;
  windowClass.hIcon = LoadIconW(state.appInstance, MAKEINTRESOURCEW(IDI_PROGRAM));
  windowClass.lpszClassName = kClassName;
  if (RegisterClassW(&windowClass) == 0) return 0;

  return static_cast<int>(
      RunDialog(state.appInstance, IDD_MAIN, MainDialogProc, reinterpret_cast<LPARAM>(&state)));
}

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

namespace {

const WCHAR* const kClassName = u"LodrinClass";

}  // namespace

int LodrinMain(HINSTANCE instance) {
  // A write past a file-size limit fails with EFBIG and is told and survived like one on a
  // full disk, rather than killing the program in the middle of a run.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string problem;
  if (!LocateTrackLog(appDir, logPath, tempLogPath, problem)) {
    std::fprintf(stderr, "lodrin: %s\n", problem.c_str());
    return 1;
  }
  std::memset(exportPath, 0, sizeof exportPath);
  SHInitExtraControls();

  if (HWND running = FindWindowW(kClassName, nullptr)) {
    SetForegroundWindow(running);
    return 0;
  }
  appInstance = instance;
  WNDCLASSW windowClass{};
  if (!GetClassInfoW(nullptr, u"Dialog", &windowClass)) return 0;
  windowClass.hInstance = appInstance;
  windowClass.hIcon = LoadIconW(appInstance, MAKEINTRESOURCEW(IDI_PROGRAM));
  windowClass.lpszClassName = kClassName;
  if (RegisterClassW(&windowClass) == 0) return 0;

  HRSRC resource = FindResourceW(appInstance, MAKEINTRESOURCEW(IDD_MAIN), RT_DIALOG);
  const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LoadResource(appInstance, resource));
  return static_cast<int>(
      DialogBoxIndirectParamW(appInstance, dialogTemplate, nullptr, MainDialogProc, 0));
}

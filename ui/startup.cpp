#include "ui/startup.h"

#include <cstdio>
#include <cstring>

#include "core/process_state.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/shell.h"
#include "platform/dialog/window_class.h"
#include "resources/resource_ids.h"
#include "ui/app_directory.h"
#include "ui/main_dialog.h"

namespace {

const WCHAR* const kClassName = u"LodrinClass";

// The log paths beside the executable; false when the folder leaves no room for them.
bool SetLogPaths() {
  if (!GetAppDirectory(appDir)) return false;
  const int log = std::snprintf(logPath, sizeof logPath, "%sgps_data.txt", appDir);
  const int temp = std::snprintf(tempLogPath, sizeof tempLogPath, "%sgps_data2.tmp", appDir);
  return log > 0 && static_cast<std::size_t>(log) < sizeof logPath && temp > 0 &&
         static_cast<std::size_t>(temp) < sizeof tempLogPath;
}

}  // namespace

int LodrinMain(HINSTANCE instance) {
  if (!SetLogPaths()) {
    std::fprintf(stderr,
                 "lodrin: the path of the program's folder is too long for its track log "
                 "(at most %zu bytes with gps_data2.tmp); move the program to a shorter path\n",
                 sizeof tempLogPath - 1);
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

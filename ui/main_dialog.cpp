#include "ui/main_dialog.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/narrow_format.h"
#include "base/wide_format.h"
#include "core/direction_images.h"
#include "core/position_source.h"
#include "core/process_state.h"
#include "core/tracking_worker.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/shell.h"
#include "platform/gps/gps_api.h"
#include "platform/wide_text.h"
#include "resources/resource_ids.h"
#include "ui/export_dialog.h"
#include "ui/remembered_settings.h"
#include "ui/run_dialog.h"
#include "ui/set_coordinate_dialog.h"

namespace {

const WCHAR* const kAboutText =
    u"Lodrin v1.2\r\n"
    u"by the Lodrin developers\r\n"
    u"www.example.org/lodrin\r\n"
    u"\r\n"
    u"Lodrin is free software under the MIT licence; see the LICENSE file for its terms.";

void SetEnabled(HWND dialog, int id, BOOL enabled) {
  EnableWindow(GetDlgItem(dialog, id), enabled);
}

void InitMainDialog(ProgramState& state, HWND dialog) {
  SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&init);
  CreateMenuBar(state.appInstance, dialog, IDR_MAIN_MENU);
  for (const IntervalRow& row : IntervalTable) {
    SendDlgItemMessageW(dialog, IDC_INTERVAL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.text));
  }
  SendDlgItemMessageW(dialog, IDC_INTERVAL, CB_SETCURSEL, 0, 0);
  RestoreSettings(dialog);
  // Held, not shown: the template shows the same pictures; the first replacement frees these.
  state.headingBitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_COMPASS_NONE));
  state.radarBitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_RADAR_NONE));
}

// Why a run with Log ticked does not log.
const WCHAR* LogNotOpenedText(const TrackLogFile& log) {
  if (log.inUse) return u"The track log is in use by another run of Lodrin: this run does not log.";
  if (log.openError == EACCES || log.openError == EPERM) {
    return u"The track log cannot be opened for appending: permission denied. Tracking goes on "
           u"without it.";
  }
  return u"The track log cannot be opened for appending. Tracking goes on without it.";
}

// A phone's launcher shows no standard error: "Errore GPS!", and the window gives the reason
// and what to do, in the words standard error got.
void ShowGpsError(HWND dialog, const std::string& why) {
  SetDlgItemTextW(dialog, IDC_STATUS, u"Errore GPS!");
  UpdateWindow(dialog);  // "Errore GPS!" in sight under the box
  const std::string text = why.empty() ? std::string("The GPS cannot be opened.")
                                       : "The GPS cannot be opened: " + why + ".";
  MessageBoxW(dialog, Utf8ToUtf16(text).c_str(), u"Errore GPS!", MB_OK);
}

void Start(ProgramState& state, HWND dialog) {
  state.logEnabled = SendDlgItemMessageW(dialog, IDC_LOG, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  if (!OpenGps(state)) {
    ShowGpsError(dialog, GPSOpenFailure());
    return;
  }
  if (state.logEnabled == 1 && !state.logFile) {
    MessageBoxW(dialog, LogNotOpenedText(state.logFile), u"Warning", MB_OK);
  }
  SetEnabled(dialog, IDC_START, 0);
  SetEnabled(dialog, IDC_STOP, 1);
  StartTracking(state, dialog);
}

void Stop(ProgramState& state, HWND dialog) {
  StopTracking(state);
  CloseGps(state);
  SetEnabled(dialog, IDC_START, 1);
  SetEnabled(dialog, IDC_STOP, 0);
}

void SetTargetToCurrentFix(ProgramState& state, HWND dialog) {
  // Polling comes before the lock, so another thread waits at most for the copy. A failed poll
  // keeps the previous target and its text.
  GPS_POSITION polled{};
  if (!PollFix(state, polled)) return;
  {
    // Position and flag change under one lock, so a reader holding it cannot see targetSet at 1
    // with half-written coordinates.
    std::lock_guard lock(state.targetLock);
    state.targetFix = polled;
    state.targetSet = 1;
  }
  SetDlgItemFormat(dialog, IDC_TARGET, "%f %f", polled.dblLatitude, polled.dblLongitude);
}

// Only the flag is withdrawn; targetFix keeps its old numbers, so targetSet must be tested before
// they are used.
void ClearTarget(ProgramState& state, HWND dialog) {
  {
    std::lock_guard lock(state.targetLock);
    state.targetSet = 0;
  }
  SetDlgItemTextW(dialog, IDC_TARGET, u"");
  SetDlgItemTextW(dialog, IDC_DISTANCE, u"");
}

// While a run logs, a slip (Quit, ok, the shell's close) must not end it unasked.
bool MayEndRun(const ProgramState& state, HWND dialog) {
  if (!state.workerThread.joinable() || !state.WorkerParams.logging) return true;
  return MessageBoxW(dialog, u"Logging is on. Stop logging and quit?", u"Quit", MB_YESNO) == IDYES;
}

INT_PTR OnCommand(ProgramState& state, HWND dialog, int id, WORD notification) {
  switch (id) {
    case IDOK:
      if (!MayEndRun(state, dialog)) return 1;
      EndDialog(dialog, 0);
      StopTracking(state);
      CloseGps(state);
      return 1;
    case IDC_START:
      Start(state, dialog);
      return 1;
    case IDC_STOP:
      Stop(state, dialog);
      return 1;
    case IDC_SET_THIS:
      SetTargetToCurrentFix(state, dialog);
      return 0;
    case IDC_CLEAR_TARGET:
      ClearTarget(state, dialog);
      return 0;
    case IDC_TYPE_TARGET:
      RunDialog(state.appInstance, IDD_SET_COORDINATE, SetCoordinateDialogProc,
                reinterpret_cast<LPARAM>(&state));
      return 1;
    case IDC_LOG:
      if (notification == BN_CLICKED) RememberSettings(state, dialog);
      return 0;
    case IDC_INTERVAL:
      if (notification == CBN_SELCHANGE) RememberSettings(state, dialog);
      return 0;
    case IDM_QUIT:
      if (!MayEndRun(state, dialog)) return 1;
      EndDialog(dialog, 0);
      StopTracking(state);
      CloseGps(state);
      ReleaseDirectionImages(state);
      return 1;
    case IDM_ABOUT:
      MessageBoxW(dialog, kAboutText, u"About...", MB_OK);
      return 1;
    case IDM_EXPORT:
      RunDialog(state.appInstance, IDD_EXPORT, ExportDialogProc, reinterpret_cast<LPARAM>(&state));
      return 1;
    default:
      return 0;
  }
}

// Shown on the UI thread while the worker goes on; it logs again once writes succeed.
void TellLogNotWritten(HWND dialog, int error) {
  // The error is an errno value taken from the message's wParam; ENOSPC, for example, reads "No
  // space left on device".
  const std::string text = NarrowFormat(
      "Fixes cannot be written to the track log (%s). Tracking goes on; logging resumes by "
      "itself as soon as the log can be written again.",
      std::strerror(error));
  MessageBoxW(dialog, Utf8ToUtf16(text).c_str(), u"Warning", MB_OK);
}

// The receiver refused the run after it opened: it ends as a run refused at Start would, with
// the buttons back and "Errore GPS!". Only the refused run: a Stop, or a new Start, may have
// come before this message.
void EndRefusedRun(ProgramState& state, HWND dialog) {
  if (!state.workerThread.joinable() || !state.WorkerParams.gpsRefused.load()) return;
  const std::string why = GPSDeviceRefusal(state.gpsDevice);
  Stop(state, dialog);
  ShowGpsError(dialog, why);
}

// Every way out stops the worker before the connection, the log and the bitmaps go.
void Leave(ProgramState& state, HWND dialog, INT_PTR code) {
  // This can run twice: ending the dialog on WM_CLOSE destroys the window, and its WM_DESTROY
  // comes here again. The release calls must therefore accept a state that is already released.
  // After IDOK, which does not free the bitmaps itself, the WM_DESTROY pass does.
  StopTracking(state);
  CloseGps(state);
  ReleaseDirectionImages(state);
  EndDialog(dialog, code);
  PostQuitMessage(0);
}

}  // namespace

INT_PTR MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgramState* state = DialogState<ProgramState>(dialog, message, lParam);
  if (state == nullptr) return 0;
  if (state->mainWindow == nullptr) state->mainWindow = dialog;
  switch (message) {
    case WM_INITDIALOG:
      InitMainDialog(*state, dialog);
      return 1;
    case WM_COMMAND:
      return OnCommand(*state, dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_SIZE:
      return 1;
    case WM_LOG_NOT_WRITTEN:
      TellLogNotWritten(dialog, static_cast<int>(wParam));
      return 1;
    case WM_GPS_REFUSED:
      EndRefusedRun(*state, dialog);
      return 1;
    case WM_CLOSE:
      // A signal or the session's end closes unasked: nobody is there to answer.
      if (wParam != CLOSE_UNASKED && !MayEndRun(*state, dialog)) return 1;
      Leave(*state, dialog, 0);
      return 0;
    case WM_DESTROY:
      Leave(*state, dialog, 1);
      return 0;
    default:
      return 0;
  }
}

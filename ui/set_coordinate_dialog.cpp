/*
 * Stores a typed latitude and longitude as the target in the shared ProgramState and shows them in
 * the main window. On OK, Accept checks both lengths, then parses both fields, and only then
 * writes; a failed check leaves the target alone and the dialog open for another try. OK and
 * Cancel both end with 0, so the result does not tell them apart.
 */
#include "ui/set_coordinate_dialog.h"

#include <iterator>

#include "base/wide_format.h"
#include "core/process_state.h"
#include "core/tracking_worker.h"
#include "platform/dialog/shell.h"
#include "resources/resource_ids.h"
#include "ui/run_dialog.h"
#include "ui/typed_coordinate.h"

namespace {

constexpr int kMaxCoordinateLength = 30;

// An empty field and one of 31 or more characters fail alike and get the same message.
bool LengthAccepted(HWND dialog, int id) {
  const int length = GetWindowTextLengthW(GetDlgItem(dialog, id));
  return length >= 1 && length <= kMaxCoordinateLength;
}

bool ReadCoordinate(HWND dialog, int id, double limit, double* value) {
  // 32 places take 30 characters and the terminator with one to spare; a longer text would arrive
  // cut and could pass as another number.
  WCHAR text[kMaxCoordinateLength + 2] = {};
  // The length was checked before: the whole text fits.
  const UINT length = GetDlgItemTextW(dialog, id, text, static_cast<int>(std::size(text)));
  return ReadTypedCoordinate({text, length}, limit, value);
}

void Accept(ProgramState& state, HWND dialog) {
  // Both lengths are tested before either text is parsed.
  if (!LengthAccepted(dialog, IDC_SET_LATITUDE) || !LengthAccepted(dialog, IDC_SET_LONGITUDE)) {
    MessageBoxW(dialog, u"Insert Latitude and Longitude!", u"Error", MB_OK);
    return;
  }
  double latitude = 0, longitude = 0;
  if (!ReadCoordinate(dialog, IDC_SET_LATITUDE, kLatitudeLimit, &latitude) ||
      !ReadCoordinate(dialog, IDC_SET_LONGITUDE, kLongitudeLimit, &longitude)) {
    MessageBoxW(dialog, u"Latitude and/or Longitude format not valid!", u"Error", MB_OK);
    return;
  }
  // A typed target is the place typed: no degrees-and-minutes repair.
  {
    // One lock covers the three writes, so a thread that takes it never sees a new latitude beside
    // an old longitude; it is released before the windows are touched.
    std::lock_guard lock(state.targetLock);
    state.targetFix.dblLatitude = latitude;
    state.targetFix.dblLongitude = longitude;
    state.targetSet = 1;
  }
  SetDlgItemFormat(state.mainWindow, IDC_TARGET, "%f %f", latitude, longitude);
  EndDialog(dialog, 0);
}

}  // namespace

INT_PTR SetCoordinateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgramState* state = DialogState<ProgramState>(dialog, message, lParam);
  if (state == nullptr) return 0;
  switch (message) {
    case WM_INITDIALOG: {
      SHINITDLGINFO init{SHIDIM_FLAGS, dialog,
                         SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_EMPTYMENU};
      SHInitDialog(&init);
      return 1;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) Accept(*state, dialog);
      if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

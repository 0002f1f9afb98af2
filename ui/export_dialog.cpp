/*
 * Lets the user choose tracks of the log and export or remove them. ExportDialogProc receives the
 * ProgramState with WM_INITDIALOG, fills the track list and both combo boxes, then answers
 * commands. An export goes through ExportAs, which runs the save-location dialog first and passes
 * the resulting path to ExportSelectedTracks. The dialog stays open after an export or a removal,
 * until IDOK or IDCANCEL ends it.
 */
#include "ui/export_dialog.h"

#include <cstring>
#include <span>

#include "core/process_state.h"
#include "platform/dialog/shell.h"
#include "resources/resource_ids.h"
#include "ui/run_dialog.h"
#include "ui/save_location_dialog.h"
#include "ui/selected_tracks.h"
#include "ui/track_list_box.h"
#include "ui/track_view_dialog.h"

namespace {

// In the order of the KML colour table, which the colour's index selects.
const WCHAR* const ColourNameTable[] = {u"Red",     u"Green",  u"Blue",  u"Cyan",
                                        u"Magenta", u"Yellow", u"White", u"Black"};
// The row's index becomes the format number of the export request, KML 0 and GPX 1, so the order
// matters.
const WCHAR* const FormatNameTable[] = {u"KML", u"GPX"};

void FillCombo(HWND dialog, int id, std::span<const WCHAR* const> rows) {
  SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
  for (const WCHAR* row : rows) {
    SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  }
  // With row 0 selected, CB_GETCURSEL later gives a valid index even when the user never touches
  // the box.
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, 0, 0);
}

// IDC_COLOUR with the colours of the KML colour table, "Red" selected.
void FillColourCombo(HWND dialog) { FillCombo(dialog, IDC_COLOUR, ColourNameTable); }

// The save-location dialog leaves its answer in exportFullPath as wide text, while the export
// takes a narrow path, so the answer is converted into exportPath. Nothing is exported unless that
// dialog ends with 1 and the whole path fits; 0 means the user cancelled.
void ExportAs(ProgramState& state, HWND dialog) {
  std::memset(state.exportPath, 0, sizeof state.exportPath);
  const INT_PTR chosen = RunDialog(state.appInstance, IDD_SAVE_LOCATION, SaveLocationDialogProc,
                                   reinterpret_cast<LPARAM>(&state));
  if (chosen == -1) {
    MessageBoxW(dialog, u"The save-location dialog cannot be opened.", u"Error", MB_OK);
    return;
  }
  if (chosen != 1) return;
  // A path cut to the buffer would name another file.
  if (!NarrowCopy(state.exportPath, state.exportFullPath)) {
    MessageBoxW(dialog, u"The path of the export file is too long. Choose another folder!",
                u"Error", MB_OK);
    return;
  }
  ExportSelectedTracks(dialog, state.logPath, state.exportPath);
}

void SelectAllRows(HWND dialog, BOOL select) {
  // Index -1 applies the change to every row at once, which works only on a multiple-selection
  // list box.
  SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETSEL, static_cast<WPARAM>(select), -1);
}

}  // namespace

INT_PTR ExportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgramState* state = DialogState<ProgramState>(dialog, message, lParam);
  if (state == nullptr) return 0;
  switch (message) {
    case WM_INITDIALOG: {
      FillColourCombo(dialog);
      FillTrackList(dialog, state->logPath);
      FillCombo(dialog, IDC_FORMAT, FormatNameTable);
      SHINITDLGINFO init{SHIDIM_FLAGS, dialog,
                         SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_EMPTYMENU};
      SHInitDialog(&init);
      CreateMenuBar(state->appInstance, dialog, IDR_EXPORT_MENU);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          EndDialog(dialog, 1);
          break;
        case IDCANCEL:
          EndDialog(dialog, 2);
          break;
        case IDC_SELECT_ALL:
          SelectAllRows(dialog, 1);
          break;
        case IDC_UNSELECT_ALL:
          SelectAllRows(dialog, 0);
          break;
        case IDC_EXPORT_AS:
          ExportAs(*state, dialog);
          break;
        case IDC_REMOVE:
          RemoveSelectedTracks(dialog, state->logPath);
          break;
        case IDM_VIEW:
          ViewSelectedTracks(dialog, state->appInstance, state->logPath);
          break;
        default:
          break;
      }
      return 1;
    default:
      return 0;
  }
}

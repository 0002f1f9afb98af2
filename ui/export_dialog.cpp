/*
 * Runs the export dialog on the ProgramState that WM_INITDIALOG stores and later messages get
 * back. Most commands pass straight to a helper, while ExportAs takes several steps: selection and
 * format give a suggested name, the modal save page fills in a request, and the narrowed path goes
 * to the exporter. state.exportPath links an export to "Open with...": it holds a path only after
 * an export that completed.
 */
#include "ui/export_dialog.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "core/process_state.h"
#include "platform/dialog/shell.h"
#include "platform/wide_text.h"
#include "resources/resource_ids.h"
#include "ui/open_with.h"
#include "ui/run_dialog.h"
#include "ui/save_location_dialog.h"
#include "ui/selected_tracks.h"
#include "ui/track_list_box.h"
#include "ui/track_view_dialog.h"

namespace {

// In the order of the KML colour table, which the colour's index selects.
const WCHAR* const ColourNameTable[] = {u"Red",     u"Green",  u"Blue",  u"Cyan",
                                        u"Magenta", u"Yellow", u"White", u"Black"};
// The row's index is the format number that SuggestedFileName takes, so 1 must stay GPX.
const WCHAR* const FormatNameTable[] = {u"KML", u"GPX"};

// Emptied first, so that filling again does not double the rows; row 0 is then selected, so a
// filled combo starts with a choice.
void FillCombo(HWND dialog, int id, std::span<const WCHAR* const> rows) {
  SendDlgItemMessageW(dialog, id, CB_RESETCONTENT, 0, 0);
  for (const WCHAR* row : rows) {
    SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
  }
  SendDlgItemMessageW(dialog, id, CB_SETCURSEL, 0, 0);
}

// IDC_COLOUR with the colours of the KML colour table, "Red" selected.
void FillColourCombo(HWND dialog) { FillCombo(dialog, IDC_COLOUR, ColourNameTable); }

std::vector<int> SelectedTracks(HWND dialog) {
  // An error comes back negative and ReadSelectedTracks needs at least 1, so an error and an empty
  // selection both give an empty list.
  const LRESULT selected = SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSELCOUNT, 0, 0);
  return selected > 0 ? ReadSelectedTracks(dialog, static_cast<int>(selected)) : std::vector<int>{};
}

void ClearExportPath(ProgramState& state) {
  std::memset(state.exportPath, 0, sizeof state.exportPath);
}

void ExportAs(ProgramState& state, HWND dialog) {
  // Forgotten before the save page opens, so a cancelled or failed export also leaves "Open
  // with..." without a file.
  ClearExportPath(state);
  SaveLocationRequest request;
  request.instance = state.appInstance;
  request.suggestedName = SuggestedFileName(
      static_cast<int>(SendDlgItemMessageW(dialog, IDC_FORMAT, CB_GETCURSEL, 0, 0)),
      SelectedTracks(dialog));
  // The run is modal, so the request on this stack frame outlives the dialog that writes to it.
  const INT_PTR chosen = RunDialog(state.appInstance, IDD_SAVE_LOCATION, SaveLocationDialogProc,
                                   reinterpret_cast<LPARAM>(&request));
  if (chosen == -1) {
    MessageBoxW(dialog, u"The save-location dialog cannot be opened.", u"Error", MB_OK);
    return;
  }
  // The save page ends with 1 only once the name and any replacement are accepted; cancelling
  // gives 0.
  if (chosen != 1) return;
  // A path cut to the buffer would name another file.
  if (!NarrowCopy(state.exportPath, request.exportFullPath)) {
    // No part of a path that did not fit may stay behind for "Open with...".
    ClearExportPath(state);
    MessageBoxW(dialog, u"The path of the export file is too long. Choose another folder!",
                u"Error", MB_OK);
    return;
  }
  // Kept only for a completed export: "Open with..." hands that file on.
  if (!ExportSelectedTracks(dialog, state.logPath, state.exportPath)) ClearExportPath(state);
}

void SelectAllRows(HWND dialog, BOOL select) {
  // An index of -1 applies the selection to every row of a multiple-selection list box.
  SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETSEL, static_cast<WPARAM>(select), -1);
}

}  // namespace

std::u16string SuggestedFileName(int format, const std::vector<int>& tracks) {
  const char* extension = format == 1 ? "gpx" : "kml";
  char name[kTextSize] = {};
  if (tracks.size() == 1) {
    // Tracks count from 0 but the name counts from 1: track 2 gives "track3.kml".
    std::snprintf(name, sizeof name, "track%d.%s", tracks[0] + 1, extension);
  }
  // Still empty unless exactly one track is selected. With the limit of 12, track 99 gives
  // "track100.kml", which just fits, while track 999 would give 13 characters and falls back to
  // "tracks.kml".
  if (name[0] == 0 || std::strlen(name) > kMaxFileNameLength) {
    std::snprintf(name, sizeof name, "tracks.%s", extension);
  }
  return Utf8ToUtf16(name);
}

INT_PTR ExportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgramState* state = DialogState<ProgramState>(dialog, message, lParam);
  // Messages can arrive before WM_INITDIALOG has stored the state; they are left to the default
  // handling.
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
        case IDM_OPEN_WITH:
          OpenWithOtherApp(dialog, state->exportPath);
          break;
        default:
          break;
      }
      return 1;
    default:
      return 0;
  }
}

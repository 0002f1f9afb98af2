#include "ui/track_view_dialog.h"

#include <cerrno>

#include "base/wide_format.h"
#include "core/track_overview.h"
#include "platform/dialog/plot.h"
#include "platform/dialog/shell.h"
#include "resources/resource_ids.h"
#include "ui/run_dialog.h"
#include "ui/track_list_box.h"
#include "ui/track_view_texts.h"

namespace {

void SetPlot(HWND dialog, int id, const PlotData* plot) {
  SendDlgItemMessageW(dialog, id, PLM_SETDATA, 0, reinterpret_cast<LPARAM>(plot));
}

void ShowTexts(HWND dialog, const TrackViewTexts& t) {
  SetDlgItemFormat(dialog, IDC_TRACK_HEADING, "%s", t.heading.c_str());
  SetDlgItemFormat(dialog, IDC_FIXES, "%s", t.fixes.c_str());
  SetDlgItemFormat(dialog, IDC_TRACK_DISTANCE, "%s", t.distance.c_str());
  SetDlgItemFormat(dialog, IDC_DURATION, "%s", t.duration.c_str());
  SetDlgItemFormat(dialog, IDC_AVERAGE_SPEED, "%s", t.averageSpeed.c_str());
  SetDlgItemFormat(dialog, IDC_LOWEST, "%s", t.lowest.c_str());
  SetDlgItemFormat(dialog, IDC_HIGHEST, "%s", t.highest.c_str());
  SetDlgItemFormat(dialog, IDC_ASCENT, "%s", t.ascent.c_str());
}

// What the page shows when the track cannot be read: its number only.
void ShowNoTrack(HWND dialog, int track) {
  TrackViewTexts blank;
  blank.heading = "Track " + std::to_string(track + 1);
  ShowTexts(dialog, blank);
  SetPlot(dialog, IDC_TRACK_SHAPE, nullptr);
  SetPlot(dialog, IDC_ALTITUDE_PROFILE, nullptr);
}

const WCHAR* FailureText(OverviewResult result) {
  switch (result) {
    case OverviewResult::NoSuchTrack:
      return u"The selected tracks are no longer in the track log.";
    default:
      return u"The track log cannot be read.";
  }
}

// Reads the shown track and puts it on the page; false, after telling the user, when it
// cannot be read.
bool ShowTrack(HWND dialog, const TrackViewRequest& request) {
  const int track = request.tracks[request.shown];
  TrackOverview overview;
  const OverviewResult result = ReadTrackOverview(request.logPath, track, overview);
  if (result == OverviewResult::LogMissing) {
    const int error = errno;
    ShowNoTrack(dialog, track);
    TellLogNotOpened(dialog, error);
    return false;
  }
  if (result != OverviewResult::Read) {
    ShowNoTrack(dialog, track);
    MessageBoxW(dialog, FailureText(result), u"Error", MB_OK);
    return false;
  }
  ShowTexts(dialog, DescribeTrack(overview));
  const PlotData shape = ShapePlot(overview);
  const PlotData profile = ProfilePlot(overview);
  SetPlot(dialog, IDC_TRACK_SHAPE, &shape);
  SetPlot(dialog, IDC_ALTITUDE_PROFILE, &profile);
  return true;
}

// From the last selected track "Next" comes round to the first, and "Previous" back.
void Step(HWND dialog, TrackViewRequest& request, bool forward) {
  const std::size_t count = request.tracks.size();
  request.shown = (request.shown + (forward ? 1 : count - 1)) % count;
  ShowTrack(dialog, request);
}

}  // namespace

INT_PTR TrackViewDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* request = DialogState<TrackViewRequest>(dialog, message, lParam);
  if (request == nullptr) return 0;
  switch (message) {
    case WM_INITDIALOG: {
      SHINITDLGINFO init{SHIDIM_FLAGS, dialog,
                         SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_EMPTYMENU};
      SHInitDialog(&init);
      if (request->tracks.size() > 1) CreateMenuBar(request->instance, dialog, IDR_TRACK_VIEW_MENU);
      // A log gone or changed since the list was filled: the user was told; back to the list.
      if (request->tracks.empty() || !ShowTrack(dialog, *request)) EndDialog(dialog, 0);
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
        case IDM_PREVIOUS:
          if (request->tracks.size() > 1) Step(dialog, *request, false);
          break;
        case IDM_NEXT:
          if (request->tracks.size() > 1) Step(dialog, *request, true);
          break;
        default:
          break;
      }
      return 1;
    default:
      return 0;
  }
}

void ViewSelectedTracks(HWND exportDialog, HINSTANCE instance, const char* logPath) {
  const LRESULT selected = SendDlgItemMessageW(exportDialog, IDC_TRACKS, LB_GETSELCOUNT, 0, 0);
  if (selected <= 0) {
    MessageBoxW(exportDialog, u"Select at least one track.", u"Info", MB_OK);
    return;
  }
  TrackViewRequest request;
  request.instance = instance;
  request.logPath = logPath;
  request.tracks = ReadSelectedTracks(exportDialog, static_cast<int>(selected));
  if (request.tracks.empty()) return;
  if (RunDialog(instance, IDD_TRACK_VIEW, TrackViewDialogProc,
                reinterpret_cast<LPARAM>(&request)) == -1) {
    MessageBoxW(exportDialog, u"The track page cannot be opened.", u"Error", MB_OK);
  }
}

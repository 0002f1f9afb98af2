#include "ui/track_view_dialog.h"

#include <cerrno>

#include "base/wide_format.h"
#include "platform/dialog/plot.h"
#include "platform/dialog/shell.h"
#include "platform/files.h"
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

// What the page shows while its track is read, or when it cannot be: the track's number only,
// and in the shape's place the note, if any.
void ShowNumberOnly(HWND dialog, int track, const WCHAR* note) {
  TrackViewTexts blank;
  blank.heading = "Track " + std::to_string(track + 1);
  ShowTexts(dialog, blank);
  PlotData shape;
  shape.note = note;
  SetPlot(dialog, IDC_TRACK_SHAPE, note[0] != 0 ? &shape : nullptr);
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

// The one place that fills the page from a track read whole.
void ShowTrack(HWND dialog, const TrackRead& read) {
  ShowTexts(dialog, read.texts);
  SetPlot(dialog, IDC_TRACK_SHAPE, &read.shape);
  SetPlot(dialog, IDC_ALTITUDE_PROFILE, &read.profile);
}

// Puts the read track on the page; false, after telling the user, when it could not be read.
bool ShowRead(HWND dialog, const TrackViewRequest& request) {
  const TrackRead& read = *request.read;
  const int track = request.tracks[request.shown];
  if (read.result == OverviewResult::Read) {
    ShowTrack(dialog, read);
    return true;
  }
  ShowNumberOnly(dialog, track, u"");
  if (read.result == OverviewResult::LogMissing) {
    TellLogNotOpened(dialog, read.error);
  } else {
    MessageBoxW(dialog, FailureText(read.result), u"Error", MB_OK);
  }
  return false;
}

// Stops the read under way, if any, and starts reading the shown track.
void StartReading(HWND dialog, TrackViewRequest& request) {
  request.read.reset();
  const int track = request.tracks[request.shown];
  ShowNumberOnly(dialog, track, u"Reading the track...");
  request.read = StartTrackRead(dialog, request.logPath, track, ++request.reads);
}

// The read's end, unless it was stopped since (a step started another).
void ReadEnded(HWND dialog, TrackViewRequest& request, WPARAM number) {
  if (!request.read || number != request.reads) return;
  FinishTrackRead(*request.read);
  // A log gone or changed since the list was filled: the user was told; back to the list.
  if (!ShowRead(dialog, request) && !request.stepped) EndDialog(dialog, 0);
}

// A log that cannot be opened is told at once, as the export page's list tells it, and the
// page does not come up.
bool LogOpens(HWND dialog, const char* logPath) {
  const UniqueFd log = OpenForReading(logPath);
  if (log) return true;
  TellLogNotOpened(dialog, errno);
  return false;
}

// From the last selected track "Next" comes round to the first, and "Previous" back.
void Step(HWND dialog, TrackViewRequest& request, bool forward) {
  const std::size_t count = request.tracks.size();
  request.shown = (request.shown + (forward ? 1 : count - 1)) % count;
  request.stepped = true;
  StartReading(dialog, request);
}

void EndPage(HWND dialog, TrackViewRequest& request, INT_PTR code) {
  request.read.reset();
  EndDialog(dialog, code);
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
      request->stepped = false;
      if (request->tracks.empty() || !LogOpens(dialog, request->logPath)) {
        EndDialog(dialog, 0);
      } else {
        StartReading(dialog, *request);
      }
      return 1;
    }
    case WM_TRACK_READ:
      ReadEnded(dialog, *request, wParam);
      return 1;
    case WM_DESTROY:
      // However the page goes, its read goes with it.
      request->read.reset();
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          EndPage(dialog, *request, 1);
          break;
        case IDCANCEL:
          EndPage(dialog, *request, 2);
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
  // LB_GETSELCOUNT gives LB_ERR (-1) for a list without multiple selection, which is treated like
  // no selection.
  if (selected <= 0) {
    MessageBoxW(exportDialog, u"Select at least one track.", u"Info", MB_OK);
    return;
  }
  TrackViewRequest request;
  request.instance = instance;
  request.logPath = logPath;
  request.tracks = ReadSelectedTracks(exportDialog, static_cast<int>(selected));
  if (request.tracks.empty()) return;
  // The page ends itself with 0, 1 or 2, so -1 cannot be mistaken for one of its own results.
  if (RunDialog(instance, IDD_TRACK_VIEW, TrackViewDialogProc,
                reinterpret_cast<LPARAM>(&request)) == -1) {
    MessageBoxW(exportDialog, u"The track page cannot be opened.", u"Error", MB_OK);
  }
}

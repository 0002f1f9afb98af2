/*
 * Builds the rows of the track list from the log and leads selected rows back to track numbers.
 * AddTrackRow stores the number as item data and ReadSelectedTracks fetches it from there, so a
 * row's position need not equal its track number.
 */
#include "ui/track_list_box.h"

#include <cstdio>

#include "base/text.h"
#include "platform/dialog/dialog.h"
#include "resources/resource_ids.h"
#include "platform/wide_text.h"
#include "tracklog/log_groups.h"
#include "tracklog/log_open_text.h"
#include "tracklog/track_list.h"

namespace {

// Two words of at most 31 characters and the blank; longer words are read whole but the row
// keeps what fits.
constexpr std::size_t kRowTextSize = 64;

void AddTrackRow(HWND dialog, const TrackSummary& track) {
  char narrow[kRowTextSize] = {};
  std::snprintf(narrow, sizeof narrow, "%s %s", track.date.c_str(), track.time.c_str());
  WCHAR wide[kRowTextSize] = {};
  WidenCopy(wide, narrow);
  // The number goes to the index LB_ADDSTRING returns, since a sorting list box may not put the
  // new row last.
  const LRESULT row =
      SendDlgItemMessageW(dialog, IDC_TRACKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
  SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETITEMDATA, static_cast<WPARAM>(row),
                      static_cast<LPARAM>(track.number));
}

}  // namespace

void TellLogNotOpened(HWND dialog, int error) {
  const std::u16string text = Utf8ToUtf16(LogNotOpenedText(error));
  MessageBoxW(dialog, text.c_str(), LogIsMissing(error) ? u"Info" : u"Error", MB_OK);
}

void FillTrackList(HWND dialog, const char* logPath) {
  // The log is opened before the list is cleared, so a failed open keeps the old rows.
  LogGroupReader log(logPath);
  if (!log.IsOpen()) {
    TellLogNotOpened(dialog, log.OpenError());
    return;
  }
  SendDlgItemMessageW(dialog, IDC_TRACKS, LB_RESETCONTENT, 0, 0);
  ListTracks(log, [dialog](const TrackSummary& track) { AddTrackRow(dialog, track); });
}

std::vector<int> ReadSelectedTracks(HWND dialog, int selectedCount) {
  std::vector<int> tracks(selectedCount > 0 ? static_cast<std::size_t>(selectedCount) : 0);
  if (tracks.empty()) return tracks;
  // The vector first receives row indices, then each is replaced in place by its item data: rows 0
  // and 2 holding tracks 4 and 7 give {4, 7}. LB_ERR, being negative, gives an empty vector.
  const LRESULT rows = SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSELITEMS, tracks.size(),
                                           reinterpret_cast<LPARAM>(tracks.data()));
  tracks.resize(rows > 0 ? static_cast<std::size_t>(rows) : 0);
  for (int& row : tracks) {
    row = static_cast<int>(
        SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  }
  return tracks;
}

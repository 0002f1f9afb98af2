#include "tracklog/track_list.h"

#include <cstdio>

#include "base/text.h"
#include "platform/dialog/dialog.h"
#include "resources/resource_ids.h"

namespace {

// Two words of at most 31 characters and the blank; longer words are read whole but the row
// keeps what fits.
constexpr std::size_t kRowTextSize = 64;

void AddTrackRow(HWND dialog, const TrackSummary& track) {
  char narrow[kRowTextSize] = {};
  std::snprintf(narrow, sizeof narrow, "%s %s", track.date.c_str(), track.time.c_str());
  WCHAR wide[kRowTextSize] = {};
  WidenCopy(wide, narrow);
  const LRESULT row =
      SendDlgItemMessageW(dialog, IDC_TRACKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
  SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETITEMDATA, static_cast<WPARAM>(row),
                      static_cast<LPARAM>(track.number));
}

}  // namespace

bool ListTracks(LogGroupReader& reader, const std::function<void(const TrackSummary&)>& onTrack,
                const std::function<void(const LogGroup&)>& onFix) {
  if (!reader.IsOpen()) return false;
  TrackSummary track;
  bool inTrack = false;
  LogGroup group;
  while (reader.Next(group)) {
    if (group.isStart) {
      if (inTrack) onTrack(track);
      track.number = group.track;
      track.date.assign(group.words[0]);
      track.time.assign(group.words[1]);
      track.fixes = 0;
      inTrack = true;
    } else if (inTrack) {
      ++track.fixes;
      if (onFix) onFix(group);
    }
  }
  if (inTrack) onTrack(track);
  return !reader.Failed();
}

void FillTrackList(HWND dialog, const char* logPath) {
  LogGroupReader log(logPath);
  if (!log.IsOpen()) {
    MessageBoxW(dialog, u"Log file not found!", u"Info", MB_OK);
    return;
  }
  SendDlgItemMessageW(dialog, IDC_TRACKS, LB_RESETCONTENT, 0, 0);
  ListTracks(log, [dialog](const TrackSummary& track) { AddTrackRow(dialog, track); });
}

// The "Track" page over the export page: one selected track's start, figures, shape and
// altitude profile; "Previous" and "Next" step through the selected tracks when there are
// several, and the title bar's ok goes back to the export page, its selection as it was.
// The page opens at once, "Reading the track..." while the track is read on a thread of its
// own; ok, "Previous" and "Next" stop a read that is under way.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/dialog/dialog.h"
#include "ui/track_read.h"

struct TrackViewRequest {
  HINSTANCE instance = nullptr;
  const char* logPath = nullptr;
  std::vector<int> tracks;  // ascending; at least one
  std::size_t shown = 0;    // the index into tracks of the track on the page
  // The page's own: the read under way or last ended, its number among the page's reads, and
  // whether the user has stepped from the first track (a first track that cannot be read
  // ends the page).
  std::unique_ptr<TrackRead> read;
  WPARAM reads = 0;
  bool stepped = false;
};

// WM_INITDIALOG's parameter is a TrackViewRequest*.
INT_PTR TrackViewDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The export page's "View": the first selected track of IDC_TRACKS on the track page, or
// "Select at least one track." when no row is selected.
void ViewSelectedTracks(HWND exportDialog, HINSTANCE instance, const char* logPath);

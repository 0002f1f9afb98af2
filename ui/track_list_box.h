// The export dialog's track list (IDC_TRACKS): one row per track of the log, "DATE TIME" of
// its start line, with the track number as the row's data; and the tracks its selected rows
// stand for.
#pragma once

#include <vector>

#include "platform/types.h"

// Fills IDC_TRACKS from the log: the list keeps where each track starts and reads a row's
// text from the log when the row is drawn. When the log cannot be opened, says why
// (TellLogNotOpened) and leaves the list as it was.
void FillTrackList(HWND dialog, const char* logPath);

// The box owned by the dialog for a log that cannot be opened, for the errno of the open:
// "Log file not found!" ("Info") when it is not there, else the reason ("Error").
void TellLogNotOpened(HWND dialog, int error);

// The track numbers (item data) of the selected rows of IDC_TRACKS, ascending, for a list with
// selectedCount selected rows (at least 1).
std::vector<int> ReadSelectedTracks(HWND dialog, int selectedCount);

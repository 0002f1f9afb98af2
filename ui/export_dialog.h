// The export dialog: the log's tracks, a colour and a format; exports the selected tracks
// to a file chosen in the save-location dialog, or removes them from the log; "Open with..."
// hands the last file exported to another app.
#pragma once

#include <string>
#include <vector>

#include "platform/dialog/dialog.h"

// WM_INITDIALOG brings the ProgramState with the log's paths and the export's choices.
INT_PTR ExportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The name the save page offers: "track3.gpx" for the one selected track 2 (numbered from 0)
// in the format of that index (0 KML, 1 GPX), "tracks.gpx" for several, none, or a number
// too long for the page's 12 characters.
std::u16string SuggestedFileName(int format, const std::vector<int>& tracks);

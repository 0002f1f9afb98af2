// The export dialog: the log's tracks, a colour and a format; exports the selected tracks
// to a file chosen in the save-location dialog, or removes them from the log.
#pragma once

#include "platform/dialog/dialog.h"

// WM_INITDIALOG brings the ProgramState with the log's paths and the export's choices.
INT_PTR ExportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

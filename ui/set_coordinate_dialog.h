// The set-coordinate dialog: a target typed in as latitude and longitude.
#pragma once

#include "platform/dialog/dialog.h"

// WM_INITDIALOG brings the ProgramState whose target the dialog sets.
INT_PTR SetCoordinateDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

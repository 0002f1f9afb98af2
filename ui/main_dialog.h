// The main dialog: the live read-out, Start and Stop, logging and interval, the compass and
// radar, the target, and the menu to Quit, the export dialog and the About box.
#pragma once

#include "platform/dialog/dialog.h"

// WM_INITDIALOG brings the ProgramState that the dialog and its run work on.
INT_PTR MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

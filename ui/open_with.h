// The export page's "Open with...": the file of the last completed export handed to another
// app (a map, a mail, a messenger), as a Linux phone shares a file.
#pragma once

#include "platform/types.h"

// exportPath is empty when no export completed; the user is told so, and of any failure, in a
// message box owned by the dialog.
void OpenWithOtherApp(HWND dialog, const char* exportPath);

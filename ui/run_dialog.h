// Running the program's dialogs: the modal run of a template, the soft-key bar of a menu.
#pragma once

#include "platform/dialog/dialog.h"

// Gives the dialog the soft-key bar of the program's menu resource.
void CreateMenuBar(HWND dialog, int menuId);

// Runs the program's dialog template modally with the procedure, no owner, parameter 0;
// the dialog's result, or -1 when the template cannot be found.
INT_PTR RunDialog(int templateId, DLGPROC procedure);

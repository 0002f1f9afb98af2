// Running the program's dialogs: the modal run of a template with the state it works on, the
// soft-key bar of a menu.
#pragma once

#include "platform/dialog/dialog.h"

// Gives the dialog the soft-key bar of the program's menu resource.
void CreateMenuBar(HINSTANCE instance, HWND dialog, int menuId);

// Runs the program's dialog template modally with the procedure, no owner; WM_INITDIALOG
// brings param. The dialog's result, or -1 when the template cannot be found.
INT_PTR RunDialog(HINSTANCE instance, int templateId, DLGPROC procedure, LPARAM param);

// The state a dialog procedure works on: WM_INITDIALOG's parameter, kept in the dialog's own
// word for the messages after it; nullptr for a message that comes before it.
template <typename State>
State* DialogState(HWND dialog, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  return reinterpret_cast<State*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

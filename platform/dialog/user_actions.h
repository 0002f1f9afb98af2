// The user's acts on a dialog, each delivering to the dialog procedure what the real act
// delivers, on the calling (UI) thread. An act on a control that is missing, disabled or in
// a dialog that has ended does nothing and returns false, as a real user could not do it.
#pragma once

#include <string>

#include "platform/types.h"

// BN_CLICKED; an automatic check box is ticked or unticked first.
bool ClickButton(HWND dialog, int id);
// Replaces the edit's text and notifies EN_CHANGE; a read-only edit (ES_READONLY) refuses.
bool TypeText(HWND dialog, int id, const std::u16string& text);
// Selects the row (LBS_MULTIPLESEL: toggles it); LBN_SELCHANGE when the list has LBS_NOTIFY.
bool TapListRow(HWND dialog, int id, int row);
// A tap on the row, then LBN_DBLCLK when the list has LBS_NOTIFY.
bool DoubleTapListRow(HWND dialog, int id, int row);
// Selects the combo's row and notifies CBN_SELCHANGE.
bool ChooseComboItem(HWND dialog, int id, int index);
// A command of the dialog's soft-key bar (a soft key or a popup's item): WM_COMMAND with the
// command id and notification 0.
bool PressMenuCommand(HWND dialog, int commandId);
// The title-bar OK that SHInitDialog gave the dialog: WM_COMMAND with IDOK.
bool PressTitleOk(HWND dialog);
// A close request from the window manager: WM_CLOSE. A procedure that does not handle it
// (returns 0) gets IDCANCEL, as a dialog's default handling gives.
bool RequestClose(HWND dialog);
// The system ends the program (SIGTERM, SIGINT, the session's end): WM_CLOSE with
// CLOSE_UNASKED, then IDCANCEL as for RequestClose.
bool RequestEnd(HWND dialog);
// The view tells the dialog its new size in pixels: WM_SIZE.
bool ResizeDialog(HWND dialog, int width, int height);

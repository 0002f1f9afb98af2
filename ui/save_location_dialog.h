// The save-location dialog: a small folder browser that asks where an export file goes and
// what it is called. WM_INITDIALOG brings the ProgramState whose browseDir, chosenDir and
// exportFileName it works with. It ends with 1 when exportFullPath holds a path whose name
// passed every check, with 0 when the user cancelled.
#pragma once

#include "base/text.h"
#include "core/process_state.h"
#include "platform/dialog/dialog.h"

INT_PTR SaveLocationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the folder list with ".." and one row per subfolder of folder (UTF-8, ending with
// "/"); a folder that cannot be read lists ".." alone.
void ListFolders(HWND dialog, const char* folder);

// Writes the parent of folder, ending with "/", into parent (cleared first); "/" is its own
// parent. False, with parent empty, when the folder's UTF-8 form does not fit 255 bytes.
bool GetParentDir(const WCHAR* folder, WCHAR (&parent)[kTextSize]);

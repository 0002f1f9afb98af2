// The save-location dialog: a small folder browser that asks where an export file goes and
// what it is called. It ends with 1 when exportFullPath holds a path whose name passed every
// check, with 0 when the user cancelled.
#pragma once

#include "base/text.h"
#include "platform/dialog/dialog.h"

// UTF-16; the two folders always end with "/". browseDir is the folder listed, chosenDir the
// one the file goes into (what edit 4032 shows once the list is touched), exportFileName the
// name confirmed. Only this dialog writes them; it is modal, so one opening uses them at a time.
extern WCHAR browseDir[kTextSize];
extern WCHAR chosenDir[kTextSize];
extern WCHAR exportFileName[kTextSize];

INT_PTR SaveLocationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the folder list with ".." and one row per subfolder of folder (UTF-8, ending with
// "/"); a folder that cannot be read lists ".." alone.
void ListFolders(HWND dialog, const char* folder);

// Writes the parent of folder, ending with "/", into parent (cleared first); "/" is its own
// parent. Returns 0, with parent empty, when the folder's UTF-8 form does not fit 255 bytes.
int GetParentDir(const WCHAR* folder, WCHAR (&parent)[kTextSize]);

// Makes the folder of the selected row the one listed; nothing when no row is selected.
void OpenSelectedFolder(HWND dialog);

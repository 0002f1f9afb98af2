// The save-location dialog: a small folder browser that asks where an export file goes and
// what it is called. WM_INITDIALOG brings the SaveLocationRequest it works on. It ends with 1
// when the request's exportFullPath holds a path whose name passed every check, with 0 when
// the user cancelled.
#pragma once

#include <cstddef>
#include <string>

#include "base/text.h"
#include "platform/dialog/dialog.h"

// The longest file name the page accepts, in characters.
constexpr std::size_t kMaxFileNameLength = 12;

struct SaveLocationRequest {
  // Given by the caller.
  HINSTANCE instance = nullptr;
  std::u16string suggestedName;  // the name the file name field starts with, selected
  // The result: the full path of the file to write, when the dialog ended with 1.
  WCHAR exportFullPath[kTextSize] = {};
  // The page's own while it is open, UTF-16; the two folders always end with "/". browseDir
  // is the folder listed, chosenDir the one the file goes into (what IDC_FOLDER shows once
  // the list is touched), exportFileName the name confirmed.
  WCHAR browseDir[kTextSize] = {};
  WCHAR chosenDir[kTextSize] = {};
  WCHAR exportFileName[kTextSize] = {};
};

INT_PTR SaveLocationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the folder list with ".." and one row per subfolder of folder (UTF-8, ending with
// "/"), in the order of FolderSortsBefore; a folder that cannot be read lists ".." alone.
void ListFolders(HWND dialog, const char* folder);

// Writes the parent of folder, ending with "/", into parent (cleared first); "/" is its own
// parent. False, with parent empty, when the folder's UTF-8 form does not fit 255 bytes.
bool GetParentDir(const WCHAR* folder, WCHAR (&parent)[kTextSize]);

// What the export dialog does with the tracks selected in its list: removes them from the log
// or exports them, and tells the user the outcome in a message box owned by the dialog.
#pragma once

#include <string>

#include "platform/types.h"

// The export dialog's "Remove": asks, removes the selected tracks of IDC_TRACKS, tells the user
// what failed, and fills the list again from the new log.
void RemoveSelectedTracks(HWND dialog, const char* logPath);

// "Export as ..." of the export dialog once the destination is chosen: the selected rows of
// the track list, the format and colour lists, the export into exportPath, and the outcome
// ("Export completed!" names the file). True when the export completed.
bool ExportSelectedTracks(HWND dialog, const char* logPath, const char* exportPath);

// The text of the box that tells a completed export: where the file went, on a line of its own.
std::u16string CompletionText(const char* exportPath);

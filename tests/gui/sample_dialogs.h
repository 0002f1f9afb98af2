// A dialog procedure of the tests' own for any of the four templates: it sets each dialog up
// as the program does (shell flags, soft keys, list and combo rows), fills it with sample
// content, and records every message it receives.
#pragma once

#include <vector>

#include "platform/dialog/dialog.h"

struct ReceivedCommand {
  int id;
  int code;
  bool operator==(const ReceivedCommand&) const = default;
};

struct SampleRecord {
  std::vector<ReceivedCommand> commands;
  int closes = 0;
  int sizes = 0;
};

// What SampleProcedure received since the last reset.
SampleRecord& Received();
void ResetReceived();

// Records WM_COMMAND, WM_CLOSE and WM_SIZE; ends the dialog with IDCANCEL on WM_CLOSE. In
// the main dialog, "..." (IDC_TYPE_TARGET) runs the set-coordinate dialog over it.
INT_PTR SampleProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The Log tick and the interval, brought back at the main dialog's start and kept whenever
// the user changes them. A settings file that cannot be read or written costs the user the
// remembered choice, never the program: one line on standard error says so.
#pragma once

#include "core/process_state.h"
#include "platform/dialog/dialog.h"

// Ticks Log and selects the interval as last chosen; the first launch keeps the defaults.
void RestoreSettings(HWND dialog);
// Keeps what the dialog shows now. A write that fails is told once per process.
void RememberSettings(ProgramState& state, HWND dialog);

// Texts of controls are formatted printf-style as narrow text and widened to UTF-16.
#pragma once

#include <string>

#include "platform/types.h"

// A control's text, formatted.
std::u16string WideFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// SetDlgItemTextW with a formatted text.
void SetDlgItemFormat(HWND dialog, int id, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

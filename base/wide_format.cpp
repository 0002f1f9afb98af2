/*
 * Formats a control's text at full length before widening it, so no fixed buffer cuts it.
 */
#include "base/wide_format.h"

#include "base/narrow_format.h"
#include "platform/dialog/dialog.h"
#include "platform/wide_text.h"

void SetDlgItemFormat(HWND dialog, int id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::u16string text = Utf8ToUtf16(NarrowFormatArgs(format, args));
  va_end(args);
  SetDlgItemTextW(dialog, id, text.c_str());
}

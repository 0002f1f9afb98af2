/*
 * Formats as UTF-8 first and converts the result to UTF-16, which is returned or set as a
 * control's text; both variadic functions go through one va_list helper.
 */
#include "base/wide_format.h"

#include <cstdarg>

#include "base/narrow_format.h"
#include "platform/dialog/dialog.h"
#include "platform/wide_text.h"

namespace {

// Declared separately because GCC rejects an attribute placed after the parameters of a
// definition.
std::u16string WideFormatArgs(const char* format, va_list args)
    __attribute__((format(printf, 1, 0)));

std::u16string WideFormatArgs(const char* format, va_list args) {
  return Utf8ToUtf16(NarrowFormatArgs(format, args));
}

}  // namespace

std::u16string WideFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::u16string text = WideFormatArgs(format, args);
  va_end(args);
  return text;
}

void SetDlgItemFormat(HWND dialog, int id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::u16string text = WideFormatArgs(format, args);
  va_end(args);
  SetDlgItemTextW(dialog, id, text.c_str());
}

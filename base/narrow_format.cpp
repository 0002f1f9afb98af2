/*
 * Formats in two passes: the first only measures, the second writes into a string of that size.
 */
#include "base/narrow_format.h"

#include <cstdio>

std::string NarrowFormatArgs(const char* format, va_list args) {
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

std::string NarrowFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = NarrowFormatArgs(format, args);
  va_end(args);
  return text;
}

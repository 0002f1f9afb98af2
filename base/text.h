// The shared text helpers. Narrow text is UTF-8; wide text is UTF-16.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Every narrow text and path buffer of the program holds 256 bytes, terminator included.
constexpr std::size_t kTextSize = 256;

// Copies a wide text into a narrow buffer as UTF-8 and terminates it. A text whose UTF-8
// form does not fit (terminator included) is refused: the buffer gets an empty text and the
// result is false. True when copied.
bool NarrowCopy(char* dst, std::size_t dstSize, const WCHAR* src);
template <std::size_t N>
bool NarrowCopy(char (&dst)[N], const WCHAR* src) {
  return NarrowCopy(dst, N, src);
}

// Copies a narrow UTF-8 text into a wide buffer and terminates it; refused like NarrowCopy.
bool WidenCopy(WCHAR* dst, std::size_t dstUnits, const char* src);
template <std::size_t N>
bool WidenCopy(WCHAR (&dst)[N], const char* src) {
  return WidenCopy(dst, N, src);
}

// Index from 0 of the first / last byte equal to c, or -1.
int FindChar(const char* s, char c);
int FindLastChar(const char* s, char c);

// Ends s at index n when n is less than its length; otherwise leaves it alone.
void TruncateAt(char* s, int n);

/*
 * Converts text between UTF-8 and UTF-16 into fixed buffers, and finds or cuts at single bytes.
 * Each copy converts in full first and then checks the length, so no character is ever split.
 */
#include "base/text.h"

#include <cstring>
#include <string>

#include "platform/wide_text.h"

bool NarrowCopy(char* dst, std::size_t dstSize, const WCHAR* src) {
  if (dstSize == 0) return false;
  const std::string text = Utf16ToUtf8({src, WideLength(src)});
  if (text.size() >= dstSize) {
    dst[0] = '\0';
    return false;
  }
  // The extra byte is the terminator, which the size check above left room for.
  std::memcpy(dst, text.c_str(), text.size() + 1);
  return true;
}

bool WidenCopy(WCHAR* dst, std::size_t dstUnits, const char* src) {
  if (dstUnits == 0) return false;
  const std::u16string text = Utf8ToUtf16(src);
  if (text.size() >= dstUnits) {
    dst[0] = 0;
    return false;
  }
  std::memcpy(dst, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return true;
}

int FindChar(const char* s, char c) {
  const char* at = std::strchr(s, c);
  // strchr would find the terminator itself, so a search for '\0' is turned into -1.
  return at == nullptr || c == '\0' ? -1 : static_cast<int>(at - s);
}

int FindLastChar(const char* s, char c) {
  const char* at = std::strrchr(s, c);
  return at == nullptr || c == '\0' ? -1 : static_cast<int>(at - s);
}

void TruncateAt(char* s, int n) {
  // A -1 from FindChar therefore leaves the text whole.
  if (n >= 0 && static_cast<std::size_t>(n) < std::strlen(s)) s[n] = '\0';
}

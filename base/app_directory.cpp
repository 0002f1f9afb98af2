/*
 * Derives the program's folder by cutting its own path after the last slash.
 */
#include "base/app_directory.h"

#include <cstring>

#include "platform/kernel.h"

bool GetAppDirectory(char (&out)[kTextSize]) {
  std::memset(out, 0, sizeof out);
  WCHAR modulePath[255] = {};
  const DWORD units = GetModuleFileNameW(nullptr, modulePath, 255);
  // A path cut to the buffer would name the wrong folder.
  if (units == 0 || units >= 255) return false;
  char path[kTextSize] = {};
  if (!NarrowCopy(path, modulePath)) return false;
  const int slash = FindLastChar(path, '/');
  if (slash < 0) {
    out[0] = '/';
  } else {
    // The slash is kept and the cleared buffer supplies the terminator: "/opt/x/lodrin" has its
    // last slash at 6, so 7 bytes give "/opt/x/".
    std::memcpy(out, path, static_cast<std::size_t>(slash) + 1);
  }
  return true;
}

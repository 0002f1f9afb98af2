/*
 * Turns a failed open's errno into one sentence, testing for absence, then permission, then
 * falling back to strerror.
 */
#include "tracklog/log_open_text.h"

#include <cerrno>
#include <cstring>

#include "base/narrow_format.h"

// ENOTDIR counts because a parent in the path is no folder.
bool LogIsMissing(int error) { return error == 0 || error == ENOENT || error == ENOTDIR; }

std::string LogNotOpenedText(int error) {
  if (LogIsMissing(error)) return "Log file not found!";
  if (error == EACCES || error == EPERM) return "The track log cannot be read: permission denied.";
  return NarrowFormat("The track log cannot be opened (%s).", std::strerror(error));
}

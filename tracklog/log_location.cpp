#include "tracklog/log_location.h"

#include <cstdio>
#include <cstring>

#include "base/app_directory.h"

namespace {

bool Fits(int written, std::size_t size) {
  return written > 0 && static_cast<std::size_t>(written) < size;
}

}  // namespace

bool LocateTrackLog(char (&folder)[kTextSize], char (&log)[kTextSize], char (&temp)[kTextSize],
                    const char** problem) {
  std::memset(log, 0, sizeof log);
  std::memset(temp, 0, sizeof temp);
  if (!GetAppDirectory(folder)) {
    *problem = "the path of the program's folder cannot be found or is too long";
    return false;
  }
  const int logLength = std::snprintf(log, sizeof log, "%sgps_data.txt", folder);
  const int tempLength = std::snprintf(temp, sizeof temp, "%sgps_data2.tmp", folder);
  if (!Fits(logLength, sizeof log) || !Fits(tempLength, sizeof temp)) {
    std::memset(log, 0, sizeof log);
    std::memset(temp, 0, sizeof temp);
    *problem = "the path of the program's folder is too long for its track log";
    return false;
  }
  return true;
}

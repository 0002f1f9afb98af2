#include "tracklog/log_location.h"

#include <cstdio>
#include <cstring>

#include "base/app_directory.h"
#include "platform/files.h"
#include "platform/home_folder.h"

namespace {

constexpr const char* kLimit = " (at most 255 bytes with gps_data2.tmp): ";
static_assert(kTextSize == 256, "kLimit names the buffers' limit");

bool Fits(int written, std::size_t size) {
  return written > 0 && static_cast<std::size_t>(written) < size;
}

// The folder and the two paths in it; false, with all three cleared, when they do not fit.
bool FillPaths(const std::string& dir, char (&folder)[kTextSize], char (&log)[kTextSize],
               char (&temp)[kTextSize]) {
  const int folderLength = std::snprintf(folder, sizeof folder, "%s", dir.c_str());
  const int logLength = std::snprintf(log, sizeof log, "%sgps_data.txt", dir.c_str());
  const int tempLength = std::snprintf(temp, sizeof temp, "%sgps_data2.tmp", dir.c_str());
  if (Fits(folderLength, sizeof folder) && Fits(logLength, sizeof log) &&
      Fits(tempLength, sizeof temp)) {
    return true;
  }
  std::memset(folder, 0, sizeof folder);
  std::memset(log, 0, sizeof log);
  std::memset(temp, 0, sizeof temp);
  return false;
}

}  // namespace

bool LocateTrackLog(char (&folder)[kTextSize], char (&log)[kTextSize], char (&temp)[kTextSize],
                    std::string& problem) {
  std::memset(log, 0, sizeof log);
  std::memset(temp, 0, sizeof temp);
  char programFolder[kTextSize];
  if (!GetAppDirectory(programFolder)) {
    std::memset(folder, 0, sizeof folder);
    problem = "the path of the program's folder cannot be found or is too long";
    return false;
  }
  if (CanCreateFileIn(programFolder)) {
    if (FillPaths(programFolder, folder, log, temp)) return true;
    problem = std::string("the path of the program's folder is too long for its track log") +
              kLimit + "move the program to a shorter path";
    return false;
  }
  const std::string data = UserDataFolder() + "lodrin/";
  if (!FillPaths(data, folder, log, temp)) {
    problem = "the path of the data folder " + data + " is too long for the track log" + kLimit +
              "set XDG_DATA_HOME to a shorter path";
    return false;
  }
  CreatePrivateFolders(folder);
  return true;
}

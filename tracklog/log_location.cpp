#include "tracklog/log_location.h"

#include <cstdio>
#include <cstring>

#include "base/app_directory.h"
#include "platform/files.h"
#include "platform/home_folder.h"

namespace {

constexpr const char* kLimit = " (at most 255 bytes with gps_data.txt): ";
static_assert(kTextSize == 256, "kLimit names the buffers' limit");

bool Fits(int written, std::size_t size) {
  return written > 0 && static_cast<std::size_t>(written) < size;
}

// The folder and the log's path in it; false, with both cleared, when they do not fit.
bool FillPaths(const std::string& dir, char (&folder)[kTextSize], char (&log)[kTextSize]) {
  const int folderLength = std::snprintf(folder, sizeof folder, "%s", dir.c_str());
  const int logLength = std::snprintf(log, sizeof log, "%sgps_data.txt", dir.c_str());
  if (Fits(folderLength, sizeof folder) && Fits(logLength, sizeof log)) return true;
  std::memset(folder, 0, sizeof folder);
  std::memset(log, 0, sizeof log);
  return false;
}

// A copy in a folder named "bin" is an installed one.
bool IsInstalledCopy(const std::string& programFolder) {
  const std::string suffix = "/bin/";
  return programFolder.size() >= suffix.size() &&
         programFolder.compare(programFolder.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A log that a copy wrote beside itself before it logged in the data folder: moved there
// once, so that no track is lost. False when there is one that stays where it is.
bool MoveOldLog(const std::string& oldLog, const char* folder, const char* log, LogUse use) {
  if (PathKindAt(oldLog.c_str()) != PathKind::Other || PathKindAt(log) != PathKind::Missing) {
    return true;
  }
  if (use == LogUse::Report) return false;
  return CreatePrivateFolders(folder) && ReplaceFile(oldLog.c_str(), log);
}

}  // namespace

bool LocateTrackLog(char (&folder)[kTextSize], char (&log)[kTextSize], std::string& problem,
                    LogUse use) {
  std::memset(log, 0, sizeof log);
  char programFolder[kTextSize];
  if (!GetAppDirectory(programFolder)) {
    std::memset(folder, 0, sizeof folder);
    problem = "the path of the program's folder cannot be found or is too long";
    return false;
  }
  const bool installed = IsInstalledCopy(programFolder);
  if (!installed && CanCreateFileIn(programFolder)) {
    if (FillPaths(programFolder, folder, log)) return true;
    problem = std::string("the path of the program's folder is too long for its track log") +
              kLimit + "move the program to a shorter path";
    return false;
  }
  const std::string userData = UserDataFolder();
  if (userData.empty()) {
    std::memset(folder, 0, sizeof folder);
    problem =
        "there is no home folder for the track log (HOME is not an absolute folder and the "
        "user has none): set HOME or XDG_DATA_HOME";
    return false;
  }
  const std::string data = userData + "lodrin/";
  if (!FillPaths(data, folder, log)) {
    problem = "the path of the data folder " + data + " is too long for the track log" + kLimit +
              "set XDG_DATA_HOME to a shorter path";
    return false;
  }
  const std::string oldLog = std::string(programFolder) + "gps_data.txt";
  if (!MoveOldLog(oldLog, folder, log, use)) {
    // It stays the log: used where it is rather than a new one begun without its tracks.
    if (FillPaths(programFolder, folder, log)) return true;
  }
  if (use == LogUse::Write) CreatePrivateFolders(folder);
  return true;
}

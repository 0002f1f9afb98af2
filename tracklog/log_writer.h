// The track log as a tracking run appends to it. Every line goes out whole, under the log's
// lock, and is made durable before the call returns. The removal of tracks takes the same
// lock (also from another process) and replaces the file; the writer then follows the file
// that the path names, so no line of the run is lost to a removal.
#pragma once

#include <string>
#include <string_view>

#include "platform/unique_fd.h"

struct TrackLogFile {
  UniqueFd fd;
  std::string path;

  explicit operator bool() const { return static_cast<bool>(fd); }
};

// Opens the log at path for appending (created when missing); false when it cannot.
bool OpenTrackLog(TrackLogFile& log, const char* path);
void CloseTrackLog(TrackLogFile& log);

// Appends one line (with its line feed). A write that fails or ends short is cut back, so the
// log never holds part of a line. True when the line is on disk.
bool AppendToTrackLog(TrackLogFile& log, std::string_view line);

// Removing tracks from the log: the kept groups are written to the temporary file, which is
// checked, synced and renamed over the log in one step, so a failure or a crash at any point
// leaves either the old log or the new one, never a part of either. The removal holds the
// log's lock from its first read to the rename: a run that appends meanwhile waits, then
// follows the new file, and loses no line.
#pragma once

#include <string>

#include "tracklog/track_selection.h"

enum class RemovalResult {
  Removed,
  LogMissing,      // the log cannot be opened for reading
  LockFailed,      // the log's lock cannot be taken
  TempNotCreated,  // the temporary file cannot be created
  ReadFailed,      // reading the log failed part-way
  WriteFailed,     // writing or syncing the temporary file failed
  ReplaceFailed,   // the temporary file cannot be renamed over the log
  NoSuchTrack,     // a track that must exist is not in the log
};

struct RemovalOutcome {
  RemovalResult result = RemovalResult::Removed;
  int error = 0;       // the errno of the failure
  int tracksSeen = 0;  // the tracks of the log, as far as it was read
};

// Rewrites the log without the selected tracks. Lines before the first start line and every
// other track stay, in order. On any failure the log is as it was and the temporary file is
// gone.
RemovalOutcome RemoveTracks(const char* logPath, const char* tempPath,
                            const TrackSelection& tracks);

// What failed, in a sentence that names the file and the system's reason.
std::string DescribeRemovalFailure(const RemovalOutcome& outcome, const char* tempPath);

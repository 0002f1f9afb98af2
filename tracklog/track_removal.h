// Removing tracks from the log: the kept groups are written to a temporary file of this
// removal's own (replacement_file.h), which is checked, synced and renamed over the log in
// one step, so a failure or a crash at any point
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
  NotAFile,        // the log is no regular file (a device, a pipe)
  OwnerNotKept,    // the new log cannot be given the old one's owner and group
};

struct RemovalOutcome {
  RemovalResult result = RemovalResult::Removed;
  int error = 0;         // the errno of the failure
  int tracksSeen = 0;    // the tracks of the log, as far as it was read
  std::string tempFile;  // the temporary file, as messages name it
};

// Rewrites the log without the selected tracks. Lines before the first start line and every
// other track stay, in order, byte for byte. A log reached through a symbolic link is the
// file that the link points to: that file is rewritten, in its own folder, and the link
// stays. The new log keeps the old one's mode, owner and group; a removal that cannot keep
// them (by a user who may not give files away) changes nothing. On any failure the log is as it was and no
// temporary file is left.
RemovalOutcome RemoveTracks(const char* logPath, const TrackSelection& tracks);

// What failed, in a sentence that names the file and the system's reason.
std::string DescribeRemovalFailure(const RemovalOutcome& outcome);

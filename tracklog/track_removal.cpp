#include "tracklog/track_removal.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/narrow_format.h"
#include "platform/file_writer.h"
#include "platform/files.h"
#include "tracklog/log_groups.h"
#include "tracklog/log_lock.h"
#include "tracklog/track_selection.h"

namespace {

RemovalOutcome Failure(RemovalResult result, int error) { return {result, error ? error : EIO}; }

// The log open for reading under its lock, and the file that the path names once the lock is
// held (another removal may have replaced it while this one waited).
UniqueFd OpenLockedLog(const char* logPath, RemovalOutcome& outcome) {
  UniqueFd log;
  if (!LockFileAtPath(log, logPath, OpenForReading)) {
    outcome = Failure(log ? RemovalResult::LockFailed : RemovalResult::LogMissing, errno);
    return UniqueFd();
  }
  return log;
}

// A fresh temporary file: whatever lies at its path (a stale copy, a planted link) is removed
// first, and the file is created anew without following links.
UniqueFd CreateFreshTemp(const char* tempPath) {
  RemoveFile(tempPath);
  return CreateNewFile(tempPath);
}

// A well-formed line is already what the format makes of its words, and goes as it is; other
// groups go word by word, each word whole: cut at a zero byte, a word would lose its end, or
// vanish altogether and shift the groups after it.
void WriteGroup(FileWriter& out, const LogGroup& group) {
  if (!group.line.empty()) {
    out.Append(group.line);
    return;
  }
  for (int w = 0; w < 5; ++w) {
    out.Append(group.WholeWord(w));
    out.Append(w < 4 ? ' ' : '\n');
  }
}

// The copy pass: every group that is not in a selected track, a line of five words each.
RemovalOutcome CopyKeptGroups(LogGroupReader& reader, int temp, const TrackSelection& tracks) {
  FileWriter out(temp);
  out.WriteBackEarly();
  SelectedTrackWalk walk{tracks};
  LogGroup group;
  while (reader.Next(group) && !out.Failed()) {
    if (!InSelectedTrack(walk, group)) WriteGroup(out, group);
  }
  RemovalOutcome outcome;
  if (reader.Failed()) {
    outcome = Failure(RemovalResult::ReadFailed, reader.Error());
  } else if (!out.Flush() || !SyncFile(temp)) {
    outcome = Failure(RemovalResult::WriteFailed, out.Failed() ? out.Error() : errno);
  } else if (tracks.mustExist && !ChosenTracksSeen(walk)) {
    outcome.result = RemovalResult::NoSuchTrack;
  }
  outcome.tracksSeen = walk.tracksSeen;
  return outcome;
}

}  // namespace

RemovalOutcome RemoveTracks(const char* logPath, const char* tempPath,
                            const TrackSelection& tracks) {
  RemovalOutcome outcome;
  UniqueFd log = OpenLockedLog(logPath, outcome);
  if (!log) return outcome;
  UniqueFd temp = CreateFreshTemp(tempPath);
  if (!temp) return Failure(RemovalResult::TempNotCreated, errno);
  // The new log keeps the old one's permissions.
  TakeModeOf(logPath, temp.get());
  // The reader keeps the log open, and with it the lock, until the new log is in place.
  LogGroupReader reader(std::move(log));
  outcome = CopyKeptGroups(reader, temp.get(), tracks);
  temp.Reset();
  if (outcome.result == RemovalResult::Removed && !ReplaceFile(tempPath, logPath)) {
    outcome = Failure(RemovalResult::ReplaceFailed, errno);
  }
  if (outcome.result != RemovalResult::Removed) {
    RemoveFile(tempPath);
    return outcome;
  }
  SyncFolderOf(logPath);
  return outcome;
}

std::string DescribeRemovalFailure(const RemovalOutcome& outcome, const char* tempPath) {
  const char* reason = std::strerror(outcome.error);
  std::string text;
  switch (outcome.result) {
    case RemovalResult::LockFailed:
      text = NarrowFormat("The track log cannot be locked for the removal (%s).", reason);
      break;
    case RemovalResult::TempNotCreated:
      text = NarrowFormat("The temporary file %s cannot be created (%s).", tempPath, reason);
      break;
    case RemovalResult::ReadFailed:
      text = NarrowFormat("The track log cannot be read (%s).", reason);
      break;
    case RemovalResult::WriteFailed:
      text = NarrowFormat("The temporary file %s cannot be written (%s).", tempPath, reason);
      break;
    case RemovalResult::NoSuchTrack:
      text = NarrowFormat("A chosen track is not in the track log, which has %d %s.",
                          outcome.tracksSeen, outcome.tracksSeen == 1 ? "track" : "tracks");
      break;
    default:
      text = NarrowFormat("The temporary file %s cannot replace the track log (%s).", tempPath,
                          reason);
      break;
  }
  return text;
}

#include "tracklog/track_removal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/narrow_format.h"
#include "platform/file_writer.h"
#include "platform/files.h"
#include "platform/replacement_file.h"
#include "tracklog/log_groups.h"
#include "tracklog/log_lock.h"
#include "tracklog/log_writer.h"
#include "tracklog/track_selection.h"

namespace {

RemovalOutcome Failure(RemovalResult result, int error, std::string tempFile = {}) {
  return {result, error ? error : EIO, 0, std::move(tempFile)};
}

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

// The file that the log's path names in the end: a removal rewrites the file that a
// symbolic link points to, beside it, and the link stays.
std::string ResolvedLogPath(const char* logPath) {
  char resolved[PATH_MAX];
  return realpath(logPath, resolved) ? std::string(resolved) : std::string(logPath);
}

// A well-formed line is already what the format makes of its words, and goes as it is; other
// groups go word by word, each word whole: cut at a zero byte, a word would lose its end, or
// vanish altogether and shift the groups after it. A word too long to be held is read again
// from the log and copied through in pieces.
bool WriteGroup(FileWriter& out, LogGroupReader& reader, const LogGroup& group) {
  if (!group.line.empty()) {
    out.Append(group.line);
    return true;
  }
  for (int w = 0; w < 5; ++w) {
    if (!group.IsCut(w)) {
      out.Append(group.WholeWord(w));
    } else if (!reader.CopyLongWord(group, w, out)) {
      return false;
    }
    out.Append(w < 4 ? ' ' : '\n');
  }
  return true;
}

// The copy pass: every group that is not in a selected track, a line of five words each.
RemovalOutcome CopyKeptGroups(LogGroupReader& reader, int temp, const TrackSelection& tracks) {
  FileWriter out(temp);
  out.WriteBackEarly();
  SelectedTrackWalk walk{tracks};
  LogGroup group;
  while (!out.Failed() && reader.Next(group)) {
    if (!InSelectedTrack(walk, group) && !WriteGroup(out, reader, group)) break;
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

RemovalOutcome RemoveTracks(const char* logPath, const TrackSelection& tracks) {
  RemovalOutcome outcome;
  const std::string path = ResolvedLogPath(logPath);
  UniqueFd log = OpenLockedLog(path.c_str(), outcome);
  if (!log) return outcome;
  // Renamed over a device or a pipe, the new file would take its place.
  if (!IsRegularFile(log.get())) return Failure(RemovalResult::NotAFile, EINVAL);
  // A run's unsynced lines are made durable in the old log too: a removal that fails, or a
  // power loss before the new log is in place, leaves the old log with every line it read.
  SyncLogBeforeTaking(log.get());
  // Under the lock no other removal of this log runs: what is left of the pattern is stale.
  RemoveStaleReplacements(path.c_str());
  ReplacementFile temp(path.c_str());
  outcome.tempFile = temp.Description();
  if (!temp.IsOpen()) return Failure(RemovalResult::TempNotCreated, errno, outcome.tempFile);
  // The new log keeps the old one's owner, group and permissions (the owner first, which
  // may clear set-id bits): root's removal must not take a user's log from the user.
  if (!TakeOwnerOf(log.get(), temp.fd())) {
    return Failure(RemovalResult::OwnerNotKept, errno, outcome.tempFile);
  }
  TakeModeOf(path.c_str(), temp.fd());
  // The reader keeps the log open, and with it the lock, until the new log is in place.
  LogGroupReader reader(std::move(log));
  outcome = CopyKeptGroups(reader, temp.fd(), tracks);
  outcome.tempFile = temp.Description();
  if (outcome.result != RemovalResult::Removed) return outcome;
  if (!temp.Replace()) {
    const int error = errno;
    return Failure(RemovalResult::ReplaceFailed, error, temp.Description());
  }
  SyncFolderOf(path.c_str());
  return outcome;
}

std::string DescribeRemovalFailure(const RemovalOutcome& outcome) {
  const char* reason = std::strerror(outcome.error);
  // The temporary file as it begins a sentence.
  std::string tempFile = outcome.tempFile;
  if (!tempFile.empty() && tempFile[0] >= 'a' && tempFile[0] <= 'z') tempFile[0] -= 'a' - 'A';
  const char* temp = tempFile.c_str();
  std::string text;
  switch (outcome.result) {
    case RemovalResult::LockFailed:
      text = NarrowFormat("The track log cannot be locked for the removal (%s).", reason);
      break;
    case RemovalResult::TempNotCreated:
      text = NarrowFormat("%s cannot be created (%s).", temp, reason);
      break;
    case RemovalResult::ReadFailed:
      text = NarrowFormat("The track log cannot be read (%s).", reason);
      break;
    case RemovalResult::WriteFailed:
      text = NarrowFormat("%s cannot be written (%s).", temp, reason);
      break;
    case RemovalResult::NotAFile:
      text = "The track log is not a regular file.";
      break;
    case RemovalResult::OwnerNotKept:
      text = NarrowFormat("The track log's owner and group cannot be kept for the new log (%s).",
                          reason);
      break;
    case RemovalResult::NoSuchTrack:
      text = NarrowFormat("A chosen track is not in the track log, which has %d %s.",
                          outcome.tracksSeen, outcome.tracksSeen == 1 ? "track" : "tracks");
      break;
    default:
      text = NarrowFormat("%s cannot replace the track log (%s).", temp, reason);
      break;
  }
  return text;
}

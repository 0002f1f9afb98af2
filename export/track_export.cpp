#include "export/track_export.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/narrow_format.h"
#include "export/gpx.h"
#include "export/gpx_time.h"
#include "export/kml.h"
#include "platform/files.h"
#include "platform/replacement_file.h"
#include "tracklog/log_writer.h"
#include "tracklog/track_selection.h"

namespace {

constexpr int kGpxFormat = 1;

// A track's name counts the tracks of the whole log from 1, exported or not.
std::string TrackNumberName(int track) { return NarrowFormat("Track %d", track + 1); }

SelectedTrackWalk WriteKmlDocument(LogGroupReader& log, const TrackSelection& tracks,
                                   std::string_view colour, FileWriter& out) {
  WriteKmlHeader(out, colour);
  SelectedTrackWalk walk{tracks};
  bool open = false;  // a placemark is open
  LogGroup group;
  while (!out.Failed() && log.Next(group)) {
    if (!InSelectedTrack(walk, group)) continue;
    if (group.isStart) {
      if (open) WriteKmlPlacemarkEnd(out);
      open = true;
      WriteKmlPlacemarkStart(out, TrackNumberName(group.track), group.words[0], group.words[1]);
    } else {
      WriteKmlFix(out, group);
    }
  }
  if (open) WriteKmlPlacemarkEnd(out);
  WriteKmlFooter(out);
  return walk;
}

SelectedTrackWalk WriteGpxDocument(LogGroupReader& log, const TrackSelection& tracks,
                                   FileWriter& out) {
  WriteGpxHeader(out);
  SelectedTrackWalk walk{tracks};
  LocalDayCache days;
  char isoTime[kIsoTimestampSize];
  bool open = false;  // a track is open
  LogGroup group;
  while (!out.Failed() && log.Next(group)) {
    if (!InSelectedTrack(walk, group)) continue;
    const std::string_view* words = group.words;
    if (group.isStart) {
      if (open) WriteGpxTrackEnd(out);
      open = true;
      StartTrackTimes(days);
      std::string name = TrackNumberName(group.track);
      name.append(", ").append(words[0]).append(" ").append(words[1]);
      WriteGpxTrackStart(out, name);
    } else {
      const bool timed = ToIsoTimestamp(isoTime, words[0], words[1], days);
      const std::string_view time = timed ? std::string_view(isoTime, kIsoTimestampSize - 1) : "";
      WriteGpxFix(out, group, time);
    }
  }
  if (open) WriteGpxTrackEnd(out);
  WriteGpxFooter(out);
  return walk;
}

// The document through the writer, then the checks: a failed read of the log and a failed
// write, the flush included. Output that is synced afterwards goes on to the disk as it is
// written.
ExportOutcome WriteChecked(LogGroupReader& log, const ExportRequest& request, int fd,
                           bool toBeSynced) {
  FileWriter out(fd);
  if (toBeSynced) out.WriteBackEarly();
  const SelectedTrackWalk walk = WriteTrackDocument(log, request, out);
  if (log.Failed()) return {ExportStatus::ReadFailed, log.Error(), walk.tracksSeen};
  if (!out.Flush()) return {ExportStatus::WriteFailed, out.Error(), walk.tracksSeen};
  if (request.tracks.mustExist && !ChosenTracksSeen(walk)) {
    return {ExportStatus::NoSuchTrack, 0, walk.tracksSeen};
  }
  return {ExportStatus::Done, 0, walk.tracksSeen};
}

// Writes the new file whole and durably before it is renamed onto the path, so that a
// failure at any step leaves the old file.
ExportOutcome WriteAndReplace(LogGroupReader& log, const ExportRequest& request,
                              ReplacementFile& file, const char* exportPath) {
  const ExportOutcome written = WriteChecked(log, request, file.fd(), true);
  if (written.status != ExportStatus::Done) return written;
  // The replacement is created private; it takes the mode of the file it replaces, or with
  // none there the mode that creating a file gives.
  if (!TakeModeOf(exportPath, file.fd())) GiveNewFileMode(file.fd());
  if (!SyncFile(file.fd())) return {ExportStatus::WriteFailed, errno};
  if (!file.Replace()) return {ExportStatus::WriteFailed, errno};
  // The new file is in place by now and the old one gone: a failed sync of the folder
  // cannot be undone and only means that the rename might not outlive a power loss.
  SyncFolderOf(exportPath);
  return written;
}

// Whether the log holds every track that must exist, by a pass of its own: for output that
// cannot be taken back once written. The pass ends once the last chosen track has begun.
ExportOutcome CheckSelection(const char* logPath, const TrackSelection& tracks) {
  LogGroupReader log(logPath);
  if (!log.IsOpen()) return {ExportStatus::LogMissing, errno};
  SelectedTrackWalk walk{tracks};
  LogGroup group;
  while (!ChosenTracksSeen(walk) && log.Next(group)) InSelectedTrack(walk, group);
  if (log.Failed()) return {ExportStatus::ReadFailed, log.Error(), walk.tracksSeen};
  if (!ChosenTracksSeen(walk)) return {ExportStatus::NoSuchTrack, 0, walk.tracksSeen};
  return {ExportStatus::Done, 0, walk.tracksSeen};
}

}  // namespace

SelectedTrackWalk WriteTrackDocument(LogGroupReader& log, const ExportRequest& request,
                                     FileWriter& out) {
  if (request.format == kGpxFormat) return WriteGpxDocument(log, request.tracks, out);
  const bool known = request.colour >= 0 && request.colour < kKmlColourCount;
  return WriteKmlDocument(log, request.tracks, KmlColourTable[known ? request.colour : 0], out);
}

ExportOutcome ExportTracksToFile(const char* logPath, const ExportRequest& request,
                                 const char* exportPath) {
  UniqueFd logFile = OpenForReading(logPath);
  if (!logFile) return {ExportStatus::LogMissing, errno};
  // The rename would put the document in place of the log, and the log would be lost.
  if (IsFileAt(logFile.get(), exportPath)) return {ExportStatus::NotCreated, EEXIST};
  if (!MayReplaceFile(exportPath)) return {ExportStatus::NotCreated, errno};
  SyncLogBeforeTaking(logFile.get());
  LogGroupReader log(std::move(logFile));
  RemoveStaleReplacements(exportPath);
  ReplacementFile file(exportPath);
  if (!file.IsOpen()) return {ExportStatus::NotCreated, errno};
  return WriteAndReplace(log, request, file, exportPath);
}

ExportOutcome ExportTracksToDescriptor(const char* logPath, const ExportRequest& request, int fd) {
  if (request.tracks.mustExist) {
    const ExportOutcome checked = CheckSelection(logPath, request.tracks);
    if (checked.status != ExportStatus::Done) return checked;
  }
  UniqueFd logFile = OpenForReading(logPath);
  if (!logFile) return {ExportStatus::LogMissing, errno};
  SyncLogBeforeTaking(logFile.get());
  LogGroupReader log(std::move(logFile));
  return WriteChecked(log, request, fd, false);
}

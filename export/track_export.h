// The export of selected tracks of the log as one KML or GPX document: one pass over the log
// with the selected-track walk, the document written as the log is read, so that memory
// stays the selection and a few buffers whatever the log's size. The document goes into a
// file safely or to an open descriptor.
#pragma once

#include "platform/file_writer.h"
#include "tracklog/log_groups.h"
#include "tracklog/track_selection.h"

// What to export.
struct ExportRequest {
  TrackSelection tracks;
  int format = 0;  // the format list's row: 1 GPX, any other KML
  int colour = 0;  // a row of the colour list (KmlColourTable); outside 0..7, red
};

enum class ExportStatus {
  Done,
  LogMissing,   // the log could not be opened; nothing was written
  NotCreated,   // the output file could not be created; nothing was written
  ReadFailed,   // a read of the log failed
  WriteFailed,  // writing, flushing, syncing or renaming the output failed
  NoSuchTrack,  // a track that must exist is not in the log; no file was replaced
};

struct ExportOutcome {
  ExportStatus status = ExportStatus::Done;
  int error = 0;       // the errno of the failure, 0 when done
  int tracksSeen = 0;  // the tracks of the log, as far as it was read
};

// Writes the whole document of the request's tracks, read from the log from where it stands,
// to out. Stops reading once a write has failed. The caller checks log.Failed() and flushes.
// Returns the walk, which says how many tracks the log held.
SelectedTrackWalk WriteTrackDocument(LogGroupReader& log, const ExportRequest& request,
                                     FileWriter& out);

// Exports into the file at exportPath without ever leaving half a file there: the document
// goes into a new file of this export's own beside it (replacement_file.h) that takes the
// mode of the file it replaces (if any), is synced and renamed onto the path. On any failure
// the new file is gone and whatever was at the path stays as it was; what killed exports to
// the path left is removed first. Refuses (NotCreated) a path that names the log itself, a
// folder, or anything else than a file the user may write. Both exports sync the log before
// they read it, so that no fix is exported that a power loss could take from the log.
ExportOutcome ExportTracksToFile(const char* logPath, const ExportRequest& request,
                                 const char* exportPath);

// Exports to an open descriptor (standard output, say), which stays the caller's. A
// selection whose tracks must exist is checked by a first pass, so that nothing is written
// when the log does not hold them.
ExportOutcome ExportTracksToDescriptor(const char* logPath, const ExportRequest& request, int fd);

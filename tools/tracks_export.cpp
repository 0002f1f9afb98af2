/*
 * Maps the format and colour names of the command line to list rows, runs the export and turns its
 * outcome into an exit status with a message. FormatRow and ColourRow come first, as ExportCommand
 * takes rows already found. It sends the document to a file or to a descriptor, and Report words
 * the result for both.
 */
#include "tools/tracks_export.h"

#include <cstring>
#include <string_view>

#include "export/track_export.h"
#include "tools/failure.h"
#include "tracklog/log_open_text.h"

namespace {

// The rows of the export dialog's colour list, whose index the export takes.
const char* const ColourNameTable[] = {"red",     "green",  "blue",  "cyan",
                                       "magenta", "yellow", "white", "black"};

// Folds only a, so b must be given in lower case: "GPX" as a matches "gpx" as b, but not the other
// way round. Letters outside ASCII are compared as they are.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

int Report(const ExportOutcome& outcome, const TrackChoice& tracks, const std::string& output,
           const std::string& logPath) {
  const std::string reason = std::strerror(outcome.error);
  switch (outcome.status) {
    case ExportStatus::Done:
      return 0;
    case ExportStatus::LogMissing:
      return Fail(LogNotOpenedText(outcome.error) + " (" + logPath + ")");
    case ExportStatus::NotCreated:
      return Fail("There was an error while creating the file " + output + ": " + reason);
    case ExportStatus::NoSuchTrack:
      // On standard output part of the document may already have gone out, so the statement that
      // nothing was exported is added for a file only.
      return Fail(NoSuchTrackText(tracks, outcome.tracksSeen) +
                  (output == "-" ? "" : "; nothing was exported"));
    case ExportStatus::ReadFailed:
      return Fail("the log " + logPath + " cannot be read: " + reason);
    default:
      return Fail("There was an error while writing the file " + output + ": " + reason +
                  (output == "-" ? "" : "; nothing was exported"));
  }
}

}  // namespace

std::optional<int> FormatRow(std::string_view name) {
  if (SameLetters(name, "kml")) return 0;
  if (SameLetters(name, "gpx")) return 1;
  return std::nullopt;
}

std::optional<int> ColourRow(std::string_view name) {
  // The bound is the length of ColourNameTable, and the two must change together.
  for (int i = 0; i < 8; ++i) {
    if (SameLetters(name, ColourNameTable[i])) return i;
  }
  return std::nullopt;
}

int ExportCommand(int format, int colour, const TrackChoice& tracks, const std::string& output,
                  const std::string& logPath) {
  const ExportRequest request{tracks.Selection(), format, colour};
  const ExportOutcome outcome = output == "-"
                                    ? ExportTracksToDescriptor(logPath.c_str(), request, 1)
                                    : ExportTracksToFile(logPath.c_str(), request, output.c_str());
  return Report(outcome, tracks, output, logPath);
}

/*
 * Carries out the removal and the export of the tracks selected in IDC_TRACKS. Both start from the
 * number of selected rows, stop with a message when there are none, turn the rows into track
 * numbers through ReadSelectedTracks and hand these with the log's path to the log or export code.
 * What comes back is a status with an error code, which is put into words for the user here.
 */
#include "ui/selected_tracks.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/narrow_format.h"
#include "export/track_export.h"
#include "platform/dialog/dialog.h"
#include "platform/wide_text.h"
#include "resources/resource_ids.h"
#include "tracklog/track_removal.h"
#include "ui/track_list_box.h"

namespace {

// The message box for an outcome, owned by the export dialog.
void ShowOutcome(HWND dialog, const ExportOutcome& outcome, const char* exportPath) {
  switch (outcome.status) {
    case ExportStatus::Done:
      MessageBoxW(dialog, CompletionText(exportPath).c_str(), u"Info", MB_OK);
      return;
    case ExportStatus::LogMissing:
      TellLogNotOpened(dialog, outcome.error);
      return;
    case ExportStatus::NoSuchTrack:
      MessageBoxW(dialog, u"The selected tracks are no longer in the track log.", u"Error", MB_OK);
      return;
    case ExportStatus::NotCreated:
      MessageBoxW(dialog, u"There was an error while creating the file. Choose another filename!",
                  u"Error", MB_OK);
      return;
    case ExportStatus::ReadFailed:
    case ExportStatus::WriteFailed: {
      // Completes the sentence below: a WriteFailed with ENOSPC reads "The export failed while
      // writing the file: No space left on device. Nothing was saved."
      const char* what =
          outcome.status == ExportStatus::ReadFailed ? "reading the track log" : "writing the file";
      const std::u16string text =
          Utf8ToUtf16(NarrowFormat("The export failed while %s: %s. Nothing was saved.", what,
                                   std::strerror(outcome.error)));
      MessageBoxW(dialog, text.c_str(), u"Error", MB_OK);
      return;
    }
  }
}

}  // namespace

std::u16string CompletionText(const char* exportPath) {
  return u"Export completed!\n" + Utf8ToUtf16(exportPath);
}

void RemoveSelectedTracks(HWND dialog, const char* logPath) {
  // LB_GETSELCOUNT answers LB_ERR, a negative number, when it fails, so the test below takes that
  // case together with an empty selection.
  const LRESULT count = SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSELCOUNT, 0, 0);
  if (count <= 0) {
    MessageBoxW(dialog, u"Select at least one track to remove.", u"Info", MB_OK);
    return;
  }
  if (MessageBoxW(dialog, u"Do you want to remove the selected tracks?", u"Confirm", MB_OKCANCEL) !=
      IDOK) {
    return;
  }
  const std::vector<int> tracks = ReadSelectedTracks(dialog, static_cast<int>(count));
  const RemovalOutcome outcome = RemoveTracks(logPath, {tracks});
  if (outcome.result == RemovalResult::LogMissing) {
    TellLogNotOpened(dialog, outcome.error);
    return;
  }
  if (outcome.result != RemovalResult::Removed) {
    const std::u16string text = Utf8ToUtf16(DescribeRemovalFailure(outcome) +
                                            " No track was removed; the log is unchanged.");
    MessageBoxW(dialog, text.c_str(), u"Error", MB_OK);
    return;
  }
  // Reached only after a removal, when the rows still show the old log; the failures above leave
  // the list and its selection as they are.
  FillTrackList(dialog, logPath);
}

bool ExportSelectedTracks(HWND dialog, const char* logPath, const char* exportPath) {
  const LRESULT selected = SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSELCOUNT, 0, 0);
  if (selected <= 0) {
    MessageBoxW(dialog, u"Select at least one track.", u"Info", MB_OK);
    return false;
  }
  const std::vector<int> tracks = ReadSelectedTracks(dialog, static_cast<int>(selected));
  ExportRequest request;
  request.tracks.numbers = tracks;
  // The row index itself is the value handed on, here and for the colour, so the order of the rows
  // in both lists must agree with the numbers the export expects.
  request.format = static_cast<int>(SendDlgItemMessageW(dialog, IDC_FORMAT, CB_GETCURSEL, 0, 0));
  request.colour = static_cast<int>(SendDlgItemMessageW(dialog, IDC_COLOUR, CB_GETCURSEL, 0, 0));
  const ExportOutcome outcome = ExportTracksToFile(logPath, request, exportPath);
  ShowOutcome(dialog, outcome, exportPath);
  return outcome.status == ExportStatus::Done;
}

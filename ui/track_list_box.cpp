#include "ui/track_list_box.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "base/text.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/list_rows.h"
#include "platform/wide_text.h"
#include "resources/resource_ids.h"
#include "tracklog/log_open_text.h"
#include "tracklog/track_starts.h"

namespace {

// Two words and the blank, cut to what the handheld's row held: 63 characters.
constexpr std::size_t kRowTextSize = 64;

// The export list's rows: the tracks of the log, each row's text read from the log when the
// row is drawn; a row's data is its track's number, which is its place in the log.
class TrackRows : public RowSource {
 public:
  explicit TrackRows(std::unique_ptr<TrackStarts> starts) : starts_(std::move(starts)) {}
  int Count() const override {
    return static_cast<int>(std::min<std::size_t>(starts_->Count(), INT_MAX));
  }
  LPARAM Data(int row) const override { return row; }

 protected:
  std::u16string FetchText(int row) const override {
    const std::string narrow = starts_->StartText(static_cast<std::size_t>(row), kRowTextSize - 1);
    // Each byte becomes the unit of the same value, as WidenCopy makes it.
    return std::u16string(narrow.begin(), narrow.end());
  }

 private:
  std::unique_ptr<const TrackStarts> starts_;
};

}  // namespace

void TellLogNotOpened(HWND dialog, int error) {
  const std::u16string text = Utf8ToUtf16(LogNotOpenedText(error));
  MessageBoxW(dialog, text.c_str(), LogIsMissing(error) ? u"Info" : u"Error", MB_OK);
}

void FillTrackList(HWND dialog, const char* logPath) {
  auto starts = std::make_unique<TrackStarts>(logPath);
  if (!starts->IsOpen()) {
    TellLogNotOpened(dialog, starts->OpenError());
    return;
  }
  // A list holds at most INT_MAX rows; a log with more lists its first ones.
  const std::shared_ptr<const RowSource> rows = std::make_shared<TrackRows>(std::move(starts));
  SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETROWSOURCE, 0, reinterpret_cast<LPARAM>(&rows));
}

std::vector<int> ReadSelectedTracks(HWND dialog, int selectedCount) {
  std::vector<int> tracks(selectedCount > 0 ? static_cast<std::size_t>(selectedCount) : 0);
  if (tracks.empty()) return tracks;
  const LRESULT rows = SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSELITEMS, tracks.size(),
                                           reinterpret_cast<LPARAM>(tracks.data()));
  tracks.resize(rows > 0 ? static_cast<std::size_t>(rows) : 0);
  for (int& row : tracks) {
    row = static_cast<int>(
        SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
  }
  return tracks;
}

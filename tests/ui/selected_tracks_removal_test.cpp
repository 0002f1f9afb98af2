// The export dialog's list and "Remove" in the export dialog's template, run headless.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog/headless.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"
#include "support/file_call_faults.h"
#include "support/list_rows.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "ui/selected_tracks.h"
#include "ui/track_list_box.h"

namespace {

// The export dialog's list and "Remove", as the dialog wires them.
std::string dialogLog;
// A plain function cannot capture the fixture, so the path comes through dialogLog, which must be
// set before the template runs: WM_INITDIALOG reads the log at once. The list and the removal get
// the same path, so row numbers and log tracks agree. Each WM_COMMAND counts as handled, whether
// or not it comes from "Remove".
INT_PTR RemovingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) FillTrackList(dialog, dialogLog.c_str());
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_REMOVE) {
    RemoveSelectedTracks(dialog, dialogLog.c_str());
  }
  if (message == WM_CLOSE) EndDialog(dialog, 0);
  return message == WM_INITDIALOG || message == WM_COMMAND || message == WM_CLOSE;
}

// Each test starts from its own temporary folder holding a new copy of kLog, with the headless
// state reset so that no box or responder of an earlier test is seen.
class RemoveSelectedTracksTest : public ::testing::Test {
 protected:
  std::string log() const { return dir.File("gps_data.txt"); }
  void SetUp() override {
    dialogLog = log();
    WriteFile(log(), kLog);
    ResetHeadless();
  }
  // The lambda holds the answer by value, since the responder is called long after this method has
  // returned.
  void Answer(int answer) {
    SetMessageBoxResponder(
        [answer](HWND, const std::u16string&, const std::u16string&, UINT) { return answer; });
  }
  // Joins each row's text and its item data, so one comparison checks both: data 1 gives "=1". The
  // single character holds only for data from 0 to 9.
  static std::vector<std::u16string> Rows(HWND d) {
    std::vector<std::u16string> rows;
    for (const ItemState& item : ListRows(d, IDC_TRACKS)) {
      rows.push_back(item.text + u"=" + std::u16string(1, u'0' + item.data));
    }
    return rows;
  }
  static std::vector<std::pair<std::u16string, std::u16string>> Shown() {
    std::vector<std::pair<std::u16string, std::u16string>> boxes;
    for (const MessageBoxRecord& r : MessageBoxLog()) boxes.emplace_back(r.caption, r.text);
    return boxes;
  }
  TempDir dir;
};

using Boxes = std::vector<std::pair<std::u16string, std::u16string>>;

TEST_F(RemoveSelectedTracksTest, ConfirmedRemovalRefillsTheList) {
  Answer(IDOK);
  RunTemplate(
      IDD_EXPORT,
      [](HWND d) {
        TapListRow(d, IDC_TRACKS, 1);
        ClickButton(d, IDC_REMOVE);
        // Row 1 is gone and the former row 2 now carries 1, not 2: the refill numbers the tracks
        // as they stand in the rewritten log. A stale number would make the next removal take the
        // wrong track.
        EXPECT_EQ(Rows(d), (std::vector<std::u16string>{u"05/03/2009 14.07.09=0",
                                                        u"06/03/2009 08.00.00=1"}));
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_TRACKS, LB_GETSELCOUNT, 0, 0), 0);
      },
      RemovingProcedure);
  EXPECT_EQ(Shown(), (Boxes{{u"Confirm", u"Do you want to remove the selected tracks?"}}));
  EXPECT_EQ(MessageBoxLog()[0].type, MB_OKCANCEL);
  EXPECT_EQ(ReadFile(log()), kBefore + kTrack0 + kTrack2);
}

TEST_F(RemoveSelectedTracksTest, NothingSelectedOnlySaysSo) {
  RunTemplate(
      IDD_EXPORT, [](HWND d) { ClickButton(d, IDC_REMOVE); }, RemovingProcedure);
  // Comparing the whole list also shows that no confirmation was asked.
  EXPECT_EQ(Shown(), (Boxes{{u"Info", u"Select at least one track to remove."}}));
  EXPECT_EQ(ReadFile(log()), kLog);
}

TEST_F(RemoveSelectedTracksTest, CancelChangesNothing) {
  Answer(IDCANCEL);
  RunTemplate(
      IDD_EXPORT,
      [](HWND d) {
        TapListRow(d, IDC_TRACKS, 0);
        ClickButton(d, IDC_REMOVE);
        EXPECT_EQ(Rows(d).size(), 3u);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_TRACKS, LB_GETSEL, 0, 0), 1) << "still selected";
      },
      RemovingProcedure);
  EXPECT_EQ(ReadFile(log()), kLog);
}

TEST_F(RemoveSelectedTracksTest, LogDeletedWhileTheDialogIsOpen) {
  Answer(IDOK);
  RunTemplate(
      IDD_EXPORT,
      [&](HWND d) {
        // The list was filled on opening, so its rows outlive the file and one can still be
        // selected.
        std::remove(log().c_str());
        TapListRow(d, IDC_TRACKS, 0);
        ClickButton(d, IDC_REMOVE);
        EXPECT_EQ(Rows(d).size(), 3u);
      },
      RemovingProcedure);
  // The order matters: the question comes first, and the missing log is told only after OK.
  EXPECT_EQ(Shown(), (Boxes{{u"Confirm", u"Do you want to remove the selected tracks?"},
                            {u"Info", u"Log file not found!"}}));
}

TEST_F(RemoveSelectedTracksTest, FailureSaysWhatFailedAndKeepsTheLog) {
  Answer(IDOK);
  FileCallFaults faults;
  faults.Fail(FileCall::Create, 1, EACCES);
  RunTemplate(
      IDD_EXPORT,
      [](HWND d) {
        TapListRow(d, IDC_TRACKS, 0);
        ClickButton(d, IDC_REMOVE);
      },
      RemovingProcedure);
  const std::vector<MessageBoxRecord> boxes = MessageBoxLog();
  // Stops the test here on a wrong count, as boxes[1] is read below.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, u"Error");
  EXPECT_NE(boxes[1].text.find(u"cannot be created (Permission denied)"), std::u16string::npos);
  // The message promises an unchanged log, and the comparison of the file below holds it to that.
  EXPECT_NE(boxes[1].text.find(u"the log is unchanged"), std::u16string::npos);
  EXPECT_EQ(ReadFile(log()), kLog);
}

}  // namespace

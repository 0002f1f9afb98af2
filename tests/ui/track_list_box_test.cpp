/*
 * Runs FillTrackList inside the export dialog's template and checks the rows, their numbers and
 * the boxes shown. Each test writes a log, puts its path in the shared fillLogPath and only then
 * runs the template, whose procedure fills the list on WM_INITDIALOG. The failing cases take the
 * log away or make it unreadable, then look at the recorded boxes.
 */
#include "ui/track_list_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialog/headless.h"
#include "platform/dialog/view.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

// Fills the list on opening, as the export dialog does.
std::string fillLogPath;
// Returns nonzero for just the two messages it handles; others are left to the dialog's default
// handling.
INT_PTR FillingProcedure(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) FillTrackList(dialog, fillLogPath.c_str());
  if (message == WM_CLOSE) EndDialog(dialog, 0);
  return message == WM_INITDIALOG || message == WM_CLOSE;
}

TEST(FillTrackListTest, OneRowPerTrackWithItsNumber) {
  TempDir dir;
  fillLogPath = dir.File("gps_data.txt");
  WriteFile(fillLogPath, kTwoTracks);
  ResetHeadless();
  RunTemplate(
      IDD_EXPORT,
      [](HWND d) {
        const std::vector<ItemState> rows = ReadControl(d, IDC_TRACKS)->items;
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].text, u"05/03/2009 14.07.09");
        // The item data counts tracks from 0 in log order.
        EXPECT_EQ(rows[0].data, 0);
        EXPECT_EQ(rows[1].text, u"05/03/2009 16.30.00");
        EXPECT_EQ(rows[1].data, 1);
        EXPECT_FALSE(rows[0].selected || rows[1].selected);
      },
      FillingProcedure);
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST(FillTrackListTest, MissingLogIsReportedAndTheListKeepsItsRows) {
  TempDir dir;
  fillLogPath = dir.File("gps_data.txt");
  WriteFile(fillLogPath, kTwoTracks);
  ResetHeadless();
  RunTemplate(
      IDD_EXPORT,
      [&](HWND d) {
        std::remove(fillLogPath.c_str());
        // A second fill, now without a log: it must fail before it clears the rows of the first.
        FillTrackList(d, fillLogPath.c_str());
        EXPECT_EQ(ReadControl(d, IDC_TRACKS)->items.size(), 2u);
      },
      FillingProcedure);
  const std::vector<MessageBoxRecord> boxes = MessageBoxLog();
  // One box in all, so the fill on opening raised none.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Log file not found!");
  EXPECT_EQ(boxes[0].caption, u"Info");
  EXPECT_EQ(boxes[0].type, MB_OK);
}

// A log that the user may not read is no missing log: the box says why, as an error.
TEST(FillTrackListTest, ALogThatMayNotBeReadIsToldAsSuch) {
  TempDir dir;
  fillLogPath = dir.File("gps_data.txt");
  WriteFile(fillLogPath, kTwoTracks);
  // Mode 0 shuts out even the file's owner, but not root, hence the fill under AsUnprivileged
  // below.
  ASSERT_EQ(chmod(fillLogPath.c_str(), 0), 0);
  ASSERT_TRUE(GiveToUnprivileged(dir.path()));
  EXPECT_TRUE(AsUnprivileged([] {
    ResetHeadless();
    RunTemplate(IDD_EXPORT, [](HWND) {}, FillingProcedure);
    const std::vector<MessageBoxRecord> boxes = MessageBoxLog();
    // The checks are folded into one bool, which the EXPECT_TRUE outside judges.
    return boxes.size() == 1 &&
           boxes[0].text == u"The track log cannot be read: permission denied." &&
           boxes[0].caption == u"Error";
  }));
}

}  // namespace

// ExportSelectedTracks in the export dialog's template, run headless. A procedure of the
// test's own fills the lists as the dialog fills them (one row per track of three_tracks.log,
// item data its number; the format and colour lists); the test taps rows and chooses items as
// the user would, then exports.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "export/export_support.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/user_actions.h"
#include "platform/wide_text.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"
#include "ui/selected_tracks.h"

namespace {

// These are positions in the combo boxes and have to follow the order in which ExportProcedure
// adds the strings: GPX comes second after KML, Blue third after Red and Green.
constexpr int kGpxRow = 1;
constexpr int kBlueRow = 2;

// Stands in for the dialog's real procedure: it fills the lists when the dialog opens and ends it
// on a close request. It selects nothing, so each test starts without a chosen track, format or
// colour.
INT_PTR ExportProcedure(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    for (const char16_t* colour :
         {u"Red", u"Green", u"Blue", u"Cyan", u"Magenta", u"Yellow", u"White", u"Black"}) {
      SendDlgItemMessageW(dialog, IDC_COLOUR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colour));
    }
    const char16_t* rows[] = {u"05/03/2009 14.07.09", u"05/03/2009 16.30.00",
                              u"06/03/2009 09.00.00"};
    for (int track = 0; track < 3; ++track) {
      // LB_ADDSTRING gives the row at which the text was placed. The track number is attached to
      // that row and not to the loop counter, so text and number stay together wherever the list
      // puts the text.
      const LRESULT row = SendDlgItemMessageW(dialog, IDC_TRACKS, LB_ADDSTRING, 0,
                                              reinterpret_cast<LPARAM>(rows[track]));
      SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETITEMDATA, static_cast<WPARAM>(row), track);
    }
    for (const char16_t* format : {u"KML", u"GPX"}) {
      SendDlgItemMessageW(dialog, IDC_FORMAT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format));
    }
    return 1;
  }
  if (message == WM_CLOSE) {
    EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}

// Holds the parts of a message box that differ between tests. Owner and type are the same for each
// box and are checked in Export.
struct Box {
  std::u16string text, caption;
  bool operator==(const Box&) const = default;
};

// Lets GoogleTest print a box when a comparison fails. The comparison itself works on the UTF-16
// texts, so narrowing the units here cannot affect a result.
std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << std::string(box.text.begin(), box.text.end()) << " / "
             << std::string(box.caption.begin(), box.caption.end());
}

class ExportSelectedTracksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    // An export already stands at the target path, so the failure tests can show that a failed
    // export leaves the old file as it was.
    WriteFile(previous, "the previous export");
  }
  void TearDown() override { ResetHeadless(); }

  // Runs the dialog: choose(dialog) acts as the user, then "Export as ..." ends in an export
  // to exportPath. Gives the message boxes shown, each checked to be an OK box of the dialog.
  std::vector<Box> Export(const std::function<void(HWND)>& choose, const std::string& exportPath,
                          const std::string& log = GoldenPath("three_tracks.log")) {
    // Set inside the dialog's body and compared after it has closed, to check that each box was
    // owned by this dialog.
    HWND shown = nullptr;
    RunTemplate(
        IDD_EXPORT,
        [&](HWND dialog) {
          shown = dialog;
          choose(dialog);
          ExportSelectedTracks(dialog, log.c_str(), exportPath.c_str());
        },
        ExportProcedure);
    std::vector<Box> boxes;
    for (const MessageBoxRecord& record : MessageBoxLog()) {
      EXPECT_EQ(record.owner, shown);
      EXPECT_EQ(record.type, MB_OK);
      boxes.push_back({record.text, record.caption});
    }
    return boxes;
  }
  // The exact set of entries matters as much as the content: a failed export must not leave a
  // partial or temporary file beside the old one.
  void ExpectPreviousUntouched() {
    EXPECT_EQ(ReadFile(previous), "the previous export");
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"previous.kml"});
  }

  ScopedTimeZone zone{kGoldenZone};
  TempDir dir;
  // Has to follow dir, whose path it uses while the members are being built.
  const std::string previous = dir.File("previous.kml");
  // The box that tells a completed export into the file at path.
  static Box Completed(const std::string& path) {
    // Spells the text out instead of calling CompletionText, so a change of wording there makes
    // these tests fail.
    return {u"Export completed!\n" + Utf8ToUtf16(path), u"Info"};
  }
};

TEST_F(ExportSelectedTracksTest, OneTrackOfThreeInBlue) {
  const auto boxes = Export(
      [](HWND d) {
        // Row 1 carries item data 1, the second track of the log. No format is chosen, and the
        // result must still be KML; it also has to replace the old file's content completely.
        TapListRow(d, IDC_TRACKS, 1);
        ChooseComboItem(d, IDC_COLOUR, kBlueRow);
      },
      previous);
  EXPECT_EQ(boxes, std::vector<Box>{Completed(previous)});
  EXPECT_EQ(ReadFile(previous), ReadFile(GoldenPath("one_of_three_blue.kml")));
  EXPECT_EQ(XmllintErrors(previous), "");
}

TEST_F(ExportSelectedTracksTest, TracksZeroAndTwoAsGpx) {
  const std::string out = dir.File("tracks.gpx");
  const auto boxes = Export(
      [](HWND d) {
        // Taps add to the selection, so row 2 stays selected when row 0 is tapped. Track 1 is left
        // out between them, which shows that the export does not take a continuous range.
        TapListRow(d, IDC_TRACKS, 2);
        TapListRow(d, IDC_TRACKS, 0);
        ChooseComboItem(d, IDC_FORMAT, kGpxRow);
      },
      out);
  EXPECT_EQ(boxes, std::vector<Box>{Completed(out)});
  EXPECT_EQ(ReadFile(out), ReadFile(GoldenPath("tracks_0_and_2.gpx")));
}

TEST_F(ExportSelectedTracksTest, EveryRowAsKmlWithNothingChosenInTheCombos) {
  const std::string out = dir.File("all.kml");
  const auto boxes = Export(
      [](HWND d) {
        for (int row = 0; row < 3; ++row) TapListRow(d, IDC_TRACKS, row);
      },
      out);
  EXPECT_EQ(boxes, std::vector<Box>{Completed(out)});
  EXPECT_EQ(ReadFile(out), ReadFile(GoldenPath("all_tracks.kml")));
}

TEST_F(ExportSelectedTracksTest, NoSelection) {
  const auto boxes = Export(
      [](HWND d) {
        TapListRow(d, IDC_TRACKS, 1);
        TapListRow(d, IDC_TRACKS, 1);  // and off again
      },
      previous);
  EXPECT_EQ(boxes, (std::vector<Box>{{u"Select at least one track.", u"Info"}}));
  ExpectPreviousUntouched();
}

TEST_F(ExportSelectedTracksTest, LogMissing) {
  const auto boxes =
      Export([](HWND d) { TapListRow(d, IDC_TRACKS, 0); }, previous, dir.File("gps_data.txt"));
  EXPECT_EQ(boxes, (std::vector<Box>{{u"Log file not found!", u"Info"}}));
  ExpectPreviousUntouched();
}

TEST_F(ExportSelectedTracksTest, OutputNotCreatable) {
  // The same message covers two causes: a folder on the way that does not exist, and a target that
  // is itself a folder.
  const Box notCreated{u"There was an error while creating the file. Choose another filename!",
                       u"Error"};
  EXPECT_EQ(Export([](HWND d) { TapListRow(d, IDC_TRACKS, 0); }, dir.File("missing/a.kml")),
            std::vector<Box>{notCreated});
  // The log keeps the box of the first export; without the reset the second call would return two
  // boxes.
  ResetHeadless();
  EXPECT_EQ(Export([](HWND d) { TapListRow(d, IDC_TRACKS, 0); }, dir.path()),
            std::vector<Box>{notCreated})
      << "a folder";
  ExpectPreviousUntouched();
}

TEST_F(ExportSelectedTracksTest, ReadOfTheLogFails) {
  // On Linux a folder can be opened for reading but not read as a file, so the export gets past
  // the "not found" check and fails at its first read.
  mkdir(dir.File("log").c_str(), 0700);
  const auto boxes =
      Export([](HWND d) { TapListRow(d, IDC_TRACKS, 0); }, previous, dir.File("log"));
  // Removed before the final check, which accepts nothing but previous.kml in the folder.
  rmdir(dir.File("log").c_str());
  EXPECT_EQ(boxes, (std::vector<Box>{{u"The export failed while reading the track log: Is a "
                                      u"directory. Nothing was saved.",
                                      u"Error"}}));
  ExpectPreviousUntouched();
}

TEST_F(ExportSelectedTracksTest, WriteFails) {
  // The limit of 1000 bytes makes writing fail partway. All three tracks are selected so that the
  // output grows beyond it.
  const std::string result = WithFileSizeLimit(1000, [&] {
    const auto boxes = Export(
        [](HWND d) {
          for (int row = 0; row < 3; ++row) TapListRow(d, IDC_TRACKS, row);
        },
        previous);
    // The callback's result is a single string, so the boxes are joined into one line each, and an
    // unexpected second box would show up as an extra line.
    std::string texts;
    for (const Box& box : boxes) {
      texts += std::string(box.text.begin(), box.text.end()) + " / " +
               std::string(box.caption.begin(), box.caption.end()) + "\n";
    }
    return texts;
  });
  EXPECT_EQ(result,
            "The export failed while writing the file: File too large. Nothing was saved. / "
            "Error\n");
  ExpectPreviousUntouched();
}

}  // namespace

// The completed box names the file on a line of its own, whatever its path holds.
TEST(CompletionTextTest, TheTextThenThePath) {
  const struct {
    const char* path;
    const char16_t* text;
  } cases[] = {
      {"/home/walker/track3.gpx", u"Export completed!\n/home/walker/track3.gpx"},
      {"/home/wälker/地図/a b.kml", u"Export completed!\n/home/wälker/地図/a b.kml"},
  };
  // The path goes in as UTF-8 and comes out as UTF-16, with the space and the non-ASCII letters of
  // the second case unchanged.
  for (const auto& c : cases) EXPECT_EQ(CompletionText(c.path), c.text) << c.path;
}

// The export dialog as the user meets it: its lists on opening, Select All and Unselect All,
// "Export as ..." through the save-location dialog into a file of the home folder, Cancel,
// Remove, and the ways out.
#include "ui/export_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "platform/wide_text.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"
#include "support/scoped_env.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "support/test_program_state.h"
#include "ui/main_dialog.h"

namespace {

// The macro has to expand to a string literal, since the path is formed by joining adjacent
// literals.
const std::string kGolden = LODRIN_TEST_DATA "/export/golden/";

std::vector<std::u16string> ComboRows(HWND d, int id) {
  std::vector<std::u16string> rows;
  // Held in a named variable because the loop walks a reference into its items; a temporary would
  // be gone before the first row is read. The id must name a control of the dialog, as the
  // optional is dereferenced unchecked.
  const std::optional<WindowState> combo = ReadControl(d, id);
  for (const ItemState& item : combo->items) rows.push_back(item.text);
  return rows;
}

// The list box is asked for its own count. LB_GETSELCOUNT answers LB_ERR (-1) for a
// single-selection list, so these checks also depend on the list allowing several rows.
int SelectedRows(HWND d) {
  return static_cast<int>(SendDlgItemMessageW(d, IDC_TRACKS, LB_GETSELCOUNT, 0, 0));
}

class ExportDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    // The log is a copy in a temporary folder, so Remove can rewrite it while the golden file
    // stays as it was.
    std::snprintf(state.logPath, sizeof state.logPath, "%s", dir.File("gps_data.txt").c_str());
    WriteFile(state.logPath, ReadFile(kGolden + "three_tracks.log"));
  }
  void TearDown() override { ResetHeadless(); }
  // The export dialog, with body as the user; the save-location dialog, when it opens, gets
  // the name typed and OK (or Cancel when the name is empty).
  INT_PTR Run(std::function<void(HWND)> body, const std::u16string& name = u"") {
    // Returns the code with which the export dialog ended. The second callback holds its own copy
    // of name and reaches saveDialogs without capturing the fixture, which works because that
    // counter is static.
    return RunTemplate(
        IDD_EXPORT, std::move(body), ExportDialogProc,
        [name](HWND d, int id) {
          // A failed ASSERT returns from this lambda alone, so an unexpected dialog gets neither a
          // name nor a button press here.
          ASSERT_EQ(id, IDD_SAVE_LOCATION);
          ++saveDialogs;
          if (name.empty()) {
            ClickButton(d, IDCANCEL);
            return;
          }
          TypeText(d, IDC_FILE_NAME, name);
          PressTitleOk(d);
        },
        state.param());
  }
  std::vector<std::u16string> Captions() const {
    std::vector<std::u16string> captions;
    for (const MessageBoxRecord& r : MessageBoxLog())
      captions.push_back(r.caption + u": " + r.text);
    return captions;
  }

  // Members are built in the order of declaration: home must exist before homeVariable reads its
  // path, and it is destroyed after it.
  TempDir dir, home;
  ScopedEnv homeVariable{"HOME", home.path()};
  // Being static, the count carries over from one test to the next, so a test that compares it
  // sets it to zero first.
  static inline int saveDialogs = 0;
  TestProgramState state;
};

TEST_F(ExportDialogTest, OpensWithRedKmlAndOneUnselectedRowPerTrack) {
  const INT_PTR code = Run([](HWND d) {
    EXPECT_EQ(ComboRows(d, IDC_COLOUR),
              (std::vector<std::u16string>{u"Red", u"Green", u"Blue", u"Cyan", u"Magenta",
                                           u"Yellow", u"White", u"Black"}));
    EXPECT_EQ(ReadControl(d, IDC_COLOUR)->currentSelection, 0);
    EXPECT_EQ(ComboRows(d, IDC_FORMAT), (std::vector<std::u16string>{u"KML", u"GPX"}));
    EXPECT_EQ(ReadControl(d, IDC_FORMAT)->currentSelection, 0);
    EXPECT_EQ(ReadControl(d, IDC_TRACKS)->items.size(), 3u);
    EXPECT_EQ(SelectedRows(d), 0);
    EXPECT_EQ(ReadWindow(d)->shellFlags, 37u);
    EXPECT_TRUE(ReadWindow(d)->hasMenuBar);
    ASSERT_EQ(ReadWindow(d)->menuBar.size(), 1u);
    EXPECT_EQ(ReadWindow(d)->menuBar[0].text, u"View");
    EXPECT_EQ(ReadWindow(d)->menuBar[0].commandId, IDM_VIEW);
    ClickButton(d, IDCANCEL);  // "Exit"
  });
  // The dialog ends with the value of IDCANCEL, which is 2, so a caller can tell this way out from
  // the title-bar OK, which gives 1.
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(ExportDialogTest, TitleBarOkLeavesWithOne) {
  EXPECT_EQ(Run([](HWND d) { PressTitleOk(d); }), 1);
}

TEST_F(ExportDialogTest, SelectAllAndUnselectAllWhateverWasSelected) {
  Run([](HWND d) {
    // Select All starts once from a partly selected list and once from a full one; the second
    // click shows that it does not toggle rows.
    TapListRow(d, IDC_TRACKS, 1);
    ClickButton(d, IDC_SELECT_ALL);
    EXPECT_EQ(SelectedRows(d), 3);
    ClickButton(d, IDC_SELECT_ALL);
    EXPECT_EQ(SelectedRows(d), 3);
    ClickButton(d, IDC_UNSELECT_ALL);
    EXPECT_EQ(SelectedRows(d), 0);
    ClickButton(d, IDCANCEL);
  });
}

TEST_F(ExportDialogTest, SelectAllAndKmlIntoTheHomeFolder) {
  Run(
      [](HWND d) {
        ClickButton(d, IDC_SELECT_ALL);
        ClickButton(d, IDC_EXPORT_AS);
        EXPECT_EQ(SelectedRows(d), 3) << "the selection stays after an export";
        ClickButton(d, IDCANCEL);
      },
      u"all.kml");
  // Comparing the whole list of boxes also proves that no question or error came up besides the
  // final message.
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Info: Export completed!"}));
  EXPECT_EQ(ReadFile(home.File("all.kml")), ReadFile(kGolden + "all_tracks.kml"));
  EXPECT_STREQ(state.exportPath, home.File("all.kml").c_str());
}

TEST_F(ExportDialogTest, TracksZeroAndTwoAsGpxWithTheColourIgnored) {
  const ScopedTimeZone zone("Europe/Rome");  // the zone of the golden times
  Run(
      [](HWND d) {
        TapListRow(d, IDC_TRACKS, 0);
        TapListRow(d, IDC_TRACKS, 2);
        // Item 1 is GPX and colour 5 is Yellow in the lists checked on opening. The colour differs
        // from the preset Red, so a colour that leaked into the GPX output would break the
        // comparison with the golden file.
        ChooseComboItem(d, IDC_FORMAT, 1);
        ChooseComboItem(d, IDC_COLOUR, 5);
        ClickButton(d, IDC_EXPORT_AS);
        ClickButton(d, IDCANCEL);
      },
      u"two.gpx");
  EXPECT_EQ(ReadFile(home.File("two.gpx")), ReadFile(kGolden + "tracks_0_and_2.gpx"));
}

TEST_F(ExportDialogTest, CancelInTheSaveLocationDialogExportsNothing) {
  saveDialogs = 0;
  Run([this](HWND d) {
    ClickButton(d, IDC_SELECT_ALL);
    ClickButton(d, IDC_EXPORT_AS);
    EXPECT_EQ(state.exportPath[0], 0);
    ClickButton(d, IDC_EXPORT_AS);  // each time afresh
    ClickButton(d, IDCANCEL);
  });
  // Run was given no name, so the save-location dialog is cancelled both times; the first cancel
  // must not keep the second click from opening it again.
  EXPECT_EQ(saveDialogs, 2);
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(ExportDialogTest, NoTrackSelectedIsToldAfterTheDestinationIsChosen) {
  // The file exists beforehand, so the overwrite question comes up, and its content shows at the
  // end that agreeing to overwrite has not yet touched the file when the missing selection is
  // reported.
  WriteFile(home.File("keep.kml"), "mine");
  SetMessageBoxResponder([](HWND, const std::u16string&, const std::u16string&, UINT) {
    return IDOK;  // yes, overwrite
  });
  Run(
      [](HWND d) {
        ClickButton(d, IDC_EXPORT_AS);
        ClickButton(d, IDCANCEL);
      },
      u"keep.kml");
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{
                            u"Warning: The file specified exists. Do you want to overwrite it?",
                            u"Info: Select at least one track."}));
  EXPECT_EQ(ReadFile(home.File("keep.kml")), "mine");
}

TEST_F(ExportDialogTest, RemoveRefillsTheList) {
  SetMessageBoxResponder(
      [](HWND, const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  Run([](HWND d) {
    TapListRow(d, IDC_TRACKS, 1);
    ClickButton(d, IDC_REMOVE);
    EXPECT_EQ(ReadControl(d, IDC_TRACKS)->items.size(), 2u);
    ClickButton(d, IDCANCEL);
  });
  // The expected log is the golden one with the middle track cut out: everything before the start
  // of row 1, then everything from the start of row 2 on.
  const std::string log = ReadFile(kGolden + "three_tracks.log");
  const std::size_t track1 = log.find("05/03/2009 16.30.00");
  const std::size_t track2 = log.find("06/03/2009 09.00.00");
  EXPECT_EQ(ReadFile(state.logPath), log.substr(0, track1) + log.substr(track2));
}

TEST_F(ExportDialogTest, TheMainDialogsExportCommandOpensIt) {
  int opened = 0;
  // One driver plays the user in both dialogs and tells them apart by template id; the export
  // dialog is opened by the menu command pressed in the main one.
  SetDialogDriver([&](HWND d, int id) {
    if (id == IDD_MAIN) {
      PressMenuCommand(d, IDM_EXPORT);
      PressMenuCommand(d, IDM_QUIT);
    } else if (id == IDD_EXPORT) {
      ++opened;
      EXPECT_EQ(ReadControl(d, IDC_TRACKS)->items.size(), 3u);
      ClickButton(d, IDCANCEL);
    }
  });
  DialogBoxIndirectParamW(nullptr, TemplateOf(IDD_MAIN), nullptr, MainDialogProc, state.param());
  // The driver holds a reference to the local counter, so it is taken out before that variable
  // goes away.
  SetDialogDriver({});
  EXPECT_EQ(opened, 1);
}

}  // namespace

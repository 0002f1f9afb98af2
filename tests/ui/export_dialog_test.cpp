// The export dialog as the user meets it: its lists on opening, Select All and Unselect All,
// "Export as ..." through the save-location dialog into a file of the home folder, Cancel,
// Remove, and the ways out.
#include "ui/export_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
#include "support/list_rows.h"
#include "support/open_uri_stand_in.h"
#include "support/opener_stand_in.h"
#include "support/private_bus.h"
#include "support/scoped_env.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "support/test_program_state.h"
#include "ui/export_dialog.h"
#include "ui/main_dialog.h"

namespace {

// LODRIN_TEST_DATA has to be a string literal, since the compiler joins it here with the literal
// after it. The closing slash lets tests append a bare file name.
const std::string kGolden = LODRIN_TEST_DATA "/export/golden/";

// The control is read once and its rows are copied in list order, so a comparison also checks
// positions, which ChooseComboItem relies on. The optional is dereferenced unchecked: the id must
// belong to a control of d.
std::vector<std::u16string> ComboRows(HWND d, int id) {
  std::vector<std::u16string> rows;
  const std::optional<WindowState> combo = ReadControl(d, id);
  for (const ItemState& item : combo->items) rows.push_back(item.text);
  return rows;
}

// Asks the list box itself instead of counting rows. In Win32 LB_GETSELCOUNT answers LB_ERR (-1)
// for a single-selection list, so a changed list style would show up as a wrong count.
int SelectedRows(HWND d) {
  return static_cast<int>(SendDlgItemMessageW(d, IDC_TRACKS, LB_GETSELCOUNT, 0, 0));
}

// Gives a test its own log, its own home folder and the two callbacks that play the user: one for
// the export dialog and one for the save-location dialog it opens. Results are read afterwards
// from the message box log, the files in home, and state.
class ExportDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    // The message box log and its responder are reached through free functions, so they belong to
    // the process and not to the fixture. Resetting before and after a test keeps one test's boxes
    // out of the next one's expectations.
    ResetHeadless();
    // The path goes into a fixed array, so snprintf gets its size. It must be set before the next
    // line, which writes to state.logPath. The log is a copy of the golden one, so Remove can
    // rewrite it without touching the test data.
    std::snprintf(state.logPath, sizeof state.logPath, "%s", dir.File("gps_data.txt").c_str());
    WriteFile(state.logPath, ReadFile(kGolden + "three_tracks.log"));
  }
  void TearDown() override { ResetHeadless(); }
  // The export dialog, with body as the user; the save-location dialog, when it opens, gets
  // the name typed and OK (or Cancel when the name is empty).
  INT_PTR Run(std::function<void(HWND)> body, const std::u16string& name = u"") {
    // The name is captured by value because the parameter is a reference, perhaps to the default
    // argument's temporary, while the callback is stored and called later.
    return RunWithSavePage(std::move(body), [name](HWND d) {
      if (name.empty()) {
        ClickButton(d, IDCANCEL);
        return;
      }
      TypeText(d, IDC_FILE_NAME, name);
      PressTitleOk(d);
    });
  }
  // The same, with savePage as the user of the save-location dialog.
  INT_PTR RunWithSavePage(std::function<void(HWND)> body, std::function<void(HWND)> savePage) {
    // The body acts on the export dialog itself, and the second callback is called for a dialog
    // opened from it. state.param() hands the fixture's state to ExportDialogProc, so tests can
    // check fields such as exportPath directly.
    return RunTemplate(
        IDD_EXPORT, std::move(body), ExportDialogProc,
        [savePage](HWND d, int id) {
          // ASSERT_EQ returns from this callback alone, not from the test. With another template
          // the count stays as it was and savePage does not run on a dialog it does not know.
          ASSERT_EQ(id, IDD_SAVE_LOCATION);
          ++saveDialogs;
          savePage(d);
        },
        state.param());
  }
  // Joins caption and text, as in "Info: Select at least one track.", so that one vector
  // comparison checks the number of boxes, their order and their wording.
  std::vector<std::u16string> Captions() const {
    std::vector<std::u16string> captions;
    for (const MessageBoxRecord& r : MessageBoxLog())
      captions.push_back(r.caption + u": " + r.text);
    return captions;
  }

  // home must be declared before homeVariable, whose initialiser calls home.path(). Members are
  // built in this order and destroyed in reverse.
  TempDir dir, home;
  ScopedEnv homeVariable{"HOME", home.path()};
  // Static, so it carries over from test to test and SetUp does not clear it. A test that reads
  // the count sets it to zero first.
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
    // The golden log holds three tracks, and the other tests rely on that: rows 0, 1 and 2 exist,
    // and Select All gives 3.
    EXPECT_EQ(ListRows(d, IDC_TRACKS).size(), 3u);
    EXPECT_EQ(SelectedRows(d), 0);
    EXPECT_EQ(ReadWindow(d)->shellFlags, 37u);
    EXPECT_TRUE(ReadWindow(d)->hasMenuBar);
    // ASSERT, because the lines below index elements 0 and 1 and would read past the end of a
    // shorter menu bar.
    ASSERT_EQ(ReadWindow(d)->menuBar.size(), 2u);
    EXPECT_EQ(ReadWindow(d)->menuBar[0].text, u"View");
    EXPECT_EQ(ReadWindow(d)->menuBar[0].commandId, IDM_VIEW);
    EXPECT_EQ(ReadWindow(d)->menuBar[1].text, u"Open with...");
    EXPECT_EQ(ReadWindow(d)->menuBar[1].commandId, IDM_OPEN_WITH);
    ClickButton(d, IDCANCEL);  // "Exit"
  });
  // IDCANCEL is 2, so the dialog ends with the id of the button that closed it; the title-bar OK
  // likewise gives IDOK, which is 1.
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(ExportDialogTest, TitleBarOkLeavesWithOne) {
  EXPECT_EQ(Run([](HWND d) { PressTitleOk(d); }), 1);
}

TEST_F(ExportDialogTest, SelectAllAndUnselectAllWhateverWasSelected) {
  Run([](HWND d) {
    // One row is selected beforehand so that a Select All that merely inverted the rows would give
    // 2 instead of 3. The second press catches the same mistake from a full selection, where
    // inverting would give 0.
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
        // The save-location dialog opens and ends within this click, so the next line already sees
        // the list as it is after the export.
        ClickButton(d, IDC_EXPORT_AS);
        EXPECT_EQ(SelectedRows(d), 3) << "the selection stays after an export";
        ClickButton(d, IDCANCEL);
      },
      u"all.kml");
  // The name was typed without a folder, yet the box reports it under home, which is where HOME
  // points during the test.
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Info: Export completed!\n" +
                                                     Utf8ToUtf16(home.File("all.kml"))}));
  // The body chose neither colour nor format, so the golden file also fixes what the opening
  // choices, Red and KML, produce.
  EXPECT_EQ(ReadFile(home.File("all.kml")), ReadFile(kGolden + "all_tracks.kml"));
  EXPECT_STREQ(state.exportPath, home.File("all.kml").c_str());
}

TEST_F(ExportDialogTest, TracksZeroAndTwoAsGpxWithTheColourIgnored) {
  const ScopedTimeZone zone("Europe/Rome");  // the zone of the golden times
  Run(
      [](HWND d) {
        // The second tap adds to the selection instead of replacing it, and row 1 stays out. The
        // export must therefore cope with a gap between the tracks.
        TapListRow(d, IDC_TRACKS, 0);
        TapListRow(d, IDC_TRACKS, 2);
        // Both choices are made by position in the lists checked on opening: format 1 is GPX and
        // colour 5 is Yellow. As the whole file is compared, a trace of the colour in the GPX
        // output would fail the test.
        ChooseComboItem(d, IDC_FORMAT, 1);
        ChooseComboItem(d, IDC_COLOUR, 5);
        ClickButton(d, IDC_EXPORT_AS);
        ClickButton(d, IDCANCEL);
      },
      u"two.gpx");
  EXPECT_EQ(ReadFile(home.File("two.gpx")), ReadFile(kGolden + "tracks_0_and_2.gpx"));
}

TEST_F(ExportDialogTest, CancelInTheSaveLocationDialogExportsNothing) {
  // The counter is static, so an earlier test's dialogs would otherwise be counted in the 2
  // expected below.
  saveDialogs = 0;
  Run([this](HWND d) {
    ClickButton(d, IDC_SELECT_ALL);
    ClickButton(d, IDC_EXPORT_AS);
    // A zero first byte is an empty C string: cancelling must leave no destination behind in the
    // state.
    EXPECT_EQ(state.exportPath[0], 0);
    ClickButton(d, IDC_EXPORT_AS);  // each time afresh
    ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(saveDialogs, 2);
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(ExportDialogTest, NoTrackSelectedIsToldAfterTheDestinationIsChosen) {
  // The file exists beforehand so that the name typed leads to the overwrite question. Its content
  // shows at the end whether anything was written.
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
  // The order matters: the destination is settled, overwrite question included, before the
  // selection is looked at. Agreeing to overwrite must not empty the file by itself, hence the
  // check that it still says "mine".
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{
                            u"Warning: The file specified exists. Do you want to overwrite it?",
                            u"Info: Select at least one track."}));
  EXPECT_EQ(ReadFile(home.File("keep.kml")), "mine");
}

TEST_F(ExportDialogTest, RemoveRefillsTheList) {
  SetMessageBoxResponder(
      [](HWND, const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  Run([](HWND d) {
    // Row 1 is the middle one of three tracks, so the removal has to keep what lies before it as
    // well as what lies after it.
    TapListRow(d, IDC_TRACKS, 1);
    ClickButton(d, IDC_REMOVE);
    EXPECT_EQ(ListRows(d, IDC_TRACKS).size(), 2u);
    ClickButton(d, IDCANCEL);
  });
  const std::string log = ReadFile(kGolden + "three_tracks.log");
  // The expected log is the golden one with a piece cut out: the bytes before track 1's time
  // stamp, then those from track 2's stamp on. If the second stamp were missing from the golden
  // log, substr would throw on npos.
  const std::size_t track1 = log.find("05/03/2009 16.30.00");
  const std::size_t track2 = log.find("06/03/2009 09.00.00");
  EXPECT_EQ(ReadFile(state.logPath), log.substr(0, track1) + log.substr(track2));
}

TEST_F(ExportDialogTest, TheMainDialogsExportCommandOpensIt) {
  int opened = 0;
  // The driver is called for both dialogs and tells them apart by template id. The export dialog
  // opens and closes inside the IDM_EXPORT command, so IDM_QUIT reaches the main dialog
  // afterwards.
  SetDialogDriver([&](HWND d, int id) {
    if (id == IDD_MAIN) {
      PressMenuCommand(d, IDM_EXPORT);
      PressMenuCommand(d, IDM_QUIT);
    } else if (id == IDD_EXPORT) {
      ++opened;
      EXPECT_EQ(ListRows(d, IDC_TRACKS).size(), 3u);
      ClickButton(d, IDCANCEL);
    }
  });
  DialogBoxIndirectParamW(nullptr, TemplateOf(IDD_MAIN), nullptr, MainDialogProc, state.param());
  // The driver holds a reference to the local opened, so it must be taken out before the test
  // returns.
  SetDialogDriver({});
  EXPECT_EQ(opened, 1);
}

TEST(SuggestedFileNameTest, TheFormatsExtensionWithinTwelveCharacters) {
  const struct {
    int format;
    // Rows count from zero and names from one: {2} gives track3. The number is used for a single
    // track; with two tracks, with none, or when the name would exceed 12 characters, it falls
    // back to "tracks".
    std::vector<int> tracks;
    const char16_t* name;
  } cases[] = {
      {0, {2}, u"track3.kml"},    {1, {2}, u"track3.gpx"},
      {1, {0}, u"track1.gpx"},    {0, {998}, u"track999.kml"},  // just 12
      {0, {999}, u"tracks.kml"},                                // "track1000.kml" would be 13
      {1, {0, 2}, u"tracks.gpx"}, {1, {}, u"tracks.gpx"},
      {-1, {2}, u"track3.kml"},  // no format chosen: the first, KML
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SuggestedFileName(c.format, c.tracks), c.name) << Utf16ToUtf8(c.name);
  }
}

// The save page offers the name for the tracks and the format chosen, selected whole; taken
// as offered, it passes the page's checks and names the file exported.
TEST_F(ExportDialogTest, TheSavePageOffersANameInTheChosenFormat) {
  const ScopedTimeZone zone("Europe/Rome");
  const struct {
    std::vector<int> rows;
    int format;
    std::u16string offered;
  } cases[] = {
      {{1}, 0, u"track2.kml"},
      {{1}, 1, u"track2.gpx"},
      {{0, 2}, 1, u"tracks.gpx"},
  };
  for (const auto& c : cases) {
    const std::string name = Utf16ToUtf8(c.offered);
    // Clears the previous case's boxes, so Captions() holds this case's alone. The files in home
    // stay, but the three offered names differ, so no overwrite question comes up.
    ResetHeadless();
    RunWithSavePage(
        [&](HWND d) {
          for (int row : c.rows) TapListRow(d, IDC_TRACKS, row);
          ChooseComboItem(d, IDC_FORMAT, c.format);
          ClickButton(d, IDC_EXPORT_AS);
          ClickButton(d, IDCANCEL);
        },
        [&](HWND d) {
          EXPECT_EQ(ReadControl(d, IDC_FILE_NAME)->text, c.offered) << name;
          // 99 is neither of the expected answers, which are 0 and 10 for these ten-character
          // names. A message that left the variables unwritten would be noticed.
          DWORD start = 99, end = 99;
          SendDlgItemMessageW(d, IDC_FILE_NAME, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                              reinterpret_cast<LPARAM>(&end));
          EXPECT_EQ(start, 0u) << name;
          EXPECT_EQ(end, c.offered.size()) << name;
          PressTitleOk(d);
        });
    EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Info: Export completed!\n" +
                                                       Utf8ToUtf16(home.File(name))}));
    // Format 1 is GPX. Looking for the opening tag checks that the content follows the format
    // chosen, and not just the extension.
    EXPECT_NE(ReadFile(home.File(name)).find(c.format == 1 ? "<gpx" : "<kml"), std::string::npos)
        << name;
  }
}

// "Open with..." hands the last completed export on: to the portal on the session bus, else
// to xdg-open; before any export, and after one that failed, it says what to do first.
TEST_F(ExportDialogTest, OpenWithHandsTheLastExportToAnotherApp) {
  const std::u16string first =
      u"Info: Export the tracks first: then they can be opened with another app.";
  // The bus has to exist before its address is published and before the portal joins it. The
  // locals are destroyed in reverse, so the portal leaves before the bus ends.
  PrivateBus session;
  const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", session.address());
  OpenUriStandIn portal(session.address());
  Run(
      [](HWND d) {
        PressMenuCommand(d, IDM_OPEN_WITH);
        // This click still goes through the save page with walk.kml typed, but no file is written.
        // That is why the export below brings up no overwrite question among the expected boxes.
        ClickButton(d, IDC_EXPORT_AS);  // no track selected: no export
        PressMenuCommand(d, IDM_OPEN_WITH);
        TapListRow(d, IDC_TRACKS, 0);
        ClickButton(d, IDC_EXPORT_AS);
        PressMenuCommand(d, IDM_OPEN_WITH);
        ClickButton(d, IDCANCEL);
      },
      u"walk.kml");
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{
                            first, u"Info: Select at least one track.", first,
                            u"Info: Export completed!\n" + Utf8ToUtf16(home.File("walk.kml"))}));
  // The call arrives from another connection, so it is waited for. ASSERT, because everything
  // below uses call 0.
  ASSERT_TRUE(portal.WaitForCalls(1));
  struct stat handed {
  }, exported{};
  ASSERT_EQ(fstat(portal.File(0), &handed), 0);
  ASSERT_EQ(stat(home.File("walk.kml").c_str(), &exported), 0);
  // The portal receives an open descriptor and not a path, so identity is checked by inode: fstat
  // on the descriptor against stat on the exported file.
  EXPECT_EQ(handed.st_ino, exported.st_ino);
  EXPECT_EQ(portal.Ask(0), 1);
  SendPortalResponse(session.address(), portal.Request(0));
}

// The first track exported, then "Open with...", then "Exit".
void ExportThenOpenWith(HWND d) {
  TapListRow(d, IDC_TRACKS, 0);
  ClickButton(d, IDC_EXPORT_AS);
  PressMenuCommand(d, IDM_OPEN_WITH);
  ClickButton(d, IDCANCEL);
}

TEST_F(ExportDialogTest, OpenWithSaysWhenNoAppCanTakeTheFile) {
  const OpenerStandIn opener(1);  // the session bus points nowhere: no portal
  Run(ExportThenOpenWith, u"walk.kml");
  // The leading 1 is not the exit status: the next test gives its opener 0 and expects the same
  // text. The path has to arrive whole.
  EXPECT_EQ(opener.Arguments(), "1\n" + home.File("walk.kml") + "\n");
  const auto boxes = MessageBoxLog();
  // Box 0 reports the completed export and box 1 the failed opening. The count is asserted because
  // boxes[1] is indexed below.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].caption, u"Error");
  EXPECT_EQ(boxes[1].type, MB_OK);
  // rfind with position 0 can match at the very start alone, so this is a "starts with" check. The
  // status given to the opener must then appear somewhere in the text.
  EXPECT_EQ(boxes[1].text.rfind(u"The file cannot be opened with another app.\n", 0), 0u);
  EXPECT_NE(boxes[1].text.find(u"xdg-open ended with status 1"), std::u16string::npos);
}

// Without a portal, an opener that takes the file is all: nothing more is said.
TEST_F(ExportDialogTest, OpenWithThroughTheOpenerSaysNothingMore) {
  const OpenerStandIn opener(0);  // the session bus points nowhere: no portal
  Run(ExportThenOpenWith, u"walk.kml");
  EXPECT_EQ(opener.Arguments(), "1\n" + home.File("walk.kml") + "\n");
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Info: Export completed!\n" +
                                                     Utf8ToUtf16(home.File("walk.kml"))}));
}

}  // namespace

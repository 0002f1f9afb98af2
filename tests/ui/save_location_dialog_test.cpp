/*
 * Runs the save-location dialog's own template and procedure headless and acts as the user would:
 * taps, double taps, typing, the Select command, OK and Cancel. The fixture's request is the state
 * shared by test and dialog. Its address goes in as the dialog's parameter, and the tests read its
 * folders while the dialog is open and its full path and the end code afterwards. Errors and
 * questions are read from the message box log, which has to be reset between runs that count
 * boxes. Two tables at the end call GetParentDir directly, without a dialog.
 */
#include "ui/save_location_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog/resources.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "platform/home_folder.h"
#include "platform/wide_text.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using Rows = std::vector<std::u16string>;

// Expected both when a tapped folder does not fit and when a folder that fits leaves no room for
// the file name.
constexpr const char16_t* kPathTooLong = u"The path is too long!";
constexpr const char16_t* kQuestion = u"The file specified exists. Do you want to overwrite it?";

// Paths are built as UTF-8 strings for the file system calls, while the dialog's texts are UTF-16,
// so expected paths pass through here before a comparison.
std::u16string U(const std::string& text) { return Utf8ToUtf16(text); }

// Gives the row texts from top to bottom, the ".." row included, so a comparison checks order as
// well as content.
Rows ListedRows(HWND d) {
  Rows rows;
  const auto list = ReadControl(d, IDC_FOLDERS);
  for (const ItemState& item : list->items) rows.push_back(item.text);
  return rows;
}

// Finds a row by its exact text and gives -1 when no row has it. Tests look rows up by name
// because the position depends on what else the folder holds.
int RowOf(HWND d, const std::u16string& text) {
  const Rows rows = ListedRows(d);
  const auto at = std::find(rows.begin(), rows.end(), text);
  return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
}

// A value of -1 means that no row is selected.
int Selection(HWND d) { return ReadControl(d, IDC_FOLDERS)->currentSelection; }
std::u16string Shown(HWND d) { return ReadControl(d, IDC_FOLDER)->text; }
bool Ended(HWND d) { return ReadWindow(d)->ended; }

// The count includes the descriptor that the iteration itself holds on /proc/self/fd. It is there
// in each count, so two counts can be compared although neither is exact.
int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// Clears the whole array before copying, so a shorter text leaves no tail of a longer one and the
// text ends in a zero. The text has to be shorter than N, since the copy checks no bound: "/old/"
// takes 5 units and needs at least 6.
template <std::size_t N>
void Fill(WCHAR (&buffer)[N], const std::u16string& text) {
  std::fill(std::begin(buffer), std::end(buffer), 0);
  std::copy(text.begin(), text.end(), buffer);
}

SaveLocationRequest NewRequest(const std::u16string& suggestedName = u"") {
  SaveLocationRequest request;
  request.instance = GetModuleHandleW(nullptr);
  request.suggestedName = suggestedName;
  return request;
}

// Every test browses a private home folder: HOME points there while it runs.
class SaveLocationDialogTest : public testing::Test {
 protected:
  // The marker in exportFullPath lets a test tell "not written" from "written as empty": after a
  // cancelled or refused save it must still be there.
  void SetUp() override {
    ResetHeadless();
    Fill(request.exportFullPath, u"/left/from/before");
  }
  void TearDown() override { ResetHeadless(); }

  std::string Home() const { return home.path() + "/"; }
  // Makes one level at a time, so a parent has to come before its child, as "Alpha" before
  // "Alpha/inner". A failed ASSERT here leaves this helper but not the test that called it.
  void MakeFolder(const std::string& relative) const {
    ASSERT_EQ(mkdir((Home() + relative).c_str(), 0700), 0) << relative;
  }
  // Opens the dialog on the fixture's request, runs the body while it is open and gives the code
  // it ended with: 1 for a confirmed save, 0 for a cancelled one. The dialog works on the
  // fixture's object itself, so the body can watch its fields change.
  INT_PTR Run(std::function<void(HWND)> body) {
    return RunTemplate(IDD_SAVE_LOCATION, std::move(body), SaveLocationDialogProc, {},
                       reinterpret_cast<LPARAM>(&request));
  }

  // The order of these members matters: homeVariable reads home.path() while it is being built, so
  // the folder has to exist first. Destruction runs the other way, and the variable goes before
  // the folder it names.
  TempDir home;
  ScopedEnv homeVariable{"HOME", home.path()};
  SaveLocationRequest request = NewRequest();
};

TEST_F(SaveLocationDialogTest, OpensInTheHomeFolderListingItsFoldersInOrder) {
  for (const char* name : {"beta", "Alpha", ".hidden", "Ünter", "Alpha/inner"}) MakeFolder(name);
  WriteFile(home.File("notes.txt"), "x");
  // One link leads to a folder and one to a file. Only the first may show up among the rows, so
  // the listing has to judge a link by its target.
  ASSERT_EQ(symlink(home.File("Alpha").c_str(), home.File("link").c_str()), 0);
  ASSERT_EQ(symlink(home.File("notes.txt").c_str(), home.File("file-link").c_str()), 0);
  // Each opening starts afresh, whatever an earlier one left.
  Fill(request.browseDir, u"/old/");
  Fill(request.chosenDir, u"/old/");
  Fill(request.exportFileName, u"old.kml");
  request.suggestedName = u"track2.kml";
  const INT_PTR code = Run([&](HWND d) {
    EXPECT_EQ(Shown(d), U(Home()));
    // The parent row comes first, then the names without regard to case (Alpha before beta), and
    // the hidden folder last. The file, the link to it and the nested "inner" must be missing.
    EXPECT_EQ(ListedRows(d), (Rows{u"..", u"Alpha", u"beta", u"link", u"Ünter", u".hidden"}));
    EXPECT_EQ(Selection(d), -1);
    EXPECT_EQ(std::u16string(request.browseDir), U(Home()));
    EXPECT_EQ(std::u16string(request.chosenDir), U(Home()));
    EXPECT_EQ(std::u16string(request.exportFileName), u"");
    EXPECT_EQ(ReadControl(d, IDC_FILE_NAME)->text, u"track2.kml");
    // EM_GETSEL packs the start of the selection into the low word and its end into the high word.
    // For the 10 units of "track2.kml" that is start 0 and end 10, or 10 << 16.
    EXPECT_EQ(SendDlgItemMessageW(d, IDC_FILE_NAME, EM_GETSEL, 0, 0), 10 << 16)
        << "the offered name is selected whole";
    const auto window = ReadWindow(d);
    EXPECT_EQ(window->shellFlags, 37u);
    ASSERT_EQ(window->menuBar.size(), 1u);
    EXPECT_EQ(window->menuBar[0].text, u"Select");
    EXPECT_EQ(window->menuBar[0].commandId, IDM_SELECT);
    ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(MessageBoxLog().empty());
}

// The folder field only shows the folder: typing into it is refused, and the file goes where
// the list chose.
TEST_F(SaveLocationDialogTest, TheFolderFieldCannotBeTypedInto) {
  MakeFolder("Alpha");
  const INT_PTR code = Run([&](HWND d) {
    EXPECT_NE(ReadControl(d, IDC_FOLDER)->style & ES_READONLY, 0u);
    EXPECT_FALSE(TypeText(d, IDC_FOLDER, u"/tmp/"));
    EXPECT_EQ(Shown(d), U(Home()));
    TapListRow(d, IDC_FOLDERS, RowOf(d, u"Alpha"));
    // Tried again after a tap, because the dialog has by then changed the field's text itself, and
    // that must not open it to typing.
    EXPECT_FALSE(TypeText(d, IDC_FOLDER, u"/tmp/"));
    EXPECT_EQ(Shown(d), U(Home() + "Alpha/"));
    TypeText(d, IDC_FILE_NAME, u"walk.gpx");
    PressTitleOk(d);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(std::u16string(request.exportFullPath), U(Home() + "Alpha/walk.gpx"));
}

TEST_F(SaveLocationDialogTest, StartsWhereHomeFolderPoints) {
  // With HOME unset, HomeFolder() gives the folder used when the variable is of no help. The
  // relative and missing cases below are expected to land in that same folder.
  unsetenv("HOME");
  const std::string fallback = HomeFolder();
  // A folder whose path does not fit the dialog's buffers.
  const std::string deep = Home() + std::string(200, 'a') + "/" + std::string(100, 'b');
  std::filesystem::create_directories(deep);
  const struct {
    std::string variable;
    std::string shown;
  } cases[] = {
      {home.path(), Home()},
      {Home(), Home()},
      {"/", "/"},
      {"relative", fallback},
      {home.File("missing"), fallback},
      {deep, "/"},
  };
  for (const auto& c : cases) {
    setenv("HOME", c.variable.c_str(), 1);
    Run([&](HWND d) {
      EXPECT_EQ(Shown(d), U(c.shown)) << c.variable;
      EXPECT_EQ(std::u16string(request.chosenDir), U(c.shown)) << c.variable;
      ClickButton(d, IDCANCEL);
    });
  }
}

TEST_F(SaveLocationDialogTest, ClimbingReachesTheRootWhichIsItsOwnParent) {
  Run([&](HWND d) {
    std::string expected = Home();
    // The bound keeps the loop finite should the dialog and the expected path drift apart; the
    // ASSERT after the loop then checks that the root was really reached.
    for (int step = 0; step < 64 && expected != "/"; ++step) {
      // Drops the last name but keeps the slash before it. For "/tmp/x/" the search starts at
      // index 5, past the final slash, finds the one at index 4 and erases from 5, which leaves
      // "/tmp/". From there the next step gives "/".
      expected.erase(expected.rfind('/', expected.size() - 2) + 1);
      TapListRow(d, IDC_FOLDERS, RowOf(d, u".."));
      EXPECT_EQ(Shown(d), U(expected)) << "a tap on \"..\" chooses the parent";
      // The tap has only chosen the parent. It takes Select to open it, which is when browseDir
      // moves as well and the rows become those of the parent.
      PressMenuCommand(d, IDM_SELECT);
      EXPECT_EQ(std::u16string(request.browseDir), U(expected));
      EXPECT_EQ(std::u16string(request.chosenDir), U(expected));
    }
    ASSERT_EQ(Shown(d), u"/");
    const Rows rootRows = ListedRows(d);
    // Cuts out the first name of the home path: in "/tmp/x/" the second slash is at index 4, so 3
    // units from index 1 give "tmp".
    const std::string top = Home().substr(1, Home().find('/', 1) - 1);
    EXPECT_NE(RowOf(d, U(top)), -1) << "the root lists the folder that holds home";
    // At the root the parent row is still there but leads nowhere: neither a tap nor a double tap
    // may change the folder, and the rows have to come out the same.
    TapListRow(d, IDC_FOLDERS, RowOf(d, u".."));
    EXPECT_EQ(Shown(d), u"/");
    DoubleTapListRow(d, IDC_FOLDERS, RowOf(d, u".."));
    EXPECT_EQ(Shown(d), u"/");
    EXPECT_EQ(std::u16string(request.browseDir), u"/");
    EXPECT_EQ(ListedRows(d), rootRows);
    ClickButton(d, IDCANCEL);
  });
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(SaveLocationDialogTest, TapThenOkSavesIntoTheTappedFolderWithoutOpeningIt) {
  MakeFolder("Alpha");
  MakeFolder("Alpha/inner");
  const INT_PTR code = Run([&](HWND d) {
    const Rows homeRows = ListedRows(d);
    TapListRow(d, IDC_FOLDERS, RowOf(d, u"Alpha"));
    EXPECT_EQ(Shown(d), U(Home() + "Alpha/"));
    EXPECT_EQ(ListedRows(d), homeRows);
    // Choosing and browsing are separate: the tap moves the shown folder, where the file will go,
    // while browseDir and the rows stay with the folder that is open.
    EXPECT_EQ(std::u16string(request.browseDir), U(Home()));
    TypeText(d, IDC_FILE_NAME, u"track.kml");
    PressTitleOk(d);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(std::u16string(request.exportFullPath), U(Home() + "Alpha/track.kml"));
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(SaveLocationDialogTest, DoubleTapOrSelectOpensTheFolder) {
  for (const char* name : {"Alpha", "Alpha/inner", "Alpha/.git", "beta"}) MakeFolder(name);
  WriteFile(home.File("Alpha/file.kml"), "x");
  // Both ways of opening a folder run through the same checks, so they cannot come to differ in
  // what they leave in the request or in the list.
  const struct {
    const char* name;
    std::function<void(HWND, int)> open;
  } ways[] = {
      {"double tap", [](HWND d, int row) { DoubleTapListRow(d, IDC_FOLDERS, row); }},
      {"tap, then Select",
       [](HWND d, int row) {
         TapListRow(d, IDC_FOLDERS, row);
         PressMenuCommand(d, IDM_SELECT);
       }},
  };
  for (const auto& way : ways) {
    Run([&](HWND d) {
      const Rows homeRows = ListedRows(d);
      way.open(d, RowOf(d, u"Alpha"));
      EXPECT_EQ(Shown(d), U(Home() + "Alpha/")) << way.name;
      EXPECT_EQ(std::u16string(request.browseDir), U(Home() + "Alpha/")) << way.name;
      EXPECT_EQ(std::u16string(request.chosenDir), U(Home() + "Alpha/")) << way.name;
      EXPECT_EQ(ListedRows(d), (Rows{u"..", u"inner", u".git"})) << way.name;
      // The new listing starts with nothing selected, so a row number from the previous folder
      // cannot carry over to an unrelated row.
      EXPECT_EQ(Selection(d), -1) << way.name;
      way.open(d, RowOf(d, u".."));
      EXPECT_EQ(Shown(d), U(Home())) << way.name;
      EXPECT_EQ(ListedRows(d), homeRows) << way.name;
      ClickButton(d, IDCANCEL);
    });
  }
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(SaveLocationDialogTest, SelectWithNoRowSelectedDoesNothing) {
  MakeFolder("Alpha");
  Run([&](HWND d) {
    const Rows homeRows = ListedRows(d);
    // Nothing has been tapped yet, so the command has no folder to open and must leave rows and
    // folder as they are, without a message.
    PressMenuCommand(d, IDM_SELECT);
    EXPECT_EQ(ListedRows(d), homeRows);
    EXPECT_EQ(Shown(d), U(Home()));
    DoubleTapListRow(d, IDC_FOLDERS, RowOf(d, u"Alpha"));
    PressMenuCommand(d, IDM_SELECT);  // the listing came back with no row selected
    EXPECT_EQ(Shown(d), U(Home() + "Alpha/"));
    EXPECT_EQ(ListedRows(d), Rows{u".."});
    EXPECT_FALSE(Ended(d));
    ClickButton(d, IDCANCEL);
  });
  EXPECT_TRUE(MessageBoxLog().empty());
}

// The name checks in their order, on a name confirmed without touching the list: an accepted
// one goes into the home folder exactly as typed over the name offered, or as offered when
// nothing is typed; the offered name passes the same checks.
TEST_F(SaveLocationDialogTest, FileNameChecks) {
  const char16_t* const invalid = u"The filename contains invalid characters!";
  const char16_t* const leadingDot = u"The filename can't start with '.'!";
  struct Case {
    std::u16string name;
    const char16_t* message;  // nullptr when accepted
    bool offered = false;     // the page's own offer, confirmed as it is
  };
  // The limit is 12 characters: "track999.kml" has 12 and passes, "track1000.kml" has 13 and is
  // refused. Offered and typed names are both tried on each side of it.
  std::vector<Case> cases = {
      {u"track3.gpx", nullptr, true},
      {u"track999.kml", nullptr, true},
      {u"track1000.kml", u"Filename too long!", true},
      {u"", u"Insert a filename", true},
      {u"abcdefghijkl", nullptr},
      {u"abcdefghijklm", u"Filename too long!"},
      {u"", u"Insert a filename"},
      {u"éééééééééé€€", nullptr},  // 12 characters of 26 bytes
      {u"Track.KML", nullptr},     // no extension added, case kept
      {u"a.b.c", nullptr},
      {u"<a>|b", nullptr},    // not forbidden here; the export reports what the system refuses
      {u"\u0128x", nullptr},  // its low byte is '(' but its UTF-8 form holds no forbidden byte
      {u".kml", leadingDot},
      {u".a b", invalid},  // the invalid characters are looked for first
      {u".(x", invalid},
  };
  // Tries each forbidden character in the middle of a name and at its end, which gives two cases
  // apiece. The last one in the string is the space, so a trailing space is refused rather than
  // trimmed.
  for (const char16_t c : std::u16string(u"\\:;()/&?%$\"* ")) {
    cases.push_back({std::u16string(u"a") + c + u"b", invalid});
    cases.push_back({std::u16string(u"ab") + c, invalid});
  }
  for (const Case& c : cases) {
    const std::string name = Utf16ToUtf8(c.name);
    // Empties the message box log, so that the count of one box below belongs to this case alone.
    ResetHeadless();
    request = NewRequest(c.offered ? c.name : u"track3.gpx");
    // The fresh request has replaced the one prepared by SetUp, so the marker has to be put back
    // for the check of refused names.
    Fill(request.exportFullPath, u"/left/from/before");
    const INT_PTR code = Run([&](HWND d) {
      // For the empty name this clears the offered "track3.gpx", so the dialog must refuse the
      // name instead of falling back on its offer.
      if (!c.offered) TypeText(d, IDC_FILE_NAME, c.name);
      PressTitleOk(d);
      // An accepted name has ended the dialog, and there is nothing more to do in it. A refused
      // one must leave it open with the name and folder kept, so that the user can correct the
      // name.
      if (Ended(d)) return;
      EXPECT_EQ(ReadControl(d, IDC_FILE_NAME)->text, c.name) << name;
      EXPECT_EQ(Shown(d), U(Home())) << name;
      ClickButton(d, IDCANCEL);
    });
    const auto boxes = MessageBoxLog();
    if (c.message == nullptr) {
      EXPECT_EQ(code, 1) << name;
      EXPECT_TRUE(boxes.empty()) << name;
      EXPECT_EQ(std::u16string(request.exportFullPath), U(Home()) + c.name) << name;
      continue;
    }
    EXPECT_EQ(code, 0) << name;
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0].text, c.message) << name;
    EXPECT_EQ(boxes[0].caption, u"Error") << name;
    EXPECT_EQ(boxes[0].type, MB_OK) << name;
    EXPECT_EQ(std::u16string(request.exportFullPath), u"/left/from/before") << name;
  }
}

// A link is asked about whatever it points to: the export replaces the link, not its target.
TEST_F(SaveLocationDialogTest, OverwriteQuestionAnsweredBothWays) {
  WriteFile(home.File("old.kml"), "kept");
  MakeFolder("Maps");
  ASSERT_EQ(symlink(home.File("old.kml").c_str(), home.File("alias.kml").c_str()), 0);
  // The target does not exist, so a check that followed the link would find nothing and skip the
  // question. The question has to come from the link itself.
  ASSERT_EQ(symlink(home.File("nowhere").c_str(), home.File("gone.kml").c_str()), 0);
  // A link to a folder also gets the overwrite question, unlike a real folder, which is refused
  // with an error in the next test.
  ASSERT_EQ(symlink(home.File("Maps").c_str(), home.File("maps-link").c_str()), 0);
  for (const std::u16string name : {u"old.kml", u"alias.kml", u"gone.kml", u"maps-link"}) {
    const std::string what = Utf16ToUtf8(name);
    ResetHeadless();
    int answer = IDCANCEL;
    // The responder reads answer by reference each time a box is shown, so the body can change the
    // reply between two presses of OK. The first press is answered with Cancel and leaves the
    // dialog open; the second is answered with OK and ends it.
    SetMessageBoxResponder(
        [&](HWND, const std::u16string&, const std::u16string&, UINT) { return answer; });
    const INT_PTR code = Run([&](HWND d) {
      TypeText(d, IDC_FILE_NAME, name);
      PressTitleOk(d);
      EXPECT_FALSE(Ended(d)) << what;
      EXPECT_EQ(ReadControl(d, IDC_FILE_NAME)->text, name) << what;
      answer = IDOK;
      PressTitleOk(d);
    });
    EXPECT_EQ(code, 1) << what;
    EXPECT_EQ(std::u16string(request.exportFullPath), U(Home()) + name) << what;
    const auto boxes = MessageBoxLog();
    ASSERT_EQ(boxes.size(), 2u) << what;
    for (const MessageBoxRecord& box : boxes) {
      EXPECT_EQ(box.text, kQuestion) << what;
      EXPECT_EQ(box.caption, u"Warning") << what;
      EXPECT_EQ(box.type, MB_OKCANCEL) << what;
    }
    EXPECT_EQ(boxes[0].answer, IDCANCEL);
    EXPECT_EQ(boxes[1].answer, IDOK);
  }
  EXPECT_EQ(ReadFile(home.File("old.kml")), "kept") << "the dialog writes nothing";
}

TEST_F(SaveLocationDialogTest, ExistingFolderIsNotTakenForTheFile) {
  MakeFolder("Tracks");
  const INT_PTR code = Run([&](HWND d) {
    // A real folder cannot be overwritten by the export, so the box offers no choice, and the
    // dialog stays in the home folder instead of entering "Tracks".
    TypeText(d, IDC_FILE_NAME, u"Tracks");
    PressTitleOk(d);
    EXPECT_FALSE(Ended(d));
    EXPECT_EQ(Shown(d), U(Home()));
    ClickButton(d, IDCANCEL);
  });
  EXPECT_EQ(code, 0);
  const auto boxes = MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"A folder of that name exists! Choose another filename.");
  EXPECT_EQ(boxes[0].caption, u"Error");
  EXPECT_EQ(boxes[0].type, MB_OK);
}

TEST_F(SaveLocationDialogTest, NonAsciiFoldersAreBrowsedAndSavedInto) {
  // The second name has a character outside the basic plane, which takes two UTF-16 units and four
  // UTF-8 bytes, so the path must survive conversion in both directions.
  for (const std::string name : {"Ångström", "地図 🗺"}) {
    MakeFolder(name);
    MakeFolder(name + "/ß");
    const INT_PTR code = Run([&](HWND d) {
      DoubleTapListRow(d, IDC_FOLDERS, RowOf(d, U(name)));
      EXPECT_EQ(Shown(d), U(Home() + name + "/")) << name;
      EXPECT_EQ(ListedRows(d), (Rows{u"..", u"ß"})) << name;
      TypeText(d, IDC_FILE_NAME, u"é.gpx");
      PressTitleOk(d);
    });
    EXPECT_EQ(code, 1) << name;
    // Converts the result back to bytes and compares it with the path as the file system knows it,
    // which would show a name damaged on the way through UTF-16.
    char narrow[kTextSize] = {};
    ASSERT_TRUE(NarrowCopy(narrow, request.exportFullPath));
    EXPECT_EQ(std::string(narrow), Home() + name + "/é.gpx");
  }
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(SaveLocationDialogTest, CancelAfterBrowsingEndsWithZero) {
  MakeFolder("Alpha");
  MakeFolder("Alpha/inner");
  const struct {
    const char* name;
    std::function<void(HWND)> leave;
  } ways[] = {
      {"Cancel", [](HWND d) { ClickButton(d, IDCANCEL); }},
      {"close request", [](HWND d) { RequestClose(d); }},
  };
  // The request is not renewed between the two ways: neither may write the full path, so the
  // marker from SetUp has to last through both runs.
  for (const auto& way : ways) {
    const INT_PTR code = Run([&](HWND d) {
      DoubleTapListRow(d, IDC_FOLDERS, RowOf(d, u"Alpha"));
      TapListRow(d, IDC_FOLDERS, RowOf(d, u"inner"));
      TypeText(d, IDC_FILE_NAME, u"x.kml");
      way.leave(d);
      EXPECT_TRUE(Ended(d)) << way.name;
    });
    EXPECT_EQ(code, 0) << way.name;
    EXPECT_EQ(std::u16string(request.exportFullPath), u"/left/from/before") << way.name;
  }
  EXPECT_TRUE(MessageBoxLog().empty());
  EXPECT_EQ(AbandonedDialogCount(), 0);
}

// Folders right at the limit of 255 units and 255 UTF-8 bytes, and one unit or byte beyond.
TEST_F(SaveLocationDialogTest, FolderPathsBeyondTheBuffersAreRefused) {
  const std::size_t used = Home().size();
  ASSERT_LT(used, 200u) << "a temporary folder this deep leaves no room for the cases";
  // Home, name and the final "/" together make 255 bytes. With a home path of 20 bytes the room is
  // 234, and 20 + 234 + 1 = 255.
  const std::size_t room = 254 - used;  // the bytes left for a name before its "/"
  std::string twoByteFits;
  // Fills the room in bytes with half as many characters, plus one "c" when the room is odd: 235
  // bytes become 117 times "é" and a "c". One more "é" then breaks the byte limit while the unit
  // count stays low, so the two limits are tested apart.
  for (std::size_t i = 0; i < room / 2; ++i) twoByteFits += "é";
  twoByteFits += std::string(room % 2, 'c');
  const struct {
    std::string name;
    bool fits;
  } cases[] = {
      {std::string(room, 'a'), true},
      {std::string(room + 1, 'b'), false},
      {twoByteFits, true},
      {twoByteFits + "é", false},  // still far below 255 units
  };
  for (const auto& c : cases) {
    MakeFolder(c.name);
    ResetHeadless();
    Run([&](HWND d) {
      const Rows homeRows = ListedRows(d);
      TapListRow(d, IDC_FOLDERS, RowOf(d, U(c.name)));
      // The refusal comes with the tap itself and must undo the selection. Otherwise the Select
      // below would open a folder whose path does not fit.
      if (!c.fits) {
        EXPECT_EQ(Shown(d), U(Home()));
        EXPECT_EQ(std::u16string(request.chosenDir), U(Home()));
        EXPECT_EQ(Selection(d), -1) << "the refused row is not left selected";
        PressMenuCommand(d, IDM_SELECT);
        EXPECT_EQ(Shown(d), U(Home()));
        EXPECT_EQ(ListedRows(d), homeRows);
        ClickButton(d, IDCANCEL);
        return;
      }
      EXPECT_EQ(Shown(d), U(Home() + c.name + "/"));
      ASSERT_EQ(std::u16string(request.chosenDir).size(), U(Home() + c.name + "/").size());
      // Any name makes the full path one unit or byte too long.
      TypeText(d, IDC_FILE_NAME, u"a");
      PressTitleOk(d);
      EXPECT_FALSE(Ended(d));
      EXPECT_EQ(Shown(d), U(Home() + c.name + "/"));
      // A folder exactly at the limit can still be opened and listed, even though no file name
      // fits behind it.
      PressMenuCommand(d, IDM_SELECT);
      EXPECT_EQ(Shown(d), U(Home() + c.name + "/"));
      EXPECT_EQ(ListedRows(d), Rows{u".."});
      ClickButton(d, IDCANCEL);
    });
    const auto boxes = MessageBoxLog();
    // Both kinds of case end with a single box: a folder that does not fit gets it from the tap,
    // one that fits gets it from OK. The Select that follows adds none.
    ASSERT_EQ(boxes.size(), 1u) << c.name.size();
    EXPECT_EQ(boxes[0].text, kPathTooLong);
    EXPECT_EQ(boxes[0].caption, u"Error");
    EXPECT_EQ(boxes[0].type, MB_OK);
    EXPECT_EQ(std::u16string(request.exportFullPath), u"/left/from/before");
  }
}

TEST_F(SaveLocationDialogTest, FullPathOfExactly255UnitsIsAccepted) {
  // Leaves space for the slash and a name of 12 units. With a home path of 20 the folder gets 222,
  // and 20 + 222 + 1 + 12 = 255.
  const std::string folder(255 - Home().size() - 1 - 12, 'f');
  MakeFolder(folder);
  const INT_PTR code = Run([&](HWND d) {
    TapListRow(d, IDC_FOLDERS, RowOf(d, U(folder)));
    TypeText(d, IDC_FILE_NAME, u"abcdefghijkl");
    PressTitleOk(d);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(std::u16string(request.exportFullPath), U(Home() + folder + "/abcdefghijkl"));
  EXPECT_EQ(std::u16string(request.exportFullPath).size(), 255u);
}

TEST_F(SaveLocationDialogTest, FoldersThatCannotBeListedShowTheParentRowAlone) {
  MakeFolder("Empty");
  MakeFolder("Gone");
  MakeFolder("Many");
  for (int i = 0; i < 20; ++i) MakeFolder("Many/" + std::to_string(i));
  Run([&](HWND d) {
    // Counted with the dialog already open, so that what the dialog itself holds is part of both
    // counts and only a leftover enumeration would make a difference.
    const int descriptors = OpenDescriptors();
    ListFolders(d, (Home() + "missing/").c_str());
    EXPECT_EQ(ListedRows(d), Rows{u".."});
    // Twenty folders and the parent row make 21. The row left by the call before must not be added
    // to them.
    ListFolders(d, (Home() + "Many/").c_str());
    EXPECT_EQ(ListedRows(d).size(), 21u);
    // The direct calls have filled the list with other folders' rows. Listing browseDir again
    // brings the rows back in line with the request before the taps below.
    ListFolders(d, Utf16ToUtf8(request.browseDir).c_str());

    DoubleTapListRow(d, IDC_FOLDERS, RowOf(d, u"Empty"));
    EXPECT_EQ(ListedRows(d), Rows{u".."});
    DoubleTapListRow(d, IDC_FOLDERS, RowOf(d, u".."));
    EXPECT_EQ(Shown(d), U(Home()));

    TapListRow(d, IDC_FOLDERS, RowOf(d, u"Gone"));
    // The folder vanishes between the tap and Select. It is opened all the same, with the parent
    // row as the way back out.
    ASSERT_EQ(rmdir(home.File("Gone").c_str()), 0);
    PressMenuCommand(d, IDM_SELECT);
    EXPECT_EQ(Shown(d), U(Home() + "Gone/"));
    EXPECT_EQ(ListedRows(d), Rows{u".."});
    DoubleTapListRow(d, IDC_FOLDERS, RowOf(d, u".."));
    EXPECT_EQ(Shown(d), U(Home()));
    EXPECT_EQ(OpenDescriptors(), descriptors) << "every enumeration is closed";
    ClickButton(d, IDCANCEL);
  });
}

TEST(GetParentDirTest, Table) {
  const struct {
    std::u16string folder;
    std::u16string parent;
  } cases[] = {
      {u"/", u"/"},
      {u"/a/", u"/"},
      {u"/a/b/", u"/a/"},
      {u"/Data/Tracks/", u"/Data/"},
      {u"/home/ü/地図 🗺/", u"/home/ü/"},
  };
  for (const auto& c : cases) {
    WCHAR parent[kTextSize];
    // Filled with a non-zero unit so that the check below can see the whole buffer being cleared,
    // not just a terminator being written after the parent.
    std::fill(std::begin(parent), std::end(parent), u'x');
    EXPECT_TRUE(GetParentDir(c.folder.c_str(), parent));
    EXPECT_EQ(std::u16string(parent), c.parent) << Utf16ToUtf8(c.folder);
    // Looks at everything behind the result: for "/a/b/" the parent "/a/" takes 3 units, and all
    // units from index 3 to the end must be zero.
    EXPECT_TRUE(std::all_of(parent + c.parent.size(), std::end(parent), [](WCHAR unit) {
      return unit == 0;
    })) << "cleared first";
  }
}

TEST(GetParentDirTest, FolderWhoseUtf8FormDoesNotFitGivesNothing) {
  // Counted in units this folder is just 202 long, so it is the UTF-8 form that exceeds the limit.
  // The result must then be empty rather than the old content.
  const std::u16string folder = u"/" + std::u16string(200, u'é') + u"/";  // 403 bytes
  WCHAR parent[kTextSize];
  std::fill(std::begin(parent), std::end(parent), u'x');
  EXPECT_FALSE(GetParentDir(folder.c_str(), parent));
  EXPECT_EQ(std::u16string(parent), u"");
}

}  // namespace

// Control messages and texts, run on the program's own templates.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/resource_tables.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"

namespace {

// Exercises the dialog layer's control messages, texts and window states by opening real templates
// and acting on them from inside the running dialog. Most tests hand RunTemplate a callback that
// sends messages, then check both the returned value and what ReadControl or a later query shows.
// The two MessageStep tables are scripts rather than independent cases: their steps share one
// dialog, so an expected value depends on the steps before it, and inserting or reordering a step
// can change later results. Some tests keep a window handle past the end of RunTemplate to check
// how calls answer once the window is gone.
struct MessageStep {
  int control;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  const char16_t* text;  // when set, passed as lParam
  LRESULT expected;
};

// A step's text wins over its lParam. With a null text the plain lParam goes out, so the last step
// of kSortedSteps really sends LB_ADDSTRING a null string and expects LB_ERR.
LRESULT Send(HWND dialog, const MessageStep& s) {
  const LPARAM l = s.text ? reinterpret_cast<LPARAM>(s.text) : s.lParam;
  return SendDlgItemMessageW(dialog, s.control, s.message, s.wParam, l);
}

// Takes the rows from the ReadControl snapshot instead of asking with LB_GETTEXT, which checks the
// stored state apart from the message path. The id must belong to a control of an open dialog.
std::vector<std::u16string> Rows(HWND dialog, int id) {
  std::vector<std::u16string> rows;
  const std::optional<WindowState> list = ReadControl(dialog, id);
  for (const ItemState& item : list->items) rows.push_back(item.text);
  return rows;
}

// Export dialog: IDC_TRACKS is an unsorted multiple-selection list, IDC_COLOUR a combo.
const MessageStep kExportSteps[] = {
    {IDC_TRACKS, LB_GETCOUNT, 0, 0, nullptr, 0},
    {IDC_TRACKS, LB_ADDSTRING, 0, 0, u"b", 0},
    {IDC_TRACKS, LB_ADDSTRING, 0, 0, u"a", 1},
    {IDC_TRACKS, LB_ADDSTRING, 0, 0, u"c", 2},
    {IDC_TRACKS, LB_ADDSTRING, 0, 0, u"", 3},
    {IDC_TRACKS, LB_GETCOUNT, 0, 0, nullptr, 4},
    {IDC_TRACKS, LB_SETITEMDATA, 1, 42, nullptr, 0},
    {IDC_TRACKS, LB_GETITEMDATA, 1, 0, nullptr, 42},
    {IDC_TRACKS, LB_GETITEMDATA, 4, 0, nullptr, LB_ERR},
    {IDC_TRACKS, LB_SETITEMDATA, 4, 1, nullptr, LB_ERR},
    {IDC_TRACKS, LB_GETSELCOUNT, 0, 0, nullptr, 0},
    {IDC_TRACKS, LB_SETSEL, 1, 2, nullptr, 0},
    {IDC_TRACKS, LB_SETSEL, 1, 0, nullptr, 0},
    {IDC_TRACKS, LB_GETSELCOUNT, 0, 0, nullptr, 2},
    {IDC_TRACKS, LB_GETSEL, 1, 0, nullptr, 0},
    {IDC_TRACKS, LB_GETSEL, 2, 0, nullptr, 1},
    {IDC_TRACKS, LB_SETSEL, 0, 2, nullptr, 0},
    {IDC_TRACKS, LB_GETSELCOUNT, 0, 0, nullptr, 1},
    {IDC_TRACKS, LB_SETSEL, 1, -1, nullptr, 0},
    {IDC_TRACKS, LB_GETSELCOUNT, 0, 0, nullptr, 4},
    {IDC_TRACKS, LB_SETSEL, 0, -1, nullptr, 0},
    {IDC_TRACKS, LB_GETSELCOUNT, 0, 0, nullptr, 0},
    {IDC_TRACKS, LB_SETSEL, 1, 4, nullptr, LB_ERR},
    {IDC_TRACKS, LB_SETCURSEL, 0, 0, nullptr, LB_ERR},  // not for a multiple-selection list
    {IDC_TRACKS, LB_GETTEXTLEN, 0, 0, nullptr, 1},
    {IDC_TRACKS, LB_GETTEXTLEN, 4, 0, nullptr, LB_ERR},
    {IDC_TRACKS, LB_RESETCONTENT, 0, 0, nullptr, 0},
    {IDC_TRACKS, LB_GETCOUNT, 0, 0, nullptr, 0},
    {IDC_TRACKS, LB_SETSEL, 1, -1, nullptr, 0},  // on an empty list: nothing to do
    {IDC_TRACKS, LB_GETSELCOUNT, 0, 0, nullptr, 0},
    {IDC_COLOUR, CB_GETCURSEL, 0, 0, nullptr, CB_ERR},
    {IDC_COLOUR, CB_ADDSTRING, 0, 0, u"Red", 0},
    {IDC_COLOUR, CB_ADDSTRING, 0, 0, u"Green", 1},
    {IDC_COLOUR, CB_ADDSTRING, 0, 0, u"Blue", 2},
    {IDC_COLOUR, CB_GETCOUNT, 0, 0, nullptr, 3},
    {IDC_COLOUR, CB_SETCURSEL, 1, 0, nullptr, 1},
    {IDC_COLOUR, CB_GETCURSEL, 0, 0, nullptr, 1},
    {IDC_COLOUR, CB_SETCURSEL, 3, 0, nullptr, CB_ERR},
    {IDC_COLOUR, CB_GETCURSEL, 0, 0, nullptr, CB_ERR},
    {IDC_COLOUR, CB_RESETCONTENT, 0, 0, nullptr, 0},
    {IDC_COLOUR, CB_GETCOUNT, 0, 0, nullptr, 0},
    {IDC_COLOUR, LB_ADDSTRING, 0, 0, u"x", 0},  // a list message to a combo does nothing
    {IDC_COLOUR, CB_GETCOUNT, 0, 0, nullptr, 0},
};

// Save-location dialog: IDC_FOLDERS is a sorted single-selection list.
const MessageStep kSortedSteps[] = {
    {IDC_FOLDERS, LB_ADDSTRING, 0, 0, u"Tracks", 0},
    {IDC_FOLDERS, LB_ADDSTRING, 0, 0, u"..", 0},
    {IDC_FOLDERS, LB_ADDSTRING, 0, 0, u"alpha", 1},
    {IDC_FOLDERS, LB_ADDSTRING, 0, 0, u"Beta", 2},
    {IDC_FOLDERS, LB_ADDSTRING, 0, 0, u"zeta", 4},
    {IDC_FOLDERS, LB_ADDSTRING, 0, 0, u"ALPHA", 2},  // equal rows keep the order they came in
    {IDC_FOLDERS, LB_GETCURSEL, 0, 0, nullptr, LB_ERR},
    {IDC_FOLDERS, LB_SETCURSEL, 1, 0, nullptr, 1},
    {IDC_FOLDERS, LB_GETCURSEL, 0, 0, nullptr, 1},
    {IDC_FOLDERS, LB_ADDSTRING, 0, 0, u"0", 1},  // the selected row moves down with its text
    {IDC_FOLDERS, LB_GETCURSEL, 0, 0, nullptr, 2},
    {IDC_FOLDERS, LB_GETSELCOUNT, 0, 0, nullptr, LB_ERR},  // multiple-selection lists only
    {IDC_FOLDERS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0, nullptr, LB_ERR},
    {IDC_FOLDERS, LB_GETCURSEL, 0, 0, nullptr, LB_ERR},
    {IDC_FOLDERS, LB_ADDSTRING, 0, 0, nullptr, LB_ERR},
};

// Runs every step on one export dialog. For example, the selection count of 2 holds only because
// the two steps before it selected rows 2 and 0.
TEST(ControlMessagesTest, ExportListAndComboTable) {
  RunTemplate(IDD_EXPORT, [](HWND dialog) {
    for (const MessageStep& s : kExportSteps) {
      // The steps have no names, so a failure is identified by its message number and control id.
      // EXPECT lets the later steps run on, and these may then fail as a consequence of the first.
      EXPECT_EQ(Send(dialog, s), s.expected) << "message " << s.message << " to " << s.control;
    }
  });
}

// The program's lists keep their own order; a sorted list is a template of this test's own.
const DialogControl kSortedListControls[] = {
    {IDC_FOLDERS,
     ControlKind::ListBox,
     u"",
     {4, 30, 152, 54},
     WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY | LBS_SORT,
     0},
};
// The test passes this template by address, so it needs no entry among the program's own
// resources. LBS_SORT on its one list is what the expected insert positions rest on.
const DLGTEMPLATE kSortedListTemplate = {9001,
                                         u"Sorted",
                                         u"",
                                         WS_POPUP | WS_VISIBLE,
                                         u"Tahoma",
                                         8,
                                         {6, 18, 160, 195},
                                         kSortedListControls};

// Each LB_ADDSTRING answers with the place where the row landed. After "Tracks", "..", "alpha" and
// "Beta", the row "zeta" lands at 4, and "ALPHA" then lands at 2, directly behind its equal
// "alpha" at 1.
TEST(ControlMessagesTest, SortedListTable) {
  SetDialogDriver([](HWND dialog, int) {
    for (const MessageStep& s : kSortedSteps) {
      EXPECT_EQ(Send(dialog, s), s.expected) << "message " << s.message << " to " << s.control;
    }
    // The order ignores case, since "alpha" and "ALPHA" both stand before "Beta". Seven rows also
    // show that the step with the null string added none.
    EXPECT_EQ(Rows(dialog, IDC_FOLDERS),
              (std::vector<std::u16string>{u"..", u"0", u"alpha", u"ALPHA", u"Beta", u"Tracks",
                                           u"zeta"}));
    WCHAR row[256] = {};
    // Row 5, counted from 0, is "Tracks". The result is the text's length without its terminator,
    // hence 6.
    EXPECT_EQ(
        SendDlgItemMessageW(dialog, IDC_FOLDERS, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(row)), 6);
    EXPECT_EQ(std::u16string(row), u"Tracks");
    // The driver has to end the dialog itself, because the modal call below returns only after
    // that.
    EndDialog(dialog, 0);
  });
  // The driver must be in place before this call, which does not return until the dialog has
  // ended.
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &kSortedListTemplate, nullptr,
                          ClosingProcedure, 0);
  // The driver is shared state, so it is cleared here to keep it from acting on dialogs opened by
  // later tests.
  SetDialogDriver(nullptr);
}

// LB_GETSELITEMS takes the buffer's capacity in wParam and returns how many row numbers it wrote,
// which is limited by both the selection and the capacity.
TEST(ControlMessagesTest, SelectedRowsComeAscendingAndBounded) {
  RunTemplate(IDD_EXPORT, [](HWND dialog) {
    for (const char16_t* text : {u"r0", u"r1", u"r2", u"r3", u"r4"}) {
      SendDlgItemMessageW(dialog, IDC_TRACKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // Selected out of order on purpose, so that an answer in order of selection (3, 0, 2) would
    // differ from the ascending 0, 2, 3.
    for (int row : {3, 0, 2}) SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETSEL, 1, row);
    // The -1 filler shows where writing stopped: with three rows selected, the fourth place must
    // still hold -1.
    int rows[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(
        SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(rows)),
        3);
    EXPECT_EQ(std::vector<int>(rows, rows + 4), (std::vector<int>{0, 2, 3, -1}));
    // Three rows are selected but only two fit, so the lowest two, 0 and 2, are expected and the
    // returned count is 2 rather than 3.
    int two[2] = {};
    EXPECT_EQ(
        SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(two)),
        2);
    EXPECT_EQ(two[1], 2);
  });
}

// Row 2 is tapped on, row 0 on, then row 2 off again, which leaves row 0 alone selected. The tap
// on row 3, one beyond the last row, is refused and must not alter the count.
TEST(ControlMessagesTest, TapsToggleAMultipleSelectionList) {
  RunTemplate(IDD_EXPORT, [](HWND dialog) {
    for (const char16_t* text : {u"a", u"b", u"c"}) {
      SendDlgItemMessageW(dialog, IDC_TRACKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    EXPECT_TRUE(TapListRow(dialog, IDC_TRACKS, 2));
    EXPECT_TRUE(TapListRow(dialog, IDC_TRACKS, 0));
    EXPECT_TRUE(TapListRow(dialog, IDC_TRACKS, 2));
    EXPECT_FALSE(TapListRow(dialog, IDC_TRACKS, 3));
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_TRACKS, LB_GETSEL, 0, 0), 1);
  });
}

// The buffer size counts the terminator while the copied count does not: a buffer of 4 takes the 3
// characters "45." and a terminator.
struct CutCase {
  int bufferSize;
  UINT copied;
  const char16_t* text;
};

TEST(ControlTextTest, GetDlgItemTextCutsToTheBufferAndTerminates) {
  // The sizes cover room for the terminator alone, a text cut short, an exact fit (7 characters
  // and the terminator in 8) and a buffer with room to spare.
  const CutCase cases[] = {{1, 0, u""}, {4, 3, u"45."}, {8, 7, u"45.4642"}, {20, 7, u"45.4642"}};
  RunTemplate(IDD_SET_COORDINATE, [&](HWND dialog) {
    EXPECT_TRUE(SetDlgItemTextW(dialog, IDC_SET_LATITUDE, u"45.4642"));
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dialog, IDC_SET_LATITUDE)), 7);
    for (const CutCase& c : cases) {
      // Filled with '#' so that the character just past the stated size reveals an overrun. The
      // array must stay longer than the largest size in the table, now 20, because
      // buffer[c.bufferSize] is read.
      WCHAR buffer[32];
      std::fill(std::begin(buffer), std::end(buffer), u'#');
      EXPECT_EQ(GetDlgItemTextW(dialog, IDC_SET_LATITUDE, buffer, c.bufferSize), c.copied);
      EXPECT_EQ(std::u16string(buffer), c.text);
      EXPECT_EQ(buffer[c.bufferSize], u'#') << "wrote past the buffer of " << c.bufferSize;
    }
    // With a size of 0 there is no room even for a terminator, so the buffer must stay as it was.
    WCHAR untouched[2] = {u'#', u'#'};
    EXPECT_EQ(GetDlgItemTextW(dialog, IDC_SET_LATITUDE, untouched, 0), 0u);
    EXPECT_EQ(untouched[0], u'#');
  });
}

// EnableWindow returns non-zero when the window was disabled before the call, not when the call
// succeeded. Hence only the first call, on the still disabled control, gives non-zero; the call
// that disables it again gives 0 because it was enabled until then.
TEST(ControlStateTest, EnableWindowReportsThePreviousState) {
  RunTemplate(IDD_MAIN, [](HWND dialog) {
    const HWND target = GetDlgItem(dialog, IDC_TARGET);  // disabled by the template
    EXPECT_FALSE(IsWindowEnabled(target));
    EXPECT_NE(EnableWindow(target, 1), 0);
    EXPECT_EQ(EnableWindow(target, 1), 0);
    EXPECT_EQ(EnableWindow(target, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(target));
    EXPECT_FALSE(TypeText(dialog, IDC_TARGET, u"typed"));  // cannot type into a disabled edit
  });
}

// The word a procedure keeps for itself: only DWLP_USER holds one, and a window that is gone
// keeps none.
TEST(ControlStateTest, DialogKeepsItsUserWord) {
  // Declared outside the callback so that the handle can be used after RunTemplate has returned
  // and the dialog is gone.
  HWND kept = nullptr;
  RunTemplate(IDD_MAIN, [&](HWND dialog) {
    kept = dialog;
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), 0);
    // Setting returns the previous value, so the first call gives the initial 0 and the second
    // gives 42.
    EXPECT_EQ(SetWindowLongPtrW(dialog, DWLP_USER, 42), 0);
    EXPECT_EQ(SetWindowLongPtrW(dialog, DWLP_USER, 43), 42);
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER), 43);
    // Another offset is refused. Since the set would return 0 for a fresh word too, the read that
    // follows is what shows that 7 was not stored.
    EXPECT_EQ(SetWindowLongPtrW(dialog, DWLP_USER + 4, 7), 0);
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_USER + 4), 0);
  });
  EXPECT_EQ(GetWindowLongPtrW(kept, DWLP_USER), 0);
  EXPECT_EQ(SetWindowLongPtrW(kept, DWLP_USER, 1), 0);
}

TEST(ControlStateTest, AutomaticCheckBoxTicksOnClick) {
  RunTemplate(IDD_MAIN, [](HWND dialog) {
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_LOG, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(ClickButton(dialog, IDC_LOG));
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_LOG, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(ClickButton(dialog, IDC_LOG));
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_LOG, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // A disabled box refuses the click and keeps its state, so the tick must not turn on a third
    // time.
    EnableWindow(GetDlgItem(dialog, IDC_LOG), 0);
    EXPECT_FALSE(ClickButton(dialog, IDC_LOG));
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_LOG, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  });
}

// The control hands back the bitmap it held and leaves its deletion to the caller, which is why
// the test deletes both bitmaps itself.
TEST(ControlStateTest, SetImageHandsBackThePreviousImage) {
  RunTemplate(IDD_MAIN, [](HWND dialog) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    const HBITMAP east = LoadBitmapW(module, MAKEINTRESOURCEW(IDB_COMPASS_EAST));
    const HBITMAP north = LoadBitmapW(module, MAKEINTRESOURCEW(IDB_COMPASS_NORTH));
    EXPECT_EQ(ReadControl(dialog, IDC_COMPASS)->imageResourceId,
              IDB_COMPASS_NONE);  // from the template
    const auto set = [&](HBITMAP b) {
      return SendDlgItemMessageW(dialog, IDC_COMPASS, STM_SETIMAGE, IMAGE_BITMAP,
                                 reinterpret_cast<LPARAM>(b));
    };
    // The first call returns 0 although the template already gave the control a picture: that
    // picture is not handed out as a bitmap handle.
    EXPECT_EQ(set(east), 0);
    EXPECT_EQ(set(north), reinterpret_cast<LRESULT>(east));
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_COMPASS, STM_GETIMAGE, IMAGE_BITMAP, 0),
              reinterpret_cast<LRESULT>(north));
    EXPECT_EQ(ReadControl(dialog, IDC_COMPASS)->imageResourceId, IDB_COMPASS_NORTH);
    // Empties the control before the bitmaps are deleted, so that it never holds a deleted handle.
    EXPECT_EQ(set(nullptr), reinterpret_cast<LRESULT>(north));
    EXPECT_EQ(ReadControl(dialog, IDC_COMPASS)->imageResourceId, 0);
    DeleteObject(east);
    DeleteObject(north);
  });
}

// Both handles are taken while the dialog lives and used after it has gone. Every call must then
// fail quietly with its zero, null or empty answer.
TEST(ControlStateTest, DestroyedWindowsAnswerZero) {
  HWND kept = nullptr;
  HWND keptControl = nullptr;
  RunTemplate(IDD_MAIN, [&](HWND dialog) {
    kept = dialog;
    keptControl = GetDlgItem(dialog, IDC_STATUS);
    EXPECT_TRUE(IsWindow(keptControl));
  });
  EXPECT_FALSE(IsWindow(kept));
  EXPECT_EQ(GetDlgItem(kept, IDC_STATUS), nullptr);
  EXPECT_EQ(SetDlgItemTextW(kept, IDC_STATUS, u"GPS off"), 0);
  // The '#' must be replaced by a terminator: a lookup that fails still leaves an empty string
  // when the buffer has room for one.
  WCHAR buffer[8] = {u'#'};
  EXPECT_EQ(GetDlgItemTextW(kept, IDC_STATUS, buffer, 8), 0u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(EnableWindow(keptControl, 1), 0);
  EXPECT_EQ(SendMessageW(keptControl, STM_SETIMAGE, IMAGE_BITMAP, 0), 0);
  // The answer is 0 and not CB_ERR, because no combo is left to receive the message.
  EXPECT_EQ(SendDlgItemMessageW(kept, IDC_INTERVAL, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(EndDialog(kept, 3), 0);
  EXPECT_FALSE(ReadWindow(keptControl).has_value());
}

}  // namespace

// EM_SETSEL keeps the part of the text to select within the text, -1 meaning its end, and
// counts its requests, so that a view selects once per request.
TEST(ControlMessagesTest, EditSelectionTable) {
  RunTemplate(IDD_SAVE_LOCATION, [](HWND dialog) {
    SetDlgItemTextW(dialog, IDC_FILE_NAME, u"track3.gpx");
    // The text has 10 characters, so an end of 99 is cut to 10, and -1 as both start and end puts
    // an empty selection at 10.
    const struct {
      WPARAM start;
      LPARAM end;
      DWORD selectedStart, selectedEnd;
    } cases[] = {
        {0, -1, 0, 10}, {2, 5, 2, 5}, {0, 99, 0, 10}, {static_cast<WPARAM>(-1), -1, 10, 10},
        {7, 3, 3, 3},  // an end before the start selects nothing
    };
    // Counting starts from whatever the control already has, and each EM_SETSEL must then add
    // exactly one.
    int requests = ReadControl(dialog, IDC_FILE_NAME)->selectionRequests;
    for (const auto& c : cases) {
      SendDlgItemMessageW(dialog, IDC_FILE_NAME, EM_SETSEL, c.start, c.end);
      // Starting at 99, a value no case expects, makes an output that was never written show up as
      // a failure.
      DWORD start = 99, end = 99;
      const LRESULT both =
          SendDlgItemMessageW(dialog, IDC_FILE_NAME, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                              reinterpret_cast<LPARAM>(&end));
      EXPECT_EQ(start, c.selectedStart) << c.start << "," << c.end;
      EXPECT_EQ(end, c.selectedEnd) << c.start << "," << c.end;
      // The result packs the start in the low 16 bits and the end in the high 16: a selection from
      // 2 to 5 gives 2 + 5 * 65536 = 327682.
      EXPECT_EQ(both, static_cast<LRESULT>(c.selectedStart | (c.selectedEnd << 16)));
      EXPECT_EQ(ReadControl(dialog, IDC_FILE_NAME)->selectionRequests, ++requests);
    }
    // A shorter text later keeps the selection within it.
    SendDlgItemMessageW(dialog, IDC_FILE_NAME, EM_SETSEL, 0, -1);
    SetDlgItemTextW(dialog, IDC_FILE_NAME, u"a.kml");
    // The selection from 0 to 10 has shrunk to the 5 characters of "a.kml". Null pointers are
    // passed because the packed result alone is enough here.
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_FILE_NAME, EM_GETSEL, 0, 0), 5 << 16);
  });
}

// A read-only edit shows what the program sets and refuses what the user types.
TEST(ControlMessagesTest, ReadOnlyEditRefusesTyping) {
  RunTemplate(IDD_SAVE_LOCATION, [](HWND dialog) {
    EXPECT_TRUE(SetDlgItemTextW(dialog, IDC_FOLDER, u"/home/walker/"));
    EXPECT_FALSE(TypeText(dialog, IDC_FOLDER, u"/elsewhere/"));
    EXPECT_EQ(ReadControl(dialog, IDC_FOLDER)->text, u"/home/walker/");
    // An ordinary edit in the same dialog accepts typing, so the refusal above comes from the
    // folder edit being read-only.
    EXPECT_TRUE(TypeText(dialog, IDC_FILE_NAME, u"walk.kml"));
    EXPECT_EQ(ReadControl(dialog, IDC_FILE_NAME)->text, u"walk.kml");
  });
}

// A message that leaves a control showing what it showed marks nothing to draw; the same
// message with another value does. Each case runs on a fresh main dialog.
TEST(ControlStateTest, OnlyAChangeToWhatIsShownMarksTheControlChanged) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  // Shows a freshly loaded bitmap and deletes the one the control hands back, so that at most one
  // bitmap per dialog stays alive between calls.
  const auto picture = [module](HWND dialog, int resource) {
    const HBITMAP next = LoadBitmapW(module, MAKEINTRESOURCEW(resource));
    const LRESULT before = SendDlgItemMessageW(dialog, IDC_COMPASS, STM_SETIMAGE, IMAGE_BITMAP,
                                               reinterpret_cast<LPARAM>(next));
    if (before) DeleteObject(reinterpret_cast<HBITMAP>(before));
  };
  // Each act is measured against the state set up in the loop below: "GPS off", the east picture,
  // row 2, a ticked box and an enabled button. Changing that setup means changing the "same" cases
  // with it.
  const struct {
    const char* name;
    std::function<void(HWND)> act;
    bool changed;
  } cases[] = {
      {"the same text", [](HWND d) { SetDlgItemTextW(d, IDC_STATUS, u"GPS off"); }, false},
      {"another text", [](HWND d) { SetDlgItemTextW(d, IDC_STATUS, u"GPS on..."); }, true},
      {"the same picture, loaded anew", [&](HWND d) { picture(d, IDB_COMPASS_EAST); }, false},
      {"another picture", [&](HWND d) { picture(d, IDB_COMPASS_NORTH); }, true},
      {"the same row", [](HWND d) { SendDlgItemMessageW(d, IDC_INTERVAL, CB_SETCURSEL, 2, 0); },
       false},
      {"another row", [](HWND d) { SendDlgItemMessageW(d, IDC_INTERVAL, CB_SETCURSEL, 3, 0); },
       true},
      {"the same tick",
       [](HWND d) { SendDlgItemMessageW(d, IDC_LOG, BM_SETCHECK, BST_CHECKED, 0); }, false},
      {"another tick",
       [](HWND d) { SendDlgItemMessageW(d, IDC_LOG, BM_SETCHECK, BST_UNCHECKED, 0); }, true},
      {"the same enabled state", [](HWND d) { EnableWindow(GetDlgItem(d, IDC_STOP), 1); }, false},
      {"another enabled state", [](HWND d) { EnableWindow(GetDlgItem(d, IDC_STOP), 0); }, true},
  };
  // Taken before any case runs, so that the check at the end finds a bitmap left behind by any of
  // them.
  const int bitmaps = LiveBitmapCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunTemplate(IDD_MAIN, [&](HWND dialog) {
      // Four rows make both 2 and 3 valid choices, so "another row" is a real change of selection.
      const WCHAR* rows[] = {u"1 sec", u"2 sec", u"3 sec", u"4 sec"};
      for (const WCHAR* row : rows) {
        SendDlgItemMessageW(dialog, IDC_INTERVAL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
      }
      // What the dialog shows before the case.
      SetDlgItemTextW(dialog, IDC_STATUS, u"GPS off");
      picture(dialog, IDB_COMPASS_EAST);
      SendDlgItemMessageW(dialog, IDC_INTERVAL, CB_SETCURSEL, 2, 0);
      SendDlgItemMessageW(dialog, IDC_LOG, BM_SETCHECK, BST_CHECKED, 0);
      EnableWindow(GetDlgItem(dialog, IDC_STOP), 1);
      // Discards the marks left by opening and setting up the dialog. Without this the next call
      // would report those too, and the cases expecting no change would fail.
      TakeChangedWindows();
      c.act(dialog);
      // Asks only whether something was marked, not which window.
      EXPECT_EQ(!TakeChangedWindows().empty(), c.changed);
      // Takes the last picture out of the control and deletes it, as the bitmap count after the
      // loop requires.
      picture(dialog, 0);
    });
  }
  EXPECT_EQ(LiveBitmapCount(), bitmaps);
}

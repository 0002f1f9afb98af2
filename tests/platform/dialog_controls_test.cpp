// Control messages and texts, run on the program's own templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "support/dialog_harness.h"

namespace {

struct MessageStep {
  int control;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  const char16_t* text;  // when set, passed as lParam
  LRESULT expected;
};

LRESULT Send(HWND dialog, const MessageStep& s) {
  const LPARAM l = s.text ? reinterpret_cast<LPARAM>(s.text) : s.lParam;
  return SendDlgItemMessageW(dialog, s.control, s.message, s.wParam, l);
}

std::vector<std::u16string> Rows(HWND dialog, int id) {
  std::vector<std::u16string> rows;
  const std::optional<WindowState> list = ReadControl(dialog, id);
  for (const ItemState& item : list->items) rows.push_back(item.text);
  return rows;
}

// Export dialog: 4010 is an unsorted multiple-selection list, 4004 a combo.
const MessageStep kExportSteps[] = {
    {4010, LB_GETCOUNT, 0, 0, nullptr, 0},
    {4010, LB_ADDSTRING, 0, 0, u"b", 0},
    {4010, LB_ADDSTRING, 0, 0, u"a", 1},
    {4010, LB_ADDSTRING, 0, 0, u"c", 2},
    {4010, LB_ADDSTRING, 0, 0, u"", 3},
    {4010, LB_GETCOUNT, 0, 0, nullptr, 4},
    {4010, LB_SETITEMDATA, 1, 42, nullptr, 0},
    {4010, LB_GETITEMDATA, 1, 0, nullptr, 42},
    {4010, LB_GETITEMDATA, 4, 0, nullptr, LB_ERR},
    {4010, LB_SETITEMDATA, 4, 1, nullptr, LB_ERR},
    {4010, LB_GETSELCOUNT, 0, 0, nullptr, 0},
    {4010, LB_SETSEL, 1, 2, nullptr, 0},
    {4010, LB_SETSEL, 1, 0, nullptr, 0},
    {4010, LB_GETSELCOUNT, 0, 0, nullptr, 2},
    {4010, LB_GETSEL, 1, 0, nullptr, 0},
    {4010, LB_GETSEL, 2, 0, nullptr, 1},
    {4010, LB_SETSEL, 0, 2, nullptr, 0},
    {4010, LB_GETSELCOUNT, 0, 0, nullptr, 1},
    {4010, LB_SETSEL, 1, -1, nullptr, 0},
    {4010, LB_GETSELCOUNT, 0, 0, nullptr, 4},
    {4010, LB_SETSEL, 0, -1, nullptr, 0},
    {4010, LB_GETSELCOUNT, 0, 0, nullptr, 0},
    {4010, LB_SETSEL, 1, 4, nullptr, LB_ERR},
    {4010, LB_SETCURSEL, 0, 0, nullptr, LB_ERR},  // not for a multiple-selection list
    {4010, LB_GETTEXTLEN, 0, 0, nullptr, 1},
    {4010, LB_GETTEXTLEN, 4, 0, nullptr, LB_ERR},
    {4010, LB_RESETCONTENT, 0, 0, nullptr, 0},
    {4010, LB_GETCOUNT, 0, 0, nullptr, 0},
    {4010, LB_SETSEL, 1, -1, nullptr, 0},  // on an empty list: nothing to do
    {4010, LB_GETSELCOUNT, 0, 0, nullptr, 0},
    {4004, CB_GETCURSEL, 0, 0, nullptr, CB_ERR},
    {4004, CB_ADDSTRING, 0, 0, u"Red", 0},
    {4004, CB_ADDSTRING, 0, 0, u"Green", 1},
    {4004, CB_ADDSTRING, 0, 0, u"Blue", 2},
    {4004, CB_GETCOUNT, 0, 0, nullptr, 3},
    {4004, CB_SETCURSEL, 1, 0, nullptr, 1},
    {4004, CB_GETCURSEL, 0, 0, nullptr, 1},
    {4004, CB_SETCURSEL, 3, 0, nullptr, CB_ERR},
    {4004, CB_GETCURSEL, 0, 0, nullptr, CB_ERR},
    {4004, CB_RESETCONTENT, 0, 0, nullptr, 0},
    {4004, CB_GETCOUNT, 0, 0, nullptr, 0},
    {4004, LB_ADDSTRING, 0, 0, u"x", 0},  // a list message to a combo does nothing
    {4004, CB_GETCOUNT, 0, 0, nullptr, 0},
};

// Save-location dialog: 4011 is a sorted single-selection list.
const MessageStep kSortedSteps[] = {
    {4011, LB_ADDSTRING, 0, 0, u"Tracks", 0},
    {4011, LB_ADDSTRING, 0, 0, u"..", 0},
    {4011, LB_ADDSTRING, 0, 0, u"alpha", 1},
    {4011, LB_ADDSTRING, 0, 0, u"Beta", 2},
    {4011, LB_ADDSTRING, 0, 0, u"zeta", 4},
    {4011, LB_ADDSTRING, 0, 0, u"ALPHA", 2},  // equal rows keep the order they came in
    {4011, LB_GETCURSEL, 0, 0, nullptr, LB_ERR},
    {4011, LB_SETCURSEL, 1, 0, nullptr, 1},
    {4011, LB_GETCURSEL, 0, 0, nullptr, 1},
    {4011, LB_ADDSTRING, 0, 0, u"0", 1},  // the selected row moves down with its text
    {4011, LB_GETCURSEL, 0, 0, nullptr, 2},
    {4011, LB_GETSELCOUNT, 0, 0, nullptr, LB_ERR},  // multiple-selection lists only
    {4011, LB_SETCURSEL, static_cast<WPARAM>(-1), 0, nullptr, LB_ERR},
    {4011, LB_GETCURSEL, 0, 0, nullptr, LB_ERR},
    {4011, LB_ADDSTRING, 0, 0, nullptr, LB_ERR},
};

TEST(ControlMessagesTest, ExportListAndComboTable) {
  RunTemplate(1002, [](HWND dialog) {
    for (const MessageStep& s : kExportSteps) {
      EXPECT_EQ(Send(dialog, s), s.expected) << "message " << s.message << " to " << s.control;
    }
  });
}

TEST(ControlMessagesTest, SortedListTable) {
  RunTemplate(8021, [](HWND dialog) {
    for (const MessageStep& s : kSortedSteps) {
      EXPECT_EQ(Send(dialog, s), s.expected) << "message " << s.message << " to " << s.control;
    }
    EXPECT_EQ(Rows(dialog, 4011), (std::vector<std::u16string>{u"..", u"0", u"alpha", u"ALPHA",
                                                               u"Beta", u"Tracks", u"zeta"}));
    WCHAR row[256] = {};
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4011, LB_GETTEXT, 5, reinterpret_cast<LPARAM>(row)), 6);
    EXPECT_EQ(std::u16string(row), u"Tracks");
  });
}

TEST(ControlMessagesTest, SelectedRowsComeAscendingAndBounded) {
  RunTemplate(1002, [](HWND dialog) {
    for (const char16_t* text : {u"r0", u"r1", u"r2", u"r3", u"r4"}) {
      SendDlgItemMessageW(dialog, 4010, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    for (int row : {3, 0, 2}) SendDlgItemMessageW(dialog, 4010, LB_SETSEL, 1, row);
    int rows[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4010, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(rows)),
              3);
    EXPECT_EQ(std::vector<int>(rows, rows + 4), (std::vector<int>{0, 2, 3, -1}));
    int two[2] = {};
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4010, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(two)),
              2);
    EXPECT_EQ(two[1], 2);
  });
}

TEST(ControlMessagesTest, TapsToggleAMultipleSelectionList) {
  RunTemplate(1002, [](HWND dialog) {
    for (const char16_t* text : {u"a", u"b", u"c"}) {
      SendDlgItemMessageW(dialog, 4010, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    EXPECT_TRUE(TapListRow(dialog, 4010, 2));
    EXPECT_TRUE(TapListRow(dialog, 4010, 0));
    EXPECT_TRUE(TapListRow(dialog, 4010, 2));
    EXPECT_FALSE(TapListRow(dialog, 4010, 3));
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4010, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4010, LB_GETSEL, 0, 0), 1);
  });
}

struct CutCase {
  int bufferSize;
  UINT copied;
  const char16_t* text;
};

TEST(ControlTextTest, GetDlgItemTextCutsToTheBufferAndTerminates) {
  const CutCase cases[] = {{1, 0, u""}, {4, 3, u"45."}, {8, 7, u"45.4642"}, {20, 7, u"45.4642"}};
  RunTemplate(1003, [&](HWND dialog) {
    EXPECT_TRUE(SetDlgItemTextW(dialog, 4002, u"45.4642"));
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dialog, 4002)), 7);
    for (const CutCase& c : cases) {
      WCHAR buffer[32];
      std::fill(std::begin(buffer), std::end(buffer), u'#');
      EXPECT_EQ(GetDlgItemTextW(dialog, 4002, buffer, c.bufferSize), c.copied);
      EXPECT_EQ(std::u16string(buffer), c.text);
      EXPECT_EQ(buffer[c.bufferSize], u'#') << "wrote past the buffer of " << c.bufferSize;
    }
    WCHAR untouched[2] = {u'#', u'#'};
    EXPECT_EQ(GetDlgItemTextW(dialog, 4002, untouched, 0), 0u);
    EXPECT_EQ(untouched[0], u'#');
  });
}

TEST(ControlStateTest, EnableWindowReportsThePreviousState) {
  RunTemplate(1001, [](HWND dialog) {
    const HWND target = GetDlgItem(dialog, 4024);  // disabled by the template
    EXPECT_FALSE(IsWindowEnabled(target));
    EXPECT_NE(EnableWindow(target, 1), 0);
    EXPECT_EQ(EnableWindow(target, 1), 0);
    EXPECT_EQ(EnableWindow(target, 0), 0);
    EXPECT_FALSE(IsWindowEnabled(target));
    EXPECT_FALSE(TypeText(dialog, 4024, u"typed"));  // cannot type into a disabled edit
  });
}

TEST(ControlStateTest, AutomaticCheckBoxTicksOnClick) {
  RunTemplate(1001, [](HWND dialog) {
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4016, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(ClickButton(dialog, 4016));
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4016, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(ClickButton(dialog, 4016));
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4016, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, 4016), 0);
    EXPECT_FALSE(ClickButton(dialog, 4016));
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4016, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  });
}

TEST(ControlStateTest, SetImageHandsBackThePreviousImage) {
  RunTemplate(1001, [](HWND dialog) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    const HBITMAP east = LoadBitmapW(module, MAKEINTRESOURCEW(8004));
    const HBITMAP north = LoadBitmapW(module, MAKEINTRESOURCEW(8005));
    EXPECT_EQ(ReadControl(dialog, 4028)->imageResourceId, 8003);  // from the template
    const auto set = [&](HBITMAP b) {
      return SendDlgItemMessageW(dialog, 4028, STM_SETIMAGE, IMAGE_BITMAP,
                                 reinterpret_cast<LPARAM>(b));
    };
    EXPECT_EQ(set(east), 0);
    EXPECT_EQ(set(north), reinterpret_cast<LRESULT>(east));
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4028, STM_GETIMAGE, IMAGE_BITMAP, 0),
              reinterpret_cast<LRESULT>(north));
    EXPECT_EQ(ReadControl(dialog, 4028)->imageResourceId, 8005);
    EXPECT_EQ(set(nullptr), reinterpret_cast<LRESULT>(north));
    EXPECT_EQ(ReadControl(dialog, 4028)->imageResourceId, 0);
    DeleteObject(east);
    DeleteObject(north);
  });
}

TEST(ControlStateTest, DestroyedWindowsAnswerZero) {
  HWND kept = nullptr;
  HWND keptControl = nullptr;
  RunTemplate(1001, [&](HWND dialog) {
    kept = dialog;
    keptControl = GetDlgItem(dialog, 4009);
    EXPECT_TRUE(IsWindow(keptControl));
  });
  EXPECT_FALSE(IsWindow(kept));
  EXPECT_EQ(GetDlgItem(kept, 4009), nullptr);
  EXPECT_EQ(SetDlgItemTextW(kept, 4009, u"GPS off"), 0);
  WCHAR buffer[8] = {u'#'};
  EXPECT_EQ(GetDlgItemTextW(kept, 4009, buffer, 8), 0u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(EnableWindow(keptControl, 1), 0);
  EXPECT_EQ(SendMessageW(keptControl, STM_SETIMAGE, IMAGE_BITMAP, 0), 0);
  EXPECT_EQ(SendDlgItemMessageW(kept, 4017, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(EndDialog(kept, 3), 0);
  EXPECT_FALSE(ReadWindow(keptControl).has_value());
}

}  // namespace

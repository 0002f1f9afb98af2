/*
 * Stands in for the program's own dialog procedures so that pages can be run on fixed content. On
 * WM_INITDIALOG the procedure picks the set-up by the dialog's ID: shell flags and menu first,
 * then rows, selections and texts. From then on it changes no control; it records commands, closes
 * and size messages. One record serves the whole process, nested dialogs included, so it has to be
 * reset between tests.
 */
#include "sample_dialogs.h"

#include "platform/dialog/plot.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/shell.h"
#include "platform/dialog/view.h"
#include "resources/resource_ids.h"

namespace {

SampleRecord received;

// The message decides the kind of control: CB_ADDSTRING for a combo box, LB_ADDSTRING for a list
// box. Both take the text in lParam, so one loop serves both.
void AddRows(HWND dialog, int id, UINT message, std::initializer_list<const WCHAR*> rows) {
  for (const WCHAR* row : rows) {
    SendDlgItemMessageW(dialog, id, message, 0, reinterpret_cast<LPARAM>(row));
  }
}

// A menu of 0 means no menu bar: the shell flags are still applied, but SHCreateMenuBar is not
// called.
void SetUpShell(HWND dialog, DWORD flags, int menu) {
  SHINITDLGINFO init{SHIDIM_FLAGS, dialog, flags};
  SHInitDialog(&init);
  if (menu == 0) return;
  SHMENUBARINFO bar{};
  bar.cbSize = sizeof bar;
  bar.hwndParent = dialog;
  bar.dwFlags = SHCMBF_HMENU;
  bar.nToolBarId = static_cast<UINT>(menu);
  bar.hInstRes = GetModuleHandleW(nullptr);
  SHCreateMenuBar(&bar);
}

// A walk's figures as the page words them, and its shape and profile drawn.
void SetUpTrackView(HWND dialog) {
  // The figures agree with the profile below: it climbs 121 to 126 to 138, so 5 + 12 = 17 m of
  // ascent, and ends at 0.8, the distance in Km. 0.8 Km in 487 s gives 5.9 Km/h. Change them
  // together.
  const struct {
    int id;
    const WCHAR* text;
  } texts[] = {{IDC_TRACK_HEADING, u"Track 3, 04/06/2023 13.41.13"},
               {IDC_FIXES, u"17"},
               {IDC_TRACK_DISTANCE, u"0.800 Km"},
               {IDC_DURATION, u"0:08:07"},
               {IDC_AVERAGE_SPEED, u"5.9 Km/h"},
               {IDC_LOWEST, u"121 m"},
               {IDC_HIGHEST, u"138 m"},
               {IDC_ASCENT, u"17 m"}};
  for (const auto& t : texts) SetDlgItemTextW(dialog, t.id, t.text);
  PlotData shape;
  shape.points = {{0, 0}, {120, 80}, {260, 90}, {300, 240}, {180, 330}};
  shape.sameScale = shape.markEnds = true;
  // The length and its label state the same 100 m; change both or neither.
  shape.scaleLength = 100;
  shape.scaleText = u"100 m";
  PlotData profile;
  profile.points = {{0, 121}, {0.2, 126}, {0.4, 138}, {0.6, 130}, {0.8, 124}};
  // The heights span only 17 (121 to 138), so this least span of 50 is the larger of the two.
  profile.leastSpanY = 50;
  // The plots are passed as pointers to locals, which works because sending, unlike posting,
  // returns only after the message has been handled.
  SendDlgItemMessageW(dialog, IDC_TRACK_SHAPE, PLM_SETDATA, 0, reinterpret_cast<LPARAM>(&shape));
  SendDlgItemMessageW(dialog, IDC_ALTITUDE_PROFILE, PLM_SETDATA, 0,
                      reinterpret_cast<LPARAM>(&profile));
}

constexpr DWORD kFullScreenWithOk = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
constexpr DWORD kWithEmptyMenu = kFullScreenWithOk | SHIDIF_EMPTYMENU;

void SetUp(HWND dialog) {
  switch (ReadWindow(dialog)->id) {
    case IDD_MAIN:
      SetUpShell(dialog, kFullScreenWithOk, IDR_MAIN_MENU);
      AddRows(dialog, IDC_INTERVAL, CB_ADDSTRING,
              {u"1 sec", u"2 sec", u"3 sec", u"4 sec", u"5 sec", u"10 sec", u"15 sec", u"20 sec",
               u"25 sec", u"30 sec", u"1 min", u"2 min", u"3 min", u"4 min", u"5 min"});
      // Selects row 0, "1 sec"; the rows must have been added before.
      SendDlgItemMessageW(dialog, IDC_INTERVAL, CB_SETCURSEL, 0, 0);
      break;
    case IDD_EXPORT:
      // The main dialog's menu too, so that one page offers every kind of act.
      SetUpShell(dialog, kWithEmptyMenu, IDR_MAIN_MENU);
      AddRows(dialog, IDC_COLOUR, CB_ADDSTRING,
              {u"Red", u"Green", u"Blue", u"Cyan", u"Magenta", u"Yellow", u"White", u"Black"});
      SendDlgItemMessageW(dialog, IDC_COLOUR, CB_SETCURSEL, 0, 0);
      AddRows(dialog, IDC_TRACKS, LB_ADDSTRING,
              {u"05/03/2009 14.07.09", u"06/03/2009 09.12.44", u"08/03/2009 17.30.02",
               u"11/03/2009 07.55.31"});
      // wParam 1 means select and lParam 1 is the row, counted from 0: "06/03/2009 09.12.44"
      // starts out selected.
      SendDlgItemMessageW(dialog, IDC_TRACKS, LB_SETSEL, 1, 1);
      AddRows(dialog, IDC_FORMAT, CB_ADDSTRING, {u"KML", u"GPX"});
      SendDlgItemMessageW(dialog, IDC_FORMAT, CB_SETCURSEL, 0, 0);
      break;
    case IDD_TRACK_VIEW:
      SetUpShell(dialog, kFullScreenWithOk, IDR_TRACK_VIEW_MENU);
      SetUpTrackView(dialog);
      break;
    case IDD_SET_COORDINATE:
      SetUpShell(dialog, kWithEmptyMenu, 0);
      break;
    case IDD_SAVE_LOCATION:
      SetUpShell(dialog, kWithEmptyMenu, IDR_SAVE_LOCATION_MENU);
      SetDlgItemTextW(dialog, IDC_FOLDER, u"/home/walker/");
      // More folders than the page shows, so that every row it has room for is filled; in
      // the order the program lists them.
      AddRows(dialog, IDC_FOLDERS, LB_ADDSTRING,
              {u"..", u"Archive", u"Backups", u"Desktop", u"Documents", u"Downloads", u"Maps",
               u"Music", u"Pictures", u"Public", u"Templates", u"Tracks", u"Videos", u"Walks",
               u"Work", u"Zürich", u".cache", u".config"});
      break;
  }
}

}  // namespace

SampleRecord& Received() { return received; }

// Assigns in place, so a reference obtained from Received() earlier stays valid and then reads as
// empty.
void ResetReceived() { received = {}; }

INT_PTR SampleProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetUp(dialog);
      return 1;
    case WM_COMMAND:
      // Recorded before any nested dialog opens, so the command that opens one precedes those the
      // nested page receives. A posted wParam of 9001 is stored as {9001, 0}. No command ends the
      // dialog here, not even IDCANCEL; WM_CLOSE does.
      received.commands.push_back({LOWORD(wParam), HIWORD(wParam)});
      // "..." opens the set-coordinate page over the main one, as the program's does.
      if (ReadWindow(dialog)->id == IDD_MAIN && LOWORD(wParam) == IDC_TYPE_TARGET) {
        const HINSTANCE module = GetModuleHandleW(nullptr);
        const auto* nested = static_cast<const DLGTEMPLATE*>(LoadResource(
            module, FindResourceW(module, MAKEINTRESOURCEW(IDD_SET_COORDINATE), RT_DIALOG)));
        // Returns only once the nested dialog has ended. Meanwhile this procedure is entered again
        // for the nested page, whose messages go into the same record.
        DialogBoxIndirectParamW(module, nested, nullptr, SampleProcedure, 0);
      }
      return 1;
    case WM_CLOSE:
      ++received.closes;
      EndDialog(dialog, IDCANCEL);
      return 1;
    case WM_SIZE:
      ++received.sizes;
      return 1;
    default:
      return 0;
  }
}

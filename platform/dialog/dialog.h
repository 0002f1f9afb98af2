// Windows, controls, messages and modal dialogs over the dialog model. Handles stay safe to
// use after their window is gone: every call on a destroyed window does nothing and returns 0.
// Control calls may come from any thread; dialogs are created, run and ended on the UI thread.
#pragma once

#include "platform/dialog/styles.h"
#include "platform/types.h"

// Messages to a dialog procedure.
constexpr UINT WM_DESTROY = 0x0101;
constexpr UINT WM_SIZE = 0x0102;
constexpr UINT WM_CLOSE = 0x0103;  // wParam 0, or CLOSE_UNASKED
constexpr UINT WM_INITDIALOG = 0x0104;
constexpr UINT WM_COMMAND = 0x0105;
// The first of the messages that a program defines for itself.
constexpr UINT WM_APP = 0x8000;

// Notification codes, the high word of a WM_COMMAND's wParam.
constexpr WORD BN_CLICKED = 0;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD EN_CHANGE = 0x0300;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// WM_CLOSE's wParam when the system ends the program (a signal, the session's end) rather than
// the user: nobody is there to answer a question.
constexpr WPARAM CLOSE_UNASKED = 1;

inline WORD LOWORD(WPARAM value) { return static_cast<WORD>(value & 0xFFFF); }
inline WORD HIWORD(WPARAM value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
inline WPARAM MAKEWPARAM(WORD lo, WORD hi) {
  return static_cast<WPARAM>(lo) | (static_cast<WPARAM>(hi) << 16);
}

using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// List box messages. Indexes count from 0.
constexpr UINT LB_ADDSTRING = 0x0201;  // lParam const WCHAR*; returns the new row's index
constexpr UINT LB_RESETCONTENT = 0x0202;
constexpr UINT LB_SETITEMDATA = 0x0203;  // wParam row, lParam value
constexpr UINT LB_GETITEMDATA = 0x0204;  // wParam row
constexpr UINT LB_GETSELCOUNT = 0x0205;  // multiple-selection lists only
constexpr UINT LB_GETSELITEMS = 0x0206;  // wParam room, lParam int*; ascending rows, returns count
constexpr UINT LB_SETSEL = 0x0207;       // wParam 1 select / 0 clear, lParam row or -1 for all
constexpr UINT LB_GETSEL = 0x0208;       // wParam row; 1 when selected
constexpr UINT LB_GETCURSEL = 0x0209;
constexpr UINT LB_SETCURSEL = 0x020A;  // single-selection lists; wParam row or -1 for none
// wParam row, lParam WCHAR*. Copies at most kMaxRowCopy units and a terminator: every buffer
// that receives a row holds 256 units. Returns the units copied.
constexpr UINT LB_GETTEXT = 0x020B;
constexpr UINT LB_GETTEXTLEN = 0x020C;
constexpr UINT LB_GETCOUNT = 0x020D;
constexpr LRESULT LB_ERR = -1;
constexpr int kMaxRowCopy = 255;

// Combo box messages: rows in the order they are added.
constexpr UINT CB_ADDSTRING = 0x0301;
constexpr UINT CB_RESETCONTENT = 0x0302;
constexpr UINT CB_SETCURSEL = 0x0303;
constexpr UINT CB_GETCURSEL = 0x0304;
constexpr UINT CB_GETCOUNT = 0x0305;
constexpr LRESULT CB_ERR = -1;

// Edits. EM_SETSEL: wParam the first unit selected, lParam the unit after the last, -1 for the
// end of the text; a view selects that part of the text (typing then replaces it). EM_GETSEL:
// wParam and lParam, when not null, DWORD* that receive the two; returns them as start in the
// low word, end in the high word. Both are kept within the text.
constexpr UINT EM_SETSEL = 0x0601;
constexpr UINT EM_GETSEL = 0x0602;

// Buttons.
constexpr UINT BM_GETCHECK = 0x0401;
constexpr UINT BM_SETCHECK = 0x0402;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;

// Pictures: wParam IMAGE_BITMAP, lParam the HBITMAP. The picture a template gives is the
// control's own, not a handle; the first STM_SETIMAGE hands back 0.
constexpr UINT STM_SETIMAGE = 0x0501;  // returns the previous HBITMAP
constexpr UINT STM_GETIMAGE = 0x0502;
constexpr WPARAM IMAGE_BITMAP = 0;

BOOL IsWindow(HWND window);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemTextW(HWND dialog, int id, const WCHAR* text);
// Copies the text cut to maxCount - 1 units and terminated; returns the units copied.
UINT GetDlgItemTextW(HWND dialog, int id, WCHAR* buffer, int maxCount);
int GetWindowTextLengthW(HWND window);
BOOL SetWindowTextW(HWND window, const WCHAR* text);
// A dialog's own word (DWLP_USER), for its procedure: what WM_INITDIALOG brought, so that
// the later messages find the state the dialog works on. Any other index reads and keeps 0.
using LONG_PTR = std::intptr_t;
constexpr int DWLP_USER = 8;
// Returns the word held before.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
// Returns nonzero when the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// A message to a control acts on the model (any thread); a message to a dialog goes to its
// procedure (UI thread only).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// Any thread; never waits. Queues the message for the dialog's procedure, which gets it on the
// UI thread when the view's loop (or DispatchPostedMessages, headless) comes to it. False for
// a window that is not a dialog.
BOOL PostMessageW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// UI thread. Has the view show the window as the model holds it now, painted, before it
// returns; otherwise a view catches up only when its loop next runs. For a text that must be
// seen while the UI thread then waits (a join). Posted messages still wait for the loop. False
// for a window that is gone; headless there is nothing to paint.
BOOL UpdateWindow(HWND window);

// Message boxes: blocks until answered; returns IDOK or IDCANCEL, IDYES or IDNO for a question.
constexpr UINT MB_OK = 0;
constexpr UINT MB_OKCANCEL = 1;
constexpr UINT MB_YESNO = 4;
int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type);

// Modal dialogs. The template comes from LoadResource (platform/dialog/resources.h).
struct DLGTEMPLATE;
// Creates the dialog and its controls, sends WM_INITDIALOG (wParam the first tab stop, lParam
// initParam), runs until EndDialog has taken effect, sends WM_DESTROY and returns the code.
// Returns -1 when the template is missing.
INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DLGTEMPLATE* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM initParam);
// Takes effect when the procedure returns. The first code counts: a dialog ended again from
// its WM_DESTROY handler keeps the code it was ended with.
BOOL EndDialog(HWND dialog, INT_PTR result);
// Only recorded (see QuitRequest in headless.h): the process ends when its main dialog ends.
void PostQuitMessage(int exitCode);

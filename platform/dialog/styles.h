// What a dialog template says about a window: the kind of each control, its style bits and
// its box in dialog units. Shared by the templates in resources/ and the dialog model; the
// bit values are our own.
#pragma once

#include "platform/types.h"

enum class ControlKind : BYTE {
  Dialog,
  PushButton,
  CheckBox,  // an automatic check box: a click ticks or unticks it
  Edit,
  Label,
  ComboBox,  // a drop-down list: the user picks a row, never types
  ListBox,
  Picture,  // shows a bitmap
  Icon,
  Plot,  // a drawing from data (platform/dialog/plot.h)
};

// Position and size in dialog units, as the templates give them.
struct DialogBox {
  short x;
  short y;
  short w;
  short h;
  bool operator==(const DialogBox&) const = default;
};

// Window styles.
constexpr DWORD WS_POPUP = 1u << 31;
constexpr DWORD WS_VISIBLE = 1u << 30;
constexpr DWORD WS_DISABLED = 1u << 29;
constexpr DWORD WS_CAPTION = 1u << 28;
constexpr DWORD WS_SYSMENU = 1u << 27;
constexpr DWORD WS_BORDER = 1u << 26;
constexpr DWORD WS_VSCROLL = 1u << 25;
constexpr DWORD WS_TABSTOP = 1u << 24;
constexpr DWORD DS_MODALFRAME = 1u << 23;
constexpr DWORD DS_SETFONT = 1u << 22;

// Control styles. Each bit means one thing whatever the kind, so a view can read them
// without knowing which kind shares which bit.
constexpr DWORD ES_LEFT = 0;
constexpr DWORD ES_CENTER = 1u << 0;
constexpr DWORD ES_RIGHT = 1u << 1;
constexpr DWORD ES_AUTOHSCROLL = 1u << 2;
constexpr DWORD SS_LEFT = 0;
constexpr DWORD SS_CENTER = 1u << 3;
constexpr DWORD SS_RIGHT = 1u << 4;
constexpr DWORD LBS_NOTIFY = 1u << 5;
constexpr DWORD LBS_SORT = 1u << 6;
constexpr DWORD LBS_MULTIPLESEL = 1u << 7;
constexpr DWORD CBS_DROPDOWNLIST = 1u << 8;
// An edit that shows a text the user cannot change (the program still sets it).
constexpr DWORD ES_READONLY = 1u << 9;
// A list that can take its rows from a RowSource (list_rows.h, LB_SETROWSOURCE), fetched as
// they are drawn: then it holds no row texts.
constexpr DWORD LBS_ROWSONDEMAND = 1u << 10;
// An edit for a signed decimal number: a phone's input method shows its number keyboard
// (digits, sign and decimal separator) for it. What may be typed is not limited.
constexpr DWORD ES_DECIMAL = 1u << 11;

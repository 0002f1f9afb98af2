#include "resources/dialog_templates.h"

namespace {

using K = ControlKind;

constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kButton = kShown | WS_TABSTOP;
constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kDropDown = kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kPopupDialog = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;

// Main dialog: read-out, tracking controls, compass and radar, target.
const DialogControl kMainControls[] = {
    {4007, K::PushButton, u"Start", {72, 40, 28, 12}, kButton, 0},
    {4008, K::PushButton, u"Stop", {124, 40, 28, 12}, kButton | WS_DISABLED, 0},
    {4016, K::CheckBox, u"Log", {72, 68, 32, 10}, kButton, 0},
    {4017, K::ComboBox, u"", {120, 66, 32, 56}, kDropDown, 0},
    {4019, K::PushButton, u"Set this", {4, 132, 32, 12}, kButton, 0},
    {4029, K::PushButton, u"...", {38, 132, 16, 12}, kButton, 0},
    {4027, K::PushButton, u"x", {144, 132, 10, 12}, kButton, 0},
    {4001, K::Edit, u"", {4, 40, 56, 12}, kEdit | ES_CENTER, 0},
    {4003, K::Edit, u"", {4, 64, 56, 12}, kEdit | ES_CENTER, 0},
    {4006, K::Edit, u"", {4, 88, 56, 12}, kEdit | ES_CENTER, 0},
    {4014, K::Edit, u"", {4, 112, 56, 12}, kEdit | ES_LEFT, 0},
    {4002, K::Label, u"Latitude [Deg]", {4, 32, 56, 8}, kShown | SS_CENTER, 0},
    {4020, K::Label, u"Longitude [Deg]", {4, 56, 56, 8}, kShown | SS_CENTER, 0},
    {4005, K::Label, u"Altitude [m]", {4, 80, 56, 8}, kShown | SS_CENTER, 0},
    {4009, K::Label, u"NO FIX!", {72, 56, 80, 8}, kShown | SS_LEFT, 0},
    {4010, K::Icon, u"", {6, 4, 16, 16}, kShown, 8001},
    {4011, K::Label, u"Lodrin v1.2", {28, 2, 60, 8}, kShown | SS_LEFT, 0},
    {4022, K::Label, u"by the Lodrin developers", {28, 10, 104, 8}, kShown | SS_LEFT, 0},
    {4023, K::Label, u"www.example.org/lodrin", {28, 18, 100, 8}, kShown | SS_LEFT, 0},
    {4021, K::Label, u"Speed [Km/h]", {4, 104, 56, 8}, kShown | SS_CENTER, 0},
    {4024, K::Edit, u"", {56, 132, 86, 12}, kEdit | WS_DISABLED, 0},
    {4025, K::Label, u"Distance", {72, 120, 32, 8}, kShown | SS_LEFT, 0},
    {4026, K::Label, u"", {108, 120, 44, 8}, kShown | SS_RIGHT, 0},
    {4018, K::Picture, u"", {128, 88, 24, 24}, kShown, 8012},
    {4028, K::Picture, u"", {72, 88, 24, 24}, kShown, 8003},
};

// Export dialog: tracks, colour, format.
const DialogControl kExportControls[] = {
    {4004, K::ComboBox, u"", {44, 16, 100, 56}, kDropDown, 0},
    {4010,
     K::ListBox,
     u"",
     {4, 36, 152, 60},
     kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL,
     0},
    {4020, K::ComboBox, u"", {4, 108, 48, 40}, kDropDown, 0},
    {4015, K::PushButton, u"Export as ...", {56, 108, 46, 12}, kButton, 0},
    {2, K::PushButton, u"Exit", {132, 108, 24, 12}, kButton, 0},
    {4012, K::PushButton, u"Select All", {4, 92, 44, 12}, kButton, 0},
    {4013, K::PushButton, u"Unselect All", {56, 92, 46, 12}, kButton, 0},
    {4021, K::PushButton, u"Remove", {108, 92, 46, 12}, kButton, 0},
    {4002, K::Label, u"Color", {4, 18, 28, 8}, kShown | SS_LEFT, 0},
    {4005, K::Label, u"Paths", {4, 28, 32, 8}, kShown | SS_LEFT, 0},
    {4011, K::Label, u"Export your tracks in KML/GPX", {4, 4, 128, 8}, kShown | SS_LEFT, 0},
};

// Set-coordinate dialog: a target typed as latitude and longitude.
const DialogControl kSetCoordinateControls[] = {
    {4002, K::Edit, u"", {36, 32, 84, 12}, kEdit, 0},
    {4005, K::Edit, u"", {36, 72, 84, 12}, kEdit, 0},
    {1, K::PushButton, u"OK", {48, 96, 32, 12}, kButton, 0},
    {2, K::PushButton, u"Cancel", {84, 96, 32, 12}, kButton, 0},
    {4011, K::Label, u"Set a Latitude", {28, 20, 104, 8}, kShown | SS_CENTER, 0},
    {4020, K::Label, u"Set a Longitude", {28, 60, 104, 8}, kShown | SS_CENTER, 0},
};

// Save-location dialog: a folder browser and a file name.
const DialogControl kSaveLocationControls[] = {
    {4023, K::Edit, u"", {40, 16, 116, 12}, kEdit, 0},
    {4011,
     K::ListBox,
     u"",
     {4, 30, 152, 54},
     kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT,
     0},
    {1, K::PushButton, u"OK", {88, 2, 32, 12}, kButton, 0},
    {2, K::PushButton, u"Cancel", {124, 2, 32, 12}, kButton, 0},
    {4022, K::Label, u"Export file as...", {4, 4, 76, 8}, kShown | SS_LEFT, 0},
    {4031, K::Label, u"Filename:", {4, 16, 36, 8}, kShown | SS_LEFT, 0},
    {4032, K::Edit, u"", {4, 81, 152, 12}, kEdit, 0},
};

const DLGTEMPLATE kTemplates[] = {
    {1001,
     u"Lodrin",
     u"LodrinClass",
     WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
     u"Tahoma",
     8,
     {6, 18, 158, 198},
     kMainControls},
    {1002, u"Export", u"", kPopupDialog, u"Tahoma", 8, {6, 18, 160, 195}, kExportControls},
    {1003,
     u"Set Coordinate",
     u"",
     kPopupDialog,
     u"Tahoma",
     8,
     {6, 18, 160, 195},
     kSetCoordinateControls},
    {8021,
     u"Choose path",
     u"",
     kPopupDialog,
     u"Tahoma",
     8,
     {6, 18, 160, 195},
     kSaveLocationControls},
};

}  // namespace

std::span<const DLGTEMPLATE> DialogTemplates() { return kTemplates; }

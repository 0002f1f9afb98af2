/*
 * Holds the layout of the program's five dialogs as constant tables and hands them out through one
 * function. Each dialog has an array of controls, and a row gives the control's id, kind, text,
 * rectangle (left, top, width, height), style bits and picture id, which is 0 except in Icon and
 * Picture rows. The style sets below are shared by the rows, and kTemplates joins each array to
 * its dialog's title, style, font and rectangle. Nothing here runs or changes at run time, so a
 * layout is changed by editing rows.
 */
#include "resources/dialog_templates.h"

#include "platform/dialog/dialog.h"
#include "resources/resource_ids.h"

namespace {

using K = ControlKind;

// The base of every control's style. Labels, pictures and plots use it without WS_TABSTOP, so the
// keyboard focus passes them by; the two list boxes start from it too and spell out the rest of
// their bits in their own rows.
constexpr DWORD kShown = WS_VISIBLE;
// For push buttons and the check box. Where Tab follows the order of the rows, as in Win32, moving
// a row changes the keyboard order even if its rectangle stays: in the main dialog Start, Stop,
// Log and the interval come before the latitude, which stands to the left of Start.
constexpr DWORD kButton = kShown | WS_TABSTOP;
// For Edit rows only: in Win32 the low 16 bits of a style mean something different for each kind
// of control, so an ES_ bit on a label or button would be read as another option. ES_AUTOHSCROLL
// lets the text grow longer than the box; rows add alignment, ES_DECIMAL or ES_READONLY to this
// set.
constexpr DWORD kEdit = kShown | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// CBS_DROPDOWNLIST offers a choice from the list but no typing. By the Win32 convention a combo
// box's height counts the opened list as well, so these rectangles may overlap the rows beneath:
// the interval box starts at 66 and is 56 high, which reaches 122, across the radar at 88. Cutting
// the height to that of the closed box would leave the list no room.
constexpr DWORD kDropDown = kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | CBS_DROPDOWNLIST;
// Shared by the four dialogs other than the main one, so a change here reaches all of them. The
// main dialog spells out its own style, with WS_SYSMENU and without WS_POPUP. In Win32 the font
// name and size in a template count only with DS_SETFONT, so that bit belongs with the Tahoma 8 of
// each entry.
constexpr DWORD kPopupDialog = WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;

// Main dialog: read-out, tracking controls, compass and radar, target.
const DialogControl kMainControls[] = {
    {IDC_START, K::PushButton, u"Start", {72, 40, 28, 12}, kButton, 0},
    {IDC_STOP, K::PushButton, u"Stop", {124, 40, 28, 12}, kButton | WS_DISABLED, 0},
    {IDC_LOG, K::CheckBox, u"Log", {72, 68, 32, 10}, kButton, 0},
    {IDC_INTERVAL, K::ComboBox, u"", {120, 66, 32, 56}, kDropDown, 0},
    {IDC_SET_THIS, K::PushButton, u"Set this", {4, 132, 32, 12}, kButton, 0},
    {IDC_TYPE_TARGET, K::PushButton, u"...", {38, 132, 16, 12}, kButton, 0},
    {IDC_CLEAR_TARGET, K::PushButton, u"x", {144, 132, 10, 12}, kButton, 0},
    {IDC_LATITUDE, K::Edit, u"", {4, 40, 56, 12}, kEdit | ES_CENTER, 0},
    {IDC_LONGITUDE, K::Edit, u"", {4, 64, 56, 12}, kEdit | ES_CENTER, 0},
    {IDC_ALTITUDE, K::Edit, u"", {4, 88, 56, 12}, kEdit | ES_CENTER, 0},
    {IDC_SPEED, K::Edit, u"", {4, 112, 56, 12}, kEdit | ES_LEFT, 0},
    {IDC_LATITUDE_LABEL, K::Label, u"Latitude [Deg]", {4, 32, 56, 8}, kShown | SS_CENTER, 0},
    {IDC_LONGITUDE_LABEL, K::Label, u"Longitude [Deg]", {4, 56, 56, 8}, kShown | SS_CENTER, 0},
    {IDC_ALTITUDE_LABEL, K::Label, u"Altitude [m]", {4, 80, 56, 8}, kShown | SS_CENTER, 0},
    {IDC_STATUS, K::Label, u"NO FIX!", {72, 56, 80, 8}, kShown | SS_LEFT, 0},
    {IDC_FIX_QUALITY, K::Label, u"", {72, 112, 84, 8}, kShown | SS_LEFT, 0},
    {IDC_PROGRAM_ICON, K::Icon, u"", {6, 4, 16, 16}, kShown, IDI_PROGRAM},
    {IDC_PROGRAM_NAME, K::Label, u"Lodrin v1.2", {28, 2, 60, 8}, kShown | SS_LEFT, 0},
    {IDC_PROGRAM_MAKER,
     K::Label,
     u"by the Lodrin developers",
     {28, 10, 104, 8},
     kShown | SS_LEFT,
     0},
    {IDC_PROGRAM_WEB, K::Label, u"www.example.org/lodrin", {28, 18, 100, 8}, kShown | SS_LEFT, 0},
    {IDC_SPEED_LABEL, K::Label, u"Speed [Km/h]", {4, 104, 56, 8}, kShown | SS_CENTER, 0},
    {IDC_TARGET, K::Edit, u"", {56, 132, 86, 12}, kEdit | WS_DISABLED, 0},
    {IDC_DISTANCE_LABEL, K::Label, u"Distance", {72, 120, 32, 8}, kShown | SS_LEFT, 0},
    {IDC_DISTANCE, K::Label, u"", {108, 120, 44, 8}, kShown | SS_RIGHT, 0},
    {IDC_RADAR, K::Picture, u"", {128, 88, 24, 24}, kShown, IDB_RADAR_NONE},
    {IDC_COMPASS, K::Picture, u"", {72, 88, 24, 24}, kShown, IDB_COMPASS_NONE},
    // In the room the handheld left free, so that nothing else moves: the track a run logs
    // ("Not logging" for a run that does not) between Log and the pictures, and a warning
    // beside the program's name that stays empty while all is well.
    {IDC_RUN_FIGURES, K::Label, u"", {72, 79, 84, 8}, kShown | SS_LEFT, 0},
    {IDC_RUN_NOTE, K::Label, u"", {90, 2, 66, 8}, kShown | SS_RIGHT, 0},
};

// Export dialog: tracks, colour, format.
const DialogControl kExportControls[] = {
    {IDC_COLOUR, K::ComboBox, u"", {44, 16, 100, 56}, kDropDown, 0},
    {IDC_TRACKS,
     K::ListBox,
     u"",
     {4, 36, 152, 60},
     kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_MULTIPLESEL | LBS_ROWSONDEMAND,
     0},
    {IDC_FORMAT, K::ComboBox, u"", {4, 108, 48, 40}, kDropDown, 0},
    {IDC_EXPORT_AS, K::PushButton, u"Export as ...", {56, 108, 46, 12}, kButton, 0},
    {IDCANCEL, K::PushButton, u"Exit", {132, 108, 24, 12}, kButton, 0},
    {IDC_SELECT_ALL, K::PushButton, u"Select All", {4, 92, 44, 12}, kButton, 0},
    {IDC_UNSELECT_ALL, K::PushButton, u"Unselect All", {56, 92, 46, 12}, kButton, 0},
    {IDC_REMOVE, K::PushButton, u"Remove", {108, 92, 46, 12}, kButton, 0},
    {IDC_COLOUR_LABEL, K::Label, u"Color", {4, 18, 28, 8}, kShown | SS_LEFT, 0},
    {IDC_TRACKS_LABEL, K::Label, u"Paths", {4, 28, 32, 8}, kShown | SS_LEFT, 0},
    {IDC_EXPORT_HEADING,
     K::Label,
     u"Export your tracks in KML/GPX",
     {4, 4, 128, 8},
     kShown | SS_LEFT,
     0},
};

// Track page: the track's start, its figures in two columns of names and values, its shape
// and its altitude profile.
const DialogControl kTrackViewControls[] = {
    {IDC_TRACK_HEADING, K::Label, u"", {4, 4, 152, 8}, kShown | SS_LEFT, 0},
    {IDC_FIXES_LABEL, K::Label, u"Fixes", {4, 16, 36, 8}, kShown | SS_LEFT, 0},
    {IDC_FIXES, K::Label, u"", {40, 16, 36, 8}, kShown | SS_RIGHT, 0},
    {IDC_TRACK_DISTANCE_LABEL, K::Label, u"Distance", {4, 25, 36, 8}, kShown | SS_LEFT, 0},
    {IDC_TRACK_DISTANCE, K::Label, u"", {40, 25, 36, 8}, kShown | SS_RIGHT, 0},
    {IDC_DURATION_LABEL, K::Label, u"Duration", {4, 34, 36, 8}, kShown | SS_LEFT, 0},
    {IDC_DURATION, K::Label, u"", {40, 34, 36, 8}, kShown | SS_RIGHT, 0},
    {IDC_AVERAGE_SPEED_LABEL, K::Label, u"Speed", {4, 43, 36, 8}, kShown | SS_LEFT, 0},
    {IDC_AVERAGE_SPEED, K::Label, u"", {40, 43, 36, 8}, kShown | SS_RIGHT, 0},
    {IDC_LOWEST_LABEL, K::Label, u"Lowest", {84, 16, 32, 8}, kShown | SS_LEFT, 0},
    {IDC_LOWEST, K::Label, u"", {116, 16, 40, 8}, kShown | SS_RIGHT, 0},
    {IDC_HIGHEST_LABEL, K::Label, u"Highest", {84, 25, 32, 8}, kShown | SS_LEFT, 0},
    {IDC_HIGHEST, K::Label, u"", {116, 25, 40, 8}, kShown | SS_RIGHT, 0},
    {IDC_ASCENT_LABEL, K::Label, u"Ascent", {84, 34, 32, 8}, kShown | SS_LEFT, 0},
    {IDC_ASCENT, K::Label, u"", {116, 34, 40, 8}, kShown | SS_RIGHT, 0},
    {IDC_TRACK_SHAPE, K::Plot, u"", {4, 54, 152, 96}, kShown, 0},
    {IDC_ALTITUDE_PROFILE, K::Plot, u"", {4, 153, 152, 38}, kShown, 0},
};

// Set-coordinate dialog: a target typed as latitude and longitude.
const DialogControl kSetCoordinateControls[] = {
    {IDC_SET_LATITUDE, K::Edit, u"", {36, 32, 84, 12}, kEdit | ES_DECIMAL, 0},
    {IDC_SET_LONGITUDE, K::Edit, u"", {36, 72, 84, 12}, kEdit | ES_DECIMAL, 0},
    {IDOK, K::PushButton, u"OK", {48, 96, 32, 12}, kButton, 0},
    {IDCANCEL, K::PushButton, u"Cancel", {84, 96, 32, 12}, kButton, 0},
    {IDC_SET_LATITUDE_LABEL, K::Label, u"Set a Latitude", {28, 20, 104, 8}, kShown | SS_CENTER, 0},
    {IDC_SET_LONGITUDE_LABEL,
     K::Label,
     u"Set a Longitude",
     {28, 60, 104, 8},
     kShown | SS_CENTER,
     0},
};

// Save-location dialog: a folder browser and a file name.
const DialogControl kSaveLocationControls[] = {
    {IDC_FILE_NAME, K::Edit, u"", {40, 16, 116, 12}, kEdit, 0},
    {IDC_FOLDERS,
     K::ListBox,
     u"",
     {4, 30, 152, 54},
     kShown | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY,
     0},
    {IDOK, K::PushButton, u"OK", {88, 2, 32, 12}, kButton, 0},
    {IDCANCEL, K::PushButton, u"Cancel", {124, 2, 32, 12}, kButton, 0},
    {IDC_SAVE_HEADING, K::Label, u"Export file as...", {4, 4, 76, 8}, kShown | SS_LEFT, 0},
    {IDC_FILE_NAME_LABEL, K::Label, u"Filename:", {4, 16, 36, 8}, kShown | SS_LEFT, 0},
    {IDC_FOLDER, K::Edit, u"", {4, 81, 152, 12}, kEdit | ES_READONLY, 0},
};

// Stands after the control arrays because it refers to them by name. An entry gives its array
// without a count, so a row can be added there with no change here. Control ids need to differ
// only within one dialog: IDCANCEL serves three of them. A new control has to fit its dialog's
// size, the last two numbers of the rectangle: on the track page the profile ends at 153 + 38 =
// 191 of 195, which leaves 4 units below it.
const DLGTEMPLATE kTemplates[] = {
    {IDD_MAIN,
     u"Lodrin",
     u"LodrinClass",
     WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
     u"Tahoma",
     8,
     {6, 18, 158, 198},
     kMainControls},
    {IDD_EXPORT, u"Export", u"", kPopupDialog, u"Tahoma", 8, {6, 18, 160, 195}, kExportControls},
    {IDD_SET_COORDINATE,
     u"Set Coordinate",
     u"",
     kPopupDialog,
     u"Tahoma",
     8,
     {6, 18, 160, 195},
     kSetCoordinateControls},
    {IDD_SAVE_LOCATION,
     u"Choose path",
     u"",
     kPopupDialog,
     u"Tahoma",
     8,
     {6, 18, 160, 195},
     kSaveLocationControls},
    {IDD_TRACK_VIEW,
     u"Track",
     u"",
     kPopupDialog,
     u"Tahoma",
     8,
     {6, 18, 160, 195},
     kTrackViewControls},
};

}  // namespace

// The span takes its length from the array and points straight at it without a copy. The array
// lives as long as the program, so callers may keep the span and have nothing to free.
std::span<const DLGTEMPLATE> DialogTemplates() { return kTemplates; }

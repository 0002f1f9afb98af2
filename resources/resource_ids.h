// Every resource id of the program: dialogs, controls, menus and their commands, the icon and
// the direction bitmaps. Control ids repeat across dialogs (4002 is a label of the main dialog
// and the latitude field of the set-coordinate dialog), so each dialog's ids have their own
// names. OK and Cancel are the platform's IDOK (1) and IDCANCEL (2).
#pragma once

// Dialog templates.
constexpr int IDD_MAIN = 1001;
constexpr int IDD_EXPORT = 1002;
constexpr int IDD_SET_COORDINATE = 1003;
constexpr int IDD_SAVE_LOCATION = 8021;
constexpr int IDD_TRACK_VIEW = 1004;

// Main dialog.
constexpr int IDC_LATITUDE = 4001;
constexpr int IDC_LATITUDE_LABEL = 4002;
constexpr int IDC_LONGITUDE = 4003;
constexpr int IDC_ALTITUDE_LABEL = 4005;
constexpr int IDC_ALTITUDE = 4006;
constexpr int IDC_START = 4007;
constexpr int IDC_STOP = 4008;
constexpr int IDC_STATUS = 4009;
constexpr int IDC_PROGRAM_ICON = 4010;
constexpr int IDC_PROGRAM_NAME = 4011;
constexpr int IDC_SPEED = 4014;
constexpr int IDC_LOG = 4016;
constexpr int IDC_INTERVAL = 4017;
constexpr int IDC_RADAR = 4018;
constexpr int IDC_SET_THIS = 4019;
constexpr int IDC_LONGITUDE_LABEL = 4020;
constexpr int IDC_SPEED_LABEL = 4021;
constexpr int IDC_PROGRAM_MAKER = 4022;
constexpr int IDC_PROGRAM_WEB = 4023;
constexpr int IDC_TARGET = 4024;
constexpr int IDC_DISTANCE_LABEL = 4025;
constexpr int IDC_DISTANCE = 4026;
constexpr int IDC_CLEAR_TARGET = 4027;
constexpr int IDC_COMPASS = 4028;
constexpr int IDC_TYPE_TARGET = 4029;
constexpr int IDC_RUN_FIGURES = 4030;
constexpr int IDC_RUN_NOTE = 4031;

// Set-coordinate dialog.
constexpr int IDC_SET_LATITUDE = 4002;
constexpr int IDC_SET_LONGITUDE = 4005;
constexpr int IDC_SET_LATITUDE_LABEL = 4011;
constexpr int IDC_SET_LONGITUDE_LABEL = 4020;

// Export dialog; its "Exit" is IDCANCEL.
constexpr int IDC_COLOUR_LABEL = 4002;
constexpr int IDC_COLOUR = 4004;
constexpr int IDC_TRACKS_LABEL = 4005;
constexpr int IDC_TRACKS = 4010;
constexpr int IDC_EXPORT_HEADING = 4011;
constexpr int IDC_SELECT_ALL = 4012;
constexpr int IDC_UNSELECT_ALL = 4013;
constexpr int IDC_EXPORT_AS = 4015;
constexpr int IDC_FORMAT = 4020;
constexpr int IDC_REMOVE = 4021;

// Save-location dialog.
constexpr int IDC_FOLDERS = 4011;
constexpr int IDC_SAVE_HEADING = 4022;
constexpr int IDC_FILE_NAME = 4023;
constexpr int IDC_FILE_NAME_LABEL = 4031;
constexpr int IDC_FOLDER = 4032;

// Track page: a track's figures, its shape and its altitude profile. Each figure is a name
// and a value.
constexpr int IDC_TRACK_HEADING = 4040;
constexpr int IDC_FIXES_LABEL = 4041;
constexpr int IDC_FIXES = 4042;
constexpr int IDC_TRACK_DISTANCE_LABEL = 4043;
constexpr int IDC_TRACK_DISTANCE = 4044;
constexpr int IDC_DURATION_LABEL = 4045;
constexpr int IDC_DURATION = 4046;
constexpr int IDC_AVERAGE_SPEED_LABEL = 4047;
constexpr int IDC_AVERAGE_SPEED = 4048;
constexpr int IDC_LOWEST_LABEL = 4049;
constexpr int IDC_LOWEST = 4050;
constexpr int IDC_HIGHEST_LABEL = 4051;
constexpr int IDC_HIGHEST = 4052;
constexpr int IDC_ASCENT_LABEL = 4053;
constexpr int IDC_ASCENT = 4054;
constexpr int IDC_TRACK_SHAPE = 4055;
constexpr int IDC_ALTITUDE_PROFILE = 4056;
constexpr int IDC_FIX_QUALITY = 4060;

// Menus (soft-key bars) and their commands.
constexpr int IDR_MAIN_MENU = 2001;
constexpr int IDR_SAVE_LOCATION_MENU = 8022;
constexpr int IDR_EXPORT_MENU = 2002;
constexpr int IDR_TRACK_VIEW_MENU = 2003;
constexpr int IDM_QUIT = 6001;
constexpr int IDM_ABOUT = 6002;
constexpr int IDM_SELECT = 6003;
constexpr int IDM_EXPORT = 6004;
constexpr int IDM_VIEW = 6005;
constexpr int IDM_PREVIOUS = 6006;
constexpr int IDM_NEXT = 6007;
constexpr int IDM_OPEN_WITH = 6008;

// The program's icon.
constexpr int IDI_PROGRAM = 8001;

// Direction bitmaps: a plain compass rose and eight arrows, then an empty radar and eight
// dots, the directions in the same order in both series.
constexpr int IDB_COMPASS_NONE = 8003;
constexpr int IDB_COMPASS_EAST = 8004;
constexpr int IDB_COMPASS_NORTH = 8005;
constexpr int IDB_COMPASS_NORTH_EAST = 8006;
constexpr int IDB_COMPASS_NORTH_WEST = 8007;
constexpr int IDB_COMPASS_WEST = 8008;
constexpr int IDB_COMPASS_SOUTH = 8009;
constexpr int IDB_COMPASS_SOUTH_EAST = 8010;
constexpr int IDB_COMPASS_SOUTH_WEST = 8011;
constexpr int IDB_RADAR_NONE = 8012;
constexpr int IDB_RADAR_EAST = 8013;
constexpr int IDB_RADAR_NORTH = 8014;
constexpr int IDB_RADAR_NORTH_EAST = 8015;
constexpr int IDB_RADAR_NORTH_WEST = 8016;
constexpr int IDB_RADAR_WEST = 8017;
constexpr int IDB_RADAR_SOUTH = 8018;
constexpr int IDB_RADAR_SOUTH_EAST = 8019;
constexpr int IDB_RADAR_SOUTH_WEST = 8020;

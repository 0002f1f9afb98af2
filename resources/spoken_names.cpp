#include "resources/spoken_names.h"

#include "resources/resource_ids.h"

namespace {

// Only controls with no label beside them and buttons whose text is a sign.
const ControlName kControlNames[] = {
    {IDD_MAIN, IDC_INTERVAL, u"Logging interval"},
    {IDD_MAIN, IDC_TYPE_TARGET, u"Type a target..."},
    {IDD_MAIN, IDC_CLEAR_TARGET, u"Clear the target"},
    {IDD_MAIN, IDC_SET_THIS, u"Set the current position as the target"},
    {IDD_MAIN, IDC_TARGET, u"Target"},
    {IDD_MAIN, IDC_COMPASS, u"Compass"},
    {IDD_MAIN, IDC_RADAR, u"Radar"},
    {IDD_MAIN, IDC_PROGRAM_ICON, u"Lodrin"},
    {IDD_EXPORT, IDC_FORMAT, u"Format"},
    {IDD_SAVE_LOCATION, IDC_FOLDERS, u"Folders"},
    {IDD_SAVE_LOCATION, IDC_FOLDER, u"Folder"},
    {IDD_TRACK_VIEW, IDC_TRACK_SHAPE, u"Track shape"},
    {IDD_TRACK_VIEW, IDC_ALTITUDE_PROFILE, u"Altitude profile"},
};

// The compass's arrow is the direction of travel; the radar's dot the target's direction
// relative to it, so north on the radar is straight ahead.
const PictureName kPictureNames[] = {
    {IDI_PROGRAM, u"Lodrin"},
    {IDB_COMPASS_NONE, u"Compass: no direction"},
    {IDB_COMPASS_NORTH, u"Compass: north"},
    {IDB_COMPASS_NORTH_EAST, u"Compass: north-east"},
    {IDB_COMPASS_EAST, u"Compass: east"},
    {IDB_COMPASS_SOUTH_EAST, u"Compass: south-east"},
    {IDB_COMPASS_SOUTH, u"Compass: south"},
    {IDB_COMPASS_SOUTH_WEST, u"Compass: south-west"},
    {IDB_COMPASS_WEST, u"Compass: west"},
    {IDB_COMPASS_NORTH_WEST, u"Compass: north-west"},
    {IDB_RADAR_NONE, u"Radar: no target direction"},
    {IDB_RADAR_NORTH, u"Radar: target ahead"},
    {IDB_RADAR_NORTH_EAST, u"Radar: target ahead right"},
    {IDB_RADAR_EAST, u"Radar: target right"},
    {IDB_RADAR_SOUTH_EAST, u"Radar: target behind right"},
    {IDB_RADAR_SOUTH, u"Radar: target behind"},
    {IDB_RADAR_SOUTH_WEST, u"Radar: target behind left"},
    {IDB_RADAR_WEST, u"Radar: target left"},
    {IDB_RADAR_NORTH_WEST, u"Radar: target ahead left"},
};

}  // namespace

std::span<const ControlName> ControlNames() { return kControlNames; }
std::span<const PictureName> PictureNames() { return kPictureNames; }

#include "resources/spoken_names.h"

#include "resources/resource_ids.h"

namespace {

// Only controls with no label beside them and buttons whose text is a sign.
const ControlName kControlNames[] = {
    {IDD_MAIN, IDC_INTERVAL, u"Interval"},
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
// relative to it, so north on the radar is straight ahead; the empty radar has no target to
// point at.
const PictureName kPictureNames[] = {
    {IDI_PROGRAM, u"Lodrin"},
    {IDB_COMPASS_NONE, u"Course: none"},
    {IDB_COMPASS_NORTH, u"Course: north"},
    {IDB_COMPASS_NORTH_EAST, u"Course: north-east"},
    {IDB_COMPASS_EAST, u"Course: east"},
    {IDB_COMPASS_SOUTH_EAST, u"Course: south-east"},
    {IDB_COMPASS_SOUTH, u"Course: south"},
    {IDB_COMPASS_SOUTH_WEST, u"Course: south-west"},
    {IDB_COMPASS_WEST, u"Course: west"},
    {IDB_COMPASS_NORTH_WEST, u"Course: north-west"},
    {IDB_RADAR_NONE, u"No target"},
    {IDB_RADAR_NORTH, u"Target: ahead"},
    {IDB_RADAR_NORTH_EAST, u"Target: ahead right"},
    {IDB_RADAR_EAST, u"Target: right"},
    {IDB_RADAR_SOUTH_EAST, u"Target: behind right"},
    {IDB_RADAR_SOUTH, u"Target: behind"},
    {IDB_RADAR_SOUTH_WEST, u"Target: behind left"},
    {IDB_RADAR_WEST, u"Target: left"},
    {IDB_RADAR_NORTH_WEST, u"Target: ahead left"},
};

}  // namespace

std::span<const ControlName> ControlNames() { return kControlNames; }
std::span<const PictureName> PictureNames() { return kPictureNames; }

#include "resources/menus.h"

#include "resources/resource_ids.h"

namespace {

const MenuItem kMainPopup[] = {
    {u"Export...", IDM_EXPORT, {}},
    {u"About...", IDM_ABOUT, {}},
};
// An item carries a command or opens a popup: "Menu" has id 0 and refers to kMainPopup, so that
// table must come first.
const MenuItem kMainBar[] = {
    {u"Quit", IDM_QUIT, {}},
    {u"Menu", 0, kMainPopup},
};
const MenuItem kSaveLocationBar[] = {
    {u"Select", IDM_SELECT, {}},
};

// "Open with..." hands the last file exported to another app.
const MenuItem kExportBar[] = {
    {u"View", IDM_VIEW, {}},
    {u"Open with...", IDM_OPEN_WITH, {}},
};
// Stepping through the selected tracks, when there are several.
const MenuItem kTrackViewBar[] = {
    {u"Previous", IDM_PREVIOUS, {}},
    {u"Next", IDM_NEXT, {}},
};

const MenuResource kMenus[] = {
    {IDR_MAIN_MENU, kMainBar},
    {IDR_SAVE_LOCATION_MENU, kSaveLocationBar},
    {IDR_EXPORT_MENU, kExportBar},
    {IDR_TRACK_VIEW_MENU, kTrackViewBar},
};

}  // namespace

std::span<const MenuResource> MenuResources() { return kMenus; }

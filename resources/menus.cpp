#include "resources/menus.h"

#include "resources/resource_ids.h"

namespace {

const MenuItem kMainPopup[] = {
    {u"Export...", IDM_EXPORT, {}},
    {u"About...", IDM_ABOUT, {}},
};
const MenuItem kMainBar[] = {
    {u"Quit", IDM_QUIT, {}},
    {u"Menu", 0, kMainPopup},
};
const MenuItem kSaveLocationBar[] = {
    {u"Select", IDM_SELECT, {}},
};

const MenuResource kMenus[] = {
    {IDR_MAIN_MENU, kMainBar},
    {IDR_SAVE_LOCATION_MENU, kSaveLocationBar},
};

}  // namespace

std::span<const MenuResource> MenuResources() { return kMenus; }

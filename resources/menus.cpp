#include "resources/menus.h"

namespace {

const MenuItem kMainPopup[] = {
    {u"Export...", 6004, {}},
    {u"About...", 6002, {}},
};
const MenuItem kMainBar[] = {
    {u"Quit", 6001, {}},
    {u"Menu", 0, kMainPopup},
};
const MenuItem kSaveLocationBar[] = {
    {u"Select", 6003, {}},
};

const MenuResource kMenus[] = {
    {2001, kMainBar},
    {8022, kSaveLocationBar},
};

}  // namespace

const MenuResource* FindMenuResource(int id) {
  for (const MenuResource& menu : kMenus) {
    if (menu.id == id) return &menu;
  }
  return nullptr;
}

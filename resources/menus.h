// The program's menu resources: the soft-key bars of the main and save-location dialogs.
// A top-level item is a soft key: a command, or a popup of commands.
#pragma once

#include <span>

#include "platform/types.h"

struct MenuItem {
  const WCHAR* text;
  int commandId;                    // 0 for a popup
  std::span<const MenuItem> popup;  // the popup's commands; empty for a command
};

struct MenuResource {
  int id;
  std::span<const MenuItem> items;
};

// The menu of that resource id, or nullptr.
const MenuResource* FindMenuResource(int id);

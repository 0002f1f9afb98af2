// Shell services: full-screen dialogs with a title-bar OK, and soft-key bars from menus.
#include "platform/dialog/shell.h"

#include "platform/dialog/model.h"
#include "platform/dialog/resource_tables.h"

namespace {

std::vector<MenuEntry> Entries(std::span<const MenuItem> items) {
  std::vector<MenuEntry> entries;
  for (const MenuItem& item : items) {
    entries.push_back({item.text, item.commandId, Entries(item.popup)});
  }
  return entries;
}

// Menu bars are windows of their own on the handheld; here a bar is part of its dialog and
// its handle is a token that stands for it.
HWND MenuBarHandle(ModelAccess& access) { return access.NewHandle(); }

}  // namespace

BOOL SHInitDialog(SHINITDLGINFO* info) {
  if (!info || !(info->dwMask & SHIDIM_FLAGS)) return 0;
  ModelAccess access;
  WindowObject* dialog = access.Dialog(info->hDlg);
  if (!dialog) return 0;
  dialog->shellFlags = info->dwFlags;
  if (info->dwFlags & SHIDIF_EMPTYMENU) {
    dialog->hasMenuBar = true;
    dialog->menuBar.clear();
  }
  access.Changed(dialog);
  return 1;
}

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
  if (!info || !(info->dwFlags & SHCMBF_HMENU) || !IsProgramModule(info->hInstRes)) return 0;
  const MenuResource* menu = FindMenuResource(static_cast<int>(info->nToolBarId));
  if (!menu) return 0;
  ModelAccess access;
  WindowObject* dialog = access.Dialog(info->hwndParent);
  if (!dialog) return 0;
  dialog->hasMenuBar = true;
  dialog->menuBar = Entries(menu->items);
  access.Changed(dialog);
  info->hwndMB = MenuBarHandle(access);
  return 1;
}

BOOL SHInitExtraControls() {
  ModelAccess access;
  access.state().extraControls = true;
  return 1;
}

// The user's acts, turned into what the procedure would receive from the real controls.
#include "platform/dialog/user_actions.h"

#include "platform/dialog/model.h"
#include "platform/dialog/shell.h"

namespace {

LPARAM HandleParam(HWND window) { return reinterpret_cast<LPARAM>(window); }

bool HasCommand(const std::vector<MenuEntry>& entries, int commandId) {
  for (const MenuEntry& e : entries) {
    // The zero test keeps a search for 0 from matching a popup, whose own id is 0; commands inside
    // popups are found by the recursion, at any depth.
    if ((e.commandId != 0 && e.commandId == commandId) || HasCommand(e.popup, commandId)) {
      return true;
    }
  }
  return false;
}

// Applies a tap on a list row; returns the list's handle and style, or nullptr when the
// user could not tap there.
HWND TapRow(HWND dialog, int id, int row, DWORD& style) {
  ModelAccess access;
  if (!access.ActiveDialog(dialog)) return nullptr;
  WindowObject* list = access.Control(dialog, id);
  if (!list || list->kind != ControlKind::ListBox || !list->enabled || row < 0 ||
      static_cast<std::size_t>(row) >= list->items.size()) {
    return nullptr;
  }
  if (list->style & LBS_MULTIPLESEL) {
    // Flips this row alone: with rows 0 and 2 selected, tapping 2 leaves only 0.
    list->items[row].selected = !list->items[row].selected;
  } else {
    // Single selection: all rows are cleared first, so that just the tapped one ends up selected.
    for (ItemState& item : list->items) item.selected = false;
    list->items[row].selected = true;
  }
  // The current row follows the tap even when the tap has just unselected it.
  list->current = row;
  access.Changed(list);
  style = list->style;
  return list->handle;
}

}  // namespace

// Checks and changes the control under the lock, then calls the procedure after the inner block
// has released it, since the procedure may call back into the model. The other acts below keep the
// same order. True means the click was delivered, whatever the procedure made of it.
bool ClickButton(HWND dialog, int id) {
  HWND button = nullptr;
  {
    ModelAccess access;
    WindowObject* c = access.ActiveDialog(dialog) ? access.Control(dialog, id) : nullptr;
    if (!c || !c->enabled) return false;
    if (c->kind != ControlKind::PushButton && c->kind != ControlKind::CheckBox) return false;
    if (c->kind == ControlKind::CheckBox) {
      // Flipped before the notification, so that the procedure already reads the new tick.
      c->check = c->check ? 0 : 1;
      access.Changed(c);
    }
    button = c->handle;
  }
  CallProcedure(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                HandleParam(button));
  return true;
}

bool TypeText(HWND dialog, int id, const std::u16string& text) {
  HWND edit = nullptr;
  {
    ModelAccess access;
    WindowObject* c = access.ActiveDialog(dialog) ? access.Control(dialog, id) : nullptr;
    if (!c || !c->enabled || c->kind != ControlKind::Edit) return false;
    if ((c->style & ES_READONLY) != 0) return false;
    if (c->text == text) return true;  // nothing changed: no notification
    c->text = text;
    access.Changed(c);
    edit = c->handle;
  }
  CallProcedure(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), EN_CHANGE),
                HandleParam(edit));
  return true;
}

bool TapListRow(HWND dialog, int id, int row) {
  DWORD style = 0;
  const HWND list = TapRow(dialog, id, row, style);
  if (!list) return false;
  // Without LBS_NOTIFY the selection still changes and the tap counts as done, but the procedure
  // is not told.
  if (style & LBS_NOTIFY) {
    CallProcedure(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), LBN_SELCHANGE),
                  HandleParam(list));
  }
  return true;
}

// The first tap sends LBN_SELCHANGE, then LBN_DBLCLK follows. The row is applied once, so in a
// multiple-selection list a double tap flips it once, not twice.
bool DoubleTapListRow(HWND dialog, int id, int row) {
  if (!TapListRow(dialog, id, row)) return false;
  HWND list = nullptr;
  {
    ModelAccess access;
    // The first tap may have ended the dialog or opened another on top of it.
    const WindowObject* c = access.ActiveDialog(dialog) ? access.Control(dialog, id) : nullptr;
    // Still true, as the first tap did take place.
    if (!c || !(c->style & LBS_NOTIFY)) return true;
    list = c->handle;
  }
  CallProcedure(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), LBN_DBLCLK),
                HandleParam(list));
  return true;
}

bool ChooseComboItem(HWND dialog, int id, int index) {
  HWND combo = nullptr;
  {
    ModelAccess access;
    WindowObject* c = access.ActiveDialog(dialog) ? access.Control(dialog, id) : nullptr;
    if (!c || !c->enabled || c->kind != ControlKind::ComboBox || index < 0 ||
        static_cast<std::size_t>(index) >= c->items.size()) {
      return false;
    }
    // Choosing the row that is already current notifies too, unlike TypeText with an equal text.
    c->current = index;
    access.Changed(c);
    combo = c->handle;
  }
  CallProcedure(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), CBN_SELCHANGE),
                HandleParam(combo));
  return true;
}

bool PressMenuCommand(HWND dialog, int commandId) {
  {
    ModelAccess access;
    const WindowObject* d = access.ActiveDialog(dialog);
    if (!d || !HasCommand(d->menuBar, commandId)) return false;
  }
  CallProcedure(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(commandId), 0), 0);
  return true;
}

bool PressTitleOk(HWND dialog) {
  {
    ModelAccess access;
    const WindowObject* d = access.ActiveDialog(dialog);
    // The OK belongs to the title bar, so no control with IDOK is needed and lParam carries no
    // handle.
    if (!d || !(d->shellFlags & SHIDIF_DONEBUTTON)) return false;
  }
  CallProcedure(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return true;
}

bool RequestClose(HWND dialog) {
  {
    ModelAccess access;
    if (!access.ActiveDialog(dialog)) return false;
  }
  DeliverClose(dialog);
  return true;
}

bool RequestEnd(HWND dialog) {
  {
    ModelAccess access;
    if (!access.ActiveDialog(dialog)) return false;
  }
  // Differs from RequestClose only in the value passed on, CLOSE_UNASKED in place of the default
  // 0.
  DeliverClose(dialog, CLOSE_UNASKED);
  return true;
}

bool ResizeDialog(HWND dialog, int width, int height) {
  {
    ModelAccess access;
    // Dialog, not ActiveDialog: a dialog covered by another one is resized too.
    const WindowObject* d = access.Dialog(dialog);
    if (!d || d->ended) return false;
  }
  // Width goes in the low 16 bits, height in the high ones: 240 by 320 gives 0x014000F0. The masks
  // keep an oversized or negative width from spilling into the height.
  const LPARAM size = static_cast<LPARAM>((static_cast<DWORD>(height & 0xFFFF) << 16) |
                                          static_cast<DWORD>(width & 0xFFFF));
  CallProcedure(dialog, WM_SIZE, 0, size);
  return true;
}

/*
 * Keeps the program's resource tables and finds entries in them by id, scanning from the front so
 * that the first match wins. InstallResources copies only the spans, so what the lookups return
 * points into the program's own arrays.
 */
#include "platform/dialog/resource_tables.h"

#include <cstring>

namespace {

// Written once before the threads that read it start, so it needs no lock.
ResourceTables installed;

}  // namespace

void InstallResources(const ResourceTables& tables) { installed = tables; }

const DLGTEMPLATE* FindDialogTemplate(int id) {
  // By reference: the address of a copy would dangle after the return.
  for (const DLGTEMPLATE& t : installed.dialogs) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

const MenuResource* FindMenuResource(int id) {
  for (const MenuResource& menu : installed.menus) {
    if (menu.id == id) return &menu;
  }
  return nullptr;
}

std::span<const unsigned char> PictureBytes(int id, const char* kind) {
  for (const PictureResource& p : installed.pictures) {
    // strcmp, because equal kinds may be separate strings at different addresses; the kind tells a
    // BMP from an ICO with the same id.
    if (p.id == id && std::strcmp(p.kind, kind) == 0) return p.bytes;
  }
  return {};
}

const WCHAR* FindControlName(int dialogId, int controlId) {
  for (const ControlName& c : installed.controlNames) {
    if (c.dialogId == dialogId && c.controlId == controlId) return c.name;
  }
  return nullptr;
}

const WCHAR* FindPictureName(int id) {
  for (const PictureName& p : installed.pictureNames) {
    if (p.id == id) return p.name;
  }
  return nullptr;
}

const PictureDrawing* FindPictureDrawing(int id) {
  for (const PictureDrawing& d : installed.pictureDrawings) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

// The program's resources: dialog templates, menus, bitmaps and the icon, all in the
// program's own module.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct ResourceObject;
using HRSRC = const ResourceObject*;
// A loaded resource. Read-only: for RT_DIALOG it is the DLGTEMPLATE itself.
using HGLOBAL = void*;

// A numeric resource name, as the resource calls take it.
inline const WCHAR* MAKEINTRESOURCEW(int id) {
  return reinterpret_cast<const WCHAR*>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
extern const WCHAR* const RT_DIALOG;

// nullptr: the program's own module, the same handle start-up is given as its instance.
// Other modules are not known: nullptr.
HMODULE GetModuleHandleW(const WCHAR* moduleName);
// Resources are looked up in the program's module (instance nullptr means it too).
HRSRC FindResourceW(HINSTANCE instance, const WCHAR* name, const WCHAR* type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);

// A bitmap handle stands for its resource id; nullptr for an id with no bitmap resource.
HBITMAP LoadBitmapW(HINSTANCE instance, const WCHAR* name);
// Deletes a bitmap handle; 0 for nullptr, and for a handle already deleted (counted, see
// DoubleDeleteCount).
BOOL DeleteObject(HBITMAP object);
// Which resource a live handle stands for; 0 for nullptr or a deleted handle.
int BitmapResourceId(HBITMAP bitmap);
// Handles loaded and not yet deleted.
int LiveBitmapCount();
// Deletes of a handle that was not live (deleted before, or never loaded).
int DoubleDeleteCount();

// Icon handles live as long as the process; nullptr for an id with no icon resource.
HICON LoadIconW(HINSTANCE instance, const WCHAR* name);
int IconResourceId(HICON icon);

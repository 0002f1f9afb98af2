// The formats of the program's resources (dialog templates, menus, the pictures' file bytes)
// and the one call by which the program hands its tables to the model at start-up.
#pragma once

#include <span>

#include "platform/dialog/styles.h"
#include "platform/types.h"

struct DialogControl {
  int id;
  ControlKind kind;
  const WCHAR* text;  // initial text; empty for lists and pictures
  DialogBox box;
  DWORD style;
  int imageId;  // the bitmap or icon resource a picture or icon shows from the start; 0 if none
};

// A dialog's caption, class, style, font and box, and its controls in tab order. Boxes are
// in dialog units.
struct DLGTEMPLATE {
  int id;
  const WCHAR* caption;
  const WCHAR* className;  // empty: the predefined dialog class
  DWORD style;
  const WCHAR* font;
  int pointSize;
  DialogBox box;
  std::span<const DialogControl> controls;
};

// A soft-key bar: each top-level item is a soft key, a command or a popup of commands.
struct MenuItem {
  const WCHAR* text;
  int commandId;                    // 0 for a popup
  std::span<const MenuItem> popup;  // the popup's commands; empty for a command
};

struct MenuResource {
  int id;
  std::span<const MenuItem> items;
};

// The bytes of a picture file: a BMP ("bmp") or an ICO ("ico").
struct PictureResource {
  int id;
  const char* kind;
  std::span<const unsigned char> bytes;
};

// What a screen reader says for a control whose own text does not say what it does (a "..."
// button, a field with no label beside it).
struct ControlName {
  int dialogId;
  int controlId;
  const WCHAR* name;
};

// What a picture shows, in words, for a screen reader.
struct PictureName {
  int id;
  const WCHAR* name;
};

// What a direction picture shows, so that a view can draw it anew at any size: the compass
// rose, with an arrow, or the radar, with a target, towards (dx, dy) in screen terms (east and
// south positive; both 0 when it points nowhere). Its bitmap stays what the model shows.
enum class PictureFace { Compass, Radar };
struct PictureDrawing {
  int id;
  PictureFace face;
  int dx;
  int dy;
};

struct ResourceTables {
  std::span<const DLGTEMPLATE> dialogs;
  std::span<const MenuResource> menus;
  std::span<const PictureResource> pictures;
  std::span<const ControlName> controlNames;
  std::span<const PictureName> pictureNames;
  std::span<const PictureDrawing> pictureDrawings;
};

// Called once, before the first dialog and before any other thread starts; the tables must
// live as long as the process. A later call replaces the tables.
void InstallResources(const ResourceTables& tables);

// Lookups in the installed tables: nullptr, or an empty span, when there is no such resource.
const DLGTEMPLATE* FindDialogTemplate(int id);
const MenuResource* FindMenuResource(int id);
std::span<const unsigned char> PictureBytes(int id, const char* kind);
// The spoken names above; nullptr when there is none.
const WCHAR* FindControlName(int dialogId, int controlId);
const WCHAR* FindPictureName(int id);
// The drawing of a bitmap; nullptr when it has none.
const PictureDrawing* FindPictureDrawing(int id);

// The program's dialog templates: the dialog's caption, class, style, font and box, and its
// controls in tab order. Boxes are in dialog units.
#pragma once

#include <span>

#include "platform/dialog/styles.h"

struct DialogControl {
  int id;
  ControlKind kind;
  const WCHAR* text;  // initial text; empty for lists and pictures
  DialogBox box;
  DWORD style;
  int imageId;  // the bitmap or icon resource a picture or icon shows from the start; 0 if none
};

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

// Every template of the program.
std::span<const DLGTEMPLATE> DialogTemplates();

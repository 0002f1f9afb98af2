// The handheld shell's dialog services: full-screen dialogs with a title-bar OK, soft-key
// menu bars from menu resources.
#pragma once

#include "platform/types.h"

struct SHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
};
constexpr DWORD SHIDIM_FLAGS = 1;
constexpr DWORD SHIDIF_DONEBUTTON = 1;         // an OK in the title bar that sends IDOK
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 4;  // the dialog fills the screen
constexpr DWORD SHIDIF_EMPTYMENU = 32;         // an empty soft-key bar
BOOL SHInitDialog(SHINITDLGINFO* info);

struct SHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;
};
constexpr DWORD SHCMBF_HMENU = 16;  // nToolBarId names a menu resource
// Gives the dialog a soft-key bar from the menu resource: the first item is the left key, the
// second the right key. cbSize is not checked (the handheld's record had 36 bytes). Fills
// hwndMB with a handle that stands for the bar.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);

BOOL SHInitExtraControls();

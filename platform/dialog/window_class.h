// Window classes and the single-instance lookup. A dialog whose template names a registered
// class listens, while it lives, on a local socket of the user's named after the class;
// FindWindowW finds it there also from another process of the same user.
#pragma once

#include "platform/types.h"

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using ATOM = WORD;

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  void* hCursor;
  void* hbrBackground;
  const WCHAR* lpszMenuName;
  const WCHAR* lpszClassName;
};

// "Dialog" with instance nullptr: the predefined dialog class. Otherwise a class registered
// with that instance. The strings in out stay valid for the life of the process.
BOOL GetClassInfoW(HINSTANCE instance, const WCHAR* className, WNDCLASSW* out);
// 0 when the name is missing or already registered.
ATOM RegisterClassW(const WNDCLASSW* windowClass);

// The main dialog of a running copy whose template names that class, in this process or
// another of the same user; nullptr when none answers. windowName is not looked at.
HWND FindWindowW(const WCHAR* className, const WCHAR* windowName);
// For a window of another process this asks that process to raise its window and waits a
// bounded time for its answer. The handle's lowest bit is ignored (callers may set it to
// bring owned windows along).
BOOL SetForegroundWindow(HWND window);

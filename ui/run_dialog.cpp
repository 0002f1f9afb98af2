/*
 * Turns resource numbers into running dialogs and menu bars, with RunDialog blocking until the
 * dialog's procedure ends it.
 */
#include "ui/run_dialog.h"

#include "platform/dialog/resources.h"
#include "platform/dialog/shell.h"

INT_PTR RunDialog(HINSTANCE instance, int templateId, DLGPROC procedure, LPARAM param) {
  // A missing template travels on as null, and DialogBoxIndirectParamW then returns the -1 that
  // ExportAs tests for.
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
  const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LoadResource(instance, resource));
  return DialogBoxIndirectParamW(instance, dialogTemplate, nullptr, procedure, param);
}

void CreateMenuBar(HINSTANCE instance, HWND dialog, int menuId) {
  SHMENUBARINFO menuBar{};
  menuBar.cbSize = sizeof menuBar;
  menuBar.hwndParent = dialog;
  // Makes nToolBarId name a menu resource instead of a toolbar.
  menuBar.dwFlags = SHCMBF_HMENU;
  menuBar.nToolBarId = static_cast<UINT>(menuId);
  menuBar.hInstRes = instance;
  SHCreateMenuBar(&menuBar);
}

#include "ui/run_dialog.h"

#include "core/process_state.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/shell.h"

INT_PTR RunDialog(int templateId, DLGPROC procedure) {
  HRSRC resource = FindResourceW(appInstance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
  const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LoadResource(appInstance, resource));
  return DialogBoxIndirectParamW(appInstance, dialogTemplate, nullptr, procedure, 0);
}

void CreateMenuBar(HWND dialog, int menuId) {
  SHMENUBARINFO menuBar{};
  menuBar.cbSize = sizeof menuBar;
  menuBar.hwndParent = dialog;
  menuBar.dwFlags = SHCMBF_HMENU;
  menuBar.nToolBarId = static_cast<UINT>(menuId);
  menuBar.hInstRes = appInstance;
  SHCreateMenuBar(&menuBar);
}

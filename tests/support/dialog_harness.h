// Runs one of the program's dialog templates headless: the test's body acts as the user
// while the dialog is open; afterwards the dialog gets a close request.
#pragma once

#include <functional>

#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"

inline const DLGTEMPLATE* TemplateOf(int templateId) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  return static_cast<const DLGTEMPLATE*>(
      LoadResource(module, FindResourceW(module, MAKEINTRESOURCEW(templateId), RT_DIALOG)));
}

// Initialises nothing and ends on a close request.
inline INT_PTR ClosingProcedure(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) {
    EndDialog(dialog, 0);
    return 1;
  }
  return message == WM_INITDIALOG;
}

// Runs the template with the procedure and WM_INITDIALOG's parameter; body(dialog) is the
// driver of that dialog only (nested dialogs of other templates are driven by `others`, when
// given).
inline INT_PTR RunTemplate(int templateId, std::function<void(HWND)> body,
                           DLGPROC procedure = ClosingProcedure,
                           std::function<void(HWND, int)> others = {}, LPARAM param = 0) {
  SetDialogDriver([&](HWND dialog, int id) {
    if (id == templateId) {
      body(dialog);
    } else if (others) {
      others(dialog, id);
    }
  });
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), TemplateOf(templateId),
                                                 nullptr, procedure, param);
  SetDialogDriver(nullptr);
  return result;
}

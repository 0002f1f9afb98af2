#include "ui/run_dialog.h"

#include "core/process_state.h"
#include "platform/dialog/resources.h"

INT_PTR RunDialog(int templateId, DLGPROC procedure) {
  HRSRC resource = FindResourceW(appInstance, MAKEINTRESOURCEW(templateId), RT_DIALOG);
  const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LoadResource(appInstance, resource));
  return DialogBoxIndirectParamW(appInstance, dialogTemplate, nullptr, procedure, 0);
}

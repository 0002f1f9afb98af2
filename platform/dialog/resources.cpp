// The program's module and its resources: dialog templates by id, the icon.
#include "platform/dialog/resources.h"

#include <vector>

#include "platform/dialog/model.h"
#include "resources/dialog_templates.h"

struct ModuleObject {
  int unused;
};

struct ResourceObject {
  const WCHAR* type;
  const DLGTEMPLATE* dialog;
};

struct IconObject {
  int resourceId;
};

namespace {

ModuleObject programModule{0};
const IconObject programIcon{8001};

bool IsNumeric(const WCHAR* name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }
int NumericId(const WCHAR* name) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
}

bool OwnModule(HINSTANCE instance) { return instance == &programModule; }

const std::vector<ResourceObject>& DialogResources() {
  static const std::vector<ResourceObject> resources = [] {
    std::vector<ResourceObject> list;
    for (const DLGTEMPLATE& t : DialogTemplates()) list.push_back({RT_DIALOG, &t});
    return list;
  }();
  return resources;
}

}  // namespace

const WCHAR* const RT_DIALOG = MAKEINTRESOURCEW(5);

HMODULE GetModuleHandleW(const WCHAR* moduleName) { return moduleName ? nullptr : &programModule; }

HRSRC FindResourceW(HINSTANCE instance, const WCHAR* name, const WCHAR* type) {
  if ((instance && !OwnModule(instance)) || type != RT_DIALOG || !IsNumeric(name)) return nullptr;
  for (const ResourceObject& r : DialogResources()) {
    if (r.dialog->id == NumericId(name)) return &r;
  }
  return nullptr;
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
  if ((instance && !OwnModule(instance)) || !resource) return nullptr;
  // The callers only read the template.
  return const_cast<DLGTEMPLATE*>(resource->dialog);
}

HICON LoadIconW(HINSTANCE instance, const WCHAR* name) {
  if (!OwnModule(instance) || !IsNumeric(name) || NumericId(name) != programIcon.resourceId) {
    return nullptr;
  }
  return const_cast<IconObject*>(&programIcon);
}

int IconResourceId(HICON icon) { return icon == &programIcon ? programIcon.resourceId : 0; }

bool IsProgramModule(HINSTANCE instance) { return OwnModule(instance); }

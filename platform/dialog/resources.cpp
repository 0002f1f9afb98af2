// The program's module and its resources: dialog templates and icons by id.
#include "platform/dialog/resources.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/dialog/model.h"
#include "platform/dialog/resource_tables.h"

struct ModuleObject {
  int unused;
};

struct IconObject {
  int resourceId;
};

namespace {

ModuleObject programModule{0};

// Icon handles live as long as the process, one per icon resource.
std::mutex iconLock;
std::map<int, std::unique_ptr<IconObject>> icons;

bool IsNumeric(const WCHAR* name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }
int NumericId(const WCHAR* name) {
  return static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
}

bool OwnModule(HINSTANCE instance) { return instance == &programModule; }

}  // namespace

const WCHAR* const RT_DIALOG = MAKEINTRESOURCEW(5);

HMODULE GetModuleHandleW(const WCHAR* moduleName) { return moduleName ? nullptr : &programModule; }

HRSRC FindResourceW(HINSTANCE instance, const WCHAR* name, const WCHAR* type) {
  if ((instance && !OwnModule(instance)) || type != RT_DIALOG || !IsNumeric(name)) return nullptr;
  // Dialog templates are the only resources looked up by name: the handle is the template.
  return reinterpret_cast<HRSRC>(FindDialogTemplate(NumericId(name)));
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
  if ((instance && !OwnModule(instance)) || !resource) return nullptr;
  // The callers only read the template.
  return const_cast<DLGTEMPLATE*>(reinterpret_cast<const DLGTEMPLATE*>(resource));
}

HICON LoadIconW(HINSTANCE instance, const WCHAR* name) {
  if (!OwnModule(instance) || !IsNumeric(name)) return nullptr;
  const int id = NumericId(name);
  if (PictureBytes(id, "ico").empty()) return nullptr;
  std::lock_guard lock(iconLock);
  std::unique_ptr<IconObject>& icon = icons[id];
  if (!icon) icon = std::make_unique<IconObject>(IconObject{id});
  return icon.get();
}

int IconResourceId(HICON icon) { return icon ? icon->resourceId : 0; }

bool IsProgramModule(HINSTANCE instance) { return OwnModule(instance); }

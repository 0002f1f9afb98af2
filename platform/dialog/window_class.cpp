// Window classes, and finding and raising a copy of the program by its main dialog's class.
#include "platform/dialog/window_class.h"

#include "platform/dialog/instance_socket.h"
#include "platform/dialog/model.h"
#include "platform/wide_text.h"

namespace {

// The predefined dialog class's window procedure: dialogs here are run by the model, so a
// message that reaches it is left unhandled.
LRESULT DialogClassProcedure(HWND, UINT, WPARAM, LPARAM) { return 0; }

const WCHAR kDialogClassName[] = u"Dialog";
constexpr int kDialogWindowExtra = 32;
// RegisterClassW adds the entry's position to this, so the first class registered gets 0xC000 and
// the second 0xC001.
constexpr ATOM kFirstAtom = 0xC000;

}  // namespace

BOOL GetClassInfoW(HINSTANCE instance, const WCHAR* className, WNDCLASSW* out) {
  if (!className || !out) return 0;
  const std::u16string name = WideString(className);
  // Answered before the model is touched, and only for a null instance. RegisterClassW refuses
  // this name, so asking for it with an instance finds nothing below and gives 0.
  if (!instance && name == kDialogClassName) {
    *out = {};
    out->lpfnWndProc = DialogClassProcedure;
    out->cbWndExtra = kDialogWindowExtra;
    out->lpszClassName = kDialogClassName;
    return 1;
  }
  ModelAccess access;
  for (const RegisteredClass& c : access.state().classes) {
    if (c.name == name && c.record.hInstance == instance) {
      *out = c.record;
      return 1;
    }
  }
  return 0;
}

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  if (!windowClass || !windowClass->lpszClassName) return 0;
  const std::u16string name = WideString(windowClass->lpszClassName);
  ModelAccess access;
  auto& classes = access.state().classes;
  if (name.empty() || name == kDialogClassName) return 0;
  // The name alone decides, though GetClassInfoW also compares the instance: a name taken under
  // one instance is refused to all others.
  for (const RegisteredClass& c : classes) {
    if (c.name == name) return 0;
  }
  RegisteredClass& added = classes.emplace_back();
  added.name = name;
  added.menuName = WideString(windowClass->lpszMenuName);
  added.record = *windowClass;
  // The copied record still points at the caller's strings, so both pointers are turned to the
  // entry's own copies. They stay good only while the entry is neither moved nor removed.
  added.record.lpszClassName = added.name.c_str();
  added.record.lpszMenuName = windowClass->lpszMenuName ? added.menuName.c_str() : nullptr;
  return static_cast<ATOM>(kFirstAtom + classes.size() - 1);
}

HWND FindWindowW(const WCHAR* className, const WCHAR*) {
  const std::optional<std::string> path = InstanceSocketPath(WideString(className));
  if (!path || !InstanceAnswers(*path)) return nullptr;
  ModelAccess access;
  ModelState& state = access.state();
  // A socket path met before gives back its earlier handle, so repeated searches return equal
  // handles and the table holds each path once.
  for (const auto& [handle, remotePath] : state.remoteWindows) {
    if (remotePath == *path) return reinterpret_cast<HWND>(handle);
  }
  const HWND handle = access.NewHandle();
  state.remoteWindows[HandleValue(handle)] = *path;
  return handle;
}

BOOL SetForegroundWindow(HWND window) {
  // For example, 0x1235 is looked up as 0x1234.
  const HWND plain = reinterpret_cast<HWND>(HandleValue(window) & ~std::uintptr_t{1});
  // Copied out so that the model access ends before RequestRaise waits on another process, or
  // DeliverRaise takes an access of its own.
  std::string remotePath;
  {
    ModelAccess access;
    const auto remote = access.state().remoteWindows.find(HandleValue(plain));
    if (remote != access.state().remoteWindows.end()) {
      remotePath = remote->second;
    } else if (!access.Dialog(plain)) {
      return 0;
    }
  }
  if (!remotePath.empty()) return RequestRaise(remotePath);
  DeliverRaise(plain);
  return 1;
}

void DeliverRaise(HWND dialog) {
  {
    ModelAccess access;
    if (!access.Dialog(dialog)) return;
    ++access.state().raiseRequests;
  }
  // Called after the access has ended, because a view may read the model from here. Without a view
  // the request is still counted.
  if (DialogView* view = CurrentView()) view->RaiseRequested(dialog);
}

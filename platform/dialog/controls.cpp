// Text and enabled state of windows, and the routing of messages.
#include <algorithm>

#include "platform/dialog/model.h"
#include "platform/wide_text.h"

namespace {

// Setting the text a window already has succeeds but reports no change. Only a missing window
// gives 0.
BOOL SetText(ModelAccess& access, WindowObject* window, const WCHAR* text) {
  if (!window) return 0;
  std::u16string value = WideString(text);
  if (window->text != value) {
    window->text = std::move(value);
    access.Changed(window);
  }
  return 1;
}

}  // namespace

HWND GetDlgItem(HWND dialog, int id) {
  ModelAccess access;
  const WindowObject* c = access.Control(dialog, id);
  return c ? c->handle : nullptr;
}

BOOL SetDlgItemTextW(HWND dialog, int id, const WCHAR* text) {
  ModelAccess access;
  return SetText(access, access.Control(dialog, id), text);
}

BOOL SetWindowTextW(HWND window, const WCHAR* text) {
  ModelAccess access;
  return SetText(access, access.Window(window), text);
}

UINT GetDlgItemTextW(HWND dialog, int id, WCHAR* buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  ModelAccess access;
  const WindowObject* c = access.Control(dialog, id);
  // maxCount is at least 1 here, so the subtraction cannot go below zero before the cast. With
  // maxCount 5 and a text of 8 units, 4 are copied and buffer[4] gets the terminator. A missing
  // control gives an empty string.
  const std::size_t n = c ? std::min(c->text.size(), static_cast<std::size_t>(maxCount - 1)) : 0;
  if (n > 0) std::copy_n(c->text.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

int GetWindowTextLengthW(HWND window) {
  ModelAccess access;
  const WindowObject* w = access.Window(window);
  // Counts UTF-16 units without the terminator. An empty text and a missing window both give 0.
  return w ? static_cast<int>(w->text.size()) : 0;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  ModelAccess access;
  WindowObject* w = access.Window(window);
  if (!w) return 0;
  // Read before the change, because the answer tells the earlier state. A window that was enabled
  // and one that is gone both give 0.
  const bool wasDisabled = !w->enabled;
  if (w->enabled != (enable != 0)) {
    w->enabled = enable != 0;
    access.Changed(w);
  }
  return wasDisabled;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  ModelAccess access;
  WindowObject* w = access.Window(window);
  // The word can be set on any window the model finds, not just a dialog. Storing it reports no
  // change.
  if (!w || index != DWLP_USER) return 0;
  const LONG_PTR before = w->userWord;
  w->userWord = value;
  return before;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  ModelAccess access;
  const WindowObject* w = access.Window(window);
  return w && index == DWLP_USER ? w->userWord : 0;
}

BOOL IsWindowEnabled(HWND window) {
  ModelAccess access;
  const WindowObject* w = access.Window(window);
  return w && w->enabled;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  {
    ModelAccess access;
    WindowObject* w = access.Window(window);
    if (!w) return 0;
    // Controls are handled within this block, under the access already open. For a dialog the
    // access ends with the block, before its procedure runs, because the procedure may call
    // functions here that open their own.
    if (w->kind != ControlKind::Dialog) return ControlMessage(access, *w, message, wParam, lParam);
  }
  return CallProcedure(window, message, wParam, lParam);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  ModelAccess access;
  WindowObject* c = access.Control(dialog, id);
  // The lookup goes by control id, so this path never reaches a dialog procedure.
  return c ? ControlMessage(access, *c, message, wParam, lParam) : 0;
}

BOOL UpdateWindow(HWND window) {
  if (!IsWindow(window)) return 0;
  // No model access is held in this function while the view paints. Without a view the call still
  // returns 1.
  if (DialogView* view = CurrentView()) view->PaintNow(window);
  return 1;
}

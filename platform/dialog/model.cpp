/*
 * Keeps the window records in one global state behind one mutex; ModelAccess holds that lock from
 * its construction to its destruction. Code that alters a window marks it with Changed, the marks
 * gather until TakeChangedWindows empties the list, and ReadWindow or ReadControl gives a copy
 * that can be used without the lock. The mutex is not recursive, so a thread must let one
 * ModelAccess go before it makes another.
 */
#include "platform/dialog/model.h"

#include <atomic>

namespace {

std::mutex modelLock;
ModelState modelState;
std::atomic<DialogView*> currentView{nullptr};

// Handles are multiples of 16: the lowest bits stay free for callers that flag a handle
// (SetForegroundWindow's "OR 1").
constexpr std::uintptr_t kHandleStep = 16;

WindowState Snapshot(const WindowObject& w) {
  WindowState s;
  s.kind = w.kind;
  s.id = w.id;
  s.parent = w.parent;
  s.text = w.text;
  s.enabled = w.enabled;
  s.style = w.style;
  s.box = w.box;
  s.items = w.items;
  s.currentSelection = w.current;
  s.check = w.check;
  s.selectionStart = w.selectionStart;
  s.selectionEnd = w.selectionEnd;
  s.selectionRequests = w.selectionRequests;
  s.imageResourceId = w.imageResourceId;
  s.plot = w.plot;
  s.controls = w.controls;
  s.className = w.className;
  s.font = w.font;
  s.pointSize = w.pointSize;
  s.shellFlags = w.shellFlags;
  s.hasMenuBar = w.hasMenuBar;
  s.menuBar = w.menuBar;
  s.ended = w.ended;
  return s;
}

}  // namespace

ModelAccess::ModelAccess() : lock_(modelLock), state_(modelState) {}

ModelAccess::~ModelAccess() {
  // Unlocked by hand because members are destroyed only after this body: ChangesPending would
  // otherwise run with the lock still held.
  lock_.unlock();
  if (wake_) {
    if (DialogView* view = CurrentView()) view->ChangesPending();
  }
}

WindowObject* ModelAccess::Window(HWND window) {
  auto it = state_.windows.find(HandleValue(window));
  return it == state_.windows.end() ? nullptr : it->second.get();
}

WindowObject* ModelAccess::Dialog(HWND dialog) {
  WindowObject* w = Window(dialog);
  return w && w->kind == ControlKind::Dialog ? w : nullptr;
}

WindowObject* ModelAccess::Control(HWND dialog, int id) {
  WindowObject* d = Dialog(dialog);
  if (!d) return nullptr;
  for (HWND h : d->controls) {
    WindowObject* c = Window(h);
    // With duplicate ids the first in the dialog's order wins.
    if (c && c->id == id) return c;
  }
  return nullptr;
}

WindowObject* ModelAccess::ActiveDialog(HWND dialog) {
  WindowObject* d = Dialog(dialog);
  // An end that was requested but has not taken effect yet already shuts the user out.
  if (!d || d->ended || d->endRequested || state_.dialogs.empty()) return nullptr;
  return state_.dialogs.back() == dialog ? d : nullptr;
}

void ModelAccess::Changed(WindowObject* window) {
  if (!window || !state_.changedSet.insert(window->handle).second) return;
  // Only the first mark in an empty list wakes the view; one take collects the later ones too.
  // Marking 16, 32, 16 leaves 16, 32.
  if (state_.changed.empty()) wake_ = true;
  state_.changed.push_back(window->handle);
}

// The count starts at 1, so handles run 16, 32, 48 and the first ones never equal nullptr.
HWND ModelAccess::NewHandle() { return reinterpret_cast<HWND>(state_.nextHandle++ * kHandleStep); }

DialogView* CurrentView() { return currentView.load(); }

void SetDialogView(DialogView* view) { currentView.store(view); }

std::vector<HWND> TakeChangedWindows() {
  ModelAccess access;
  std::vector<HWND> changed;
  changed.swap(access.state().changed);
  // Cleared together with the list: a handle left in the set would make Changed skip that window
  // from then on.
  access.state().changedSet.clear();
  return changed;
}

std::optional<WindowState> ReadWindow(HWND window) {
  ModelAccess access;
  const WindowObject* w = access.Window(window);
  if (!w) return std::nullopt;
  return Snapshot(*w);
}

std::optional<WindowState> ReadControl(HWND dialog, int id) {
  ModelAccess access;
  const WindowObject* c = access.Control(dialog, id);
  if (!c) return std::nullopt;
  return Snapshot(*c);
}

std::vector<HWND> OpenDialogs() {
  ModelAccess access;
  return access.state().dialogs;
}

BOOL IsWindow(HWND window) {
  ModelAccess access;
  return access.Window(window) != nullptr;
}

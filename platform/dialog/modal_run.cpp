// Modal runs: a dialog is made from its template, initialised, handed to the view's loop or
// the headless driver until it ends, then destroyed.
#include "platform/dialog/instance_socket.h"
#include "platform/dialog/model.h"
#include "platform/wide_text.h"
#include "platform/dialog/resource_tables.h"

namespace {

// Enters the dialog and its controls in the model. The dialog's handle is made first because each
// control stores it as its parent, and the controls keep the template's order, which FirstTabStop
// follows.
HWND CreateDialogWindows(const DLGTEMPLATE& t, DLGPROC procedure) {
  ModelAccess access;
  auto dialog = std::make_unique<WindowObject>();
  dialog->handle = access.NewHandle();
  dialog->id = t.id;
  dialog->text = WideString(t.caption);
  dialog->style = t.style;
  dialog->box = t.box;
  dialog->procedure = procedure;
  dialog->className = WideString(t.className);
  dialog->font = WideString(t.font);
  dialog->pointSize = t.pointSize;
  for (const DialogControl& c : t.controls) {
    auto control = std::make_unique<WindowObject>();
    control->kind = c.kind;
    control->id = c.id;
    control->handle = access.NewHandle();
    control->parent = dialog->handle;
    control->text = WideString(c.text);
    control->enabled = (c.style & WS_DISABLED) == 0;
    control->style = c.style;
    control->box = c.box;
    control->imageResourceId = c.imageId;
    dialog->controls.push_back(control->handle);
    access.state().windows[HandleValue(control->handle)] = std::move(control);
  }
  // Copied out because dialog is empty once it has been moved into the map.
  const HWND handle = dialog->handle;
  access.state().windows[HandleValue(handle)] = std::move(dialog);
  access.state().dialogs.push_back(handle);
  return handle;
}

INT_PTR DestroyDialogWindows(HWND dialog) {
  ModelAccess access;
  ModelState& state = access.state();
  WindowObject* d = access.Dialog(dialog);
  const INT_PTR result = d->result;
  // A copy, since erasing the dialog's window object frees the list inside it; the result is read
  // beforehand for the same reason.
  std::vector<HWND> gone = d->controls;
  gone.push_back(dialog);
  for (HWND h : gone) {
    state.windows.erase(HandleValue(h));
    // Pending change marks go as well, so none is left for a handle that no longer has a window.
    state.changedSet.erase(h);
    std::erase(state.changed, h);
  }
  std::erase(state.dialogs, dialog);
  return result;
}

HWND FirstTabStop(HWND dialog) {
  ModelAccess access;
  for (HWND h : access.Dialog(dialog)->controls) {
    const WindowObject* c = access.Window(h);
    if ((c->style & WS_TABSTOP) && c->enabled) return h;
  }
  return nullptr;
}

bool Ended(HWND dialog) {
  ModelAccess access;
  const WindowObject* d = access.Dialog(dialog);
  // A window that is gone counts as ended, so callers need not tell the two apart.
  return !d || d->ended;
}

DialogDriver CurrentDriver() {
  ModelAccess access;
  return access.state().driver;
}

// The user's part of the run: the view's loop, or the test's driver.
void RunUntilEnded(HWND dialog, int templateId) {
  if (DialogView* view = CurrentView()) {
    view->RunModal(dialog);
  } else if (DialogDriver driver = CurrentDriver()) {
    driver(dialog, templateId);
  }
  // The loop or driver came back with the dialog still open, or there was neither. It gets one
  // close request, and if that does not end it, it is ended with 0 and counted.
  if (Ended(dialog)) return;
  DeliverClose(dialog);
  if (Ended(dialog)) return;
  EndDialog(dialog, 0);
  ModelAccess access;
  ++access.state().abandonedDialogs;
}

}  // namespace

// Runs the procedure with no ModelAccess held, as it will send messages that open their own. The
// depth counts calls nested in one another: if a command sent during WM_INITDIALOG calls
// EndDialog, the depth goes from 2 to 1 with no effect, and the dialog ends when it reaches 0.
INT_PTR CallProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC procedure = nullptr;
  {
    ModelAccess access;
    WindowObject* d = access.Dialog(dialog);
    if (!d || !d->procedure) return 0;
    procedure = d->procedure;
    ++d->procedureDepth;
  }
  const INT_PTR result = procedure(dialog, message, wParam, lParam);
  bool endsNow = false;
  {
    ModelAccess access;
    // Looked up again, because the pointer from before the call may no longer be valid.
    WindowObject* d = access.Dialog(dialog);
    if (d && --d->procedureDepth == 0 && d->endRequested && !d->ended) {
      d->ended = true;
      access.Changed(d);
      endsNow = true;
    }
  }
  // Told outside the access block. The ended flag lets only one of CallProcedure and EndDialog get
  // here for a dialog.
  if (endsNow) {
    if (DialogView* view = CurrentView()) view->EndModal(dialog);
  }
  return result;
}

void DeliverClose(HWND dialog, WPARAM how) {
  // A nonzero answer means the procedure dealt with the close itself. Otherwise the dialog is sent
  // the command of a click on Cancel, with a null lParam if it has no such button.
  if (CallProcedure(dialog, WM_CLOSE, how, 0) != 0 || Ended(dialog)) return;
  const HWND cancel = GetDlgItem(dialog, IDCANCEL);
  CallProcedure(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                reinterpret_cast<LPARAM>(cancel));
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE, const DLGTEMPLATE* dialogTemplate, HWND,
                                DLGPROC procedure, LPARAM initParam) {
  if (!dialogTemplate || !procedure) return -1;
  const HWND dialog = CreateDialogWindows(*dialogTemplate, procedure);
  // Only while it lives does the dialog answer other copies of the program.
  auto listener = ListenForClass(WideString(dialogTemplate->className), dialog);
  if (DialogView* view = CurrentView()) view->DialogCreated(dialog);
  CallProcedure(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(FirstTabStop(dialog)), initParam);
  // A dialog that ended itself in WM_INITDIALOG never enters the loop.
  if (!Ended(dialog)) RunUntilEnded(dialog, dialogTemplate->id);
  // Sent while the windows still exist, so the procedure can still read its controls.
  CallProcedure(dialog, WM_DESTROY, 0, 0);
  if (DialogView* view = CurrentView()) view->DialogDestroyed(dialog);
  // Stops listening before the handle it was given loses its window.
  listener.reset();
  return DestroyDialogWindows(dialog);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  bool endsNow = false;
  {
    ModelAccess access;
    WindowObject* d = access.Dialog(dialog);
    if (!d) return 0;
    if (!d->endRequested) {
      d->endRequested = true;
      d->result = result;
    }
    // With no procedure call running, nothing would return later to finish the end, so it happens
    // here; otherwise CallProcedure does it.
    if (d->procedureDepth == 0 && !d->ended) {
      d->ended = true;
      access.Changed(d);
      endsNow = true;
    }
  }
  if (endsNow) {
    if (DialogView* view = CurrentView()) view->EndModal(dialog);
  }
  return 1;
}

void PostQuitMessage(int exitCode) {
  ModelAccess access;
  access.state().quitRequest = exitCode;
}

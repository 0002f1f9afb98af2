// What a view (the Qt one, or a test's) attaches to the dialog model: it learns of dialogs
// and of changed windows through DialogView, reads their state with ReadWindow, and turns
// the user's acts into the calls of user_actions.h on the UI thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog/list_rows.h"
#include "platform/dialog/plot.h"
#include "platform/dialog/styles.h"
#include "platform/types.h"

class DialogView {
 public:
  virtual ~DialogView() = default;

  // UI thread. A dialog and its controls exist (before WM_INITDIALOG) / are about to go.
  virtual void DialogCreated(HWND dialog) = 0;
  virtual void DialogDestroyed(HWND dialog) = 0;
  // UI thread. Runs a nested loop until EndModal(dialog) is called (or the view gives up:
  // the model then sends WM_CLOSE and, failing that, ends the dialog with 0). EndModal may
  // also come for a dialog whose loop has already returned, or never ran (a dialog ended
  // during WM_INITDIALOG gets no loop): ignore it then.
  virtual void RunModal(HWND dialog) = 0;
  virtual void EndModal(HWND dialog) = 0;
  // UI thread. Shows a message box and returns IDOK or IDCANCEL, IDYES or IDNO for MB_YESNO.
  virtual int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption,
                             UINT type) = 0;
  // Any thread, no model lock held; must not block or wait for the UI thread. Windows have
  // changed or messages were posted: have the UI thread call TakeChangedWindows and
  // DispatchPostedMessages.
  virtual void ChangesPending() = 0;
  // UI thread (UpdateWindow). Applies the changes made so far to the widgets and paints the
  // page that shows the window before returning, without dispatching posted messages.
  virtual void PaintNow(HWND window) = 0;
  // Any thread (the instance listener's); must not block. Another copy asked for this dialog
  // to be raised.
  virtual void RaiseRequested(HWND dialog) = 0;
};

// nullptr detaches the view: the model runs headless (headless.h). Set on the UI thread
// while no dialog runs.
void SetDialogView(DialogView* view);

// UI thread. Delivers the messages posted so far (PostMessageW) to their dialogs' procedures,
// in the order they were posted; a message to a dialog that is gone is dropped. The view calls
// it whenever it is woken; headless tests call it where a message loop would run.
void DispatchPostedMessages();

// The windows changed since the last call, each once, in the order of their first change.
// A dialog is listed when its caption, shell flags or menu bar changed.
std::vector<HWND> TakeChangedWindows();

struct ItemState {
  std::u16string text;
  LPARAM data = 0;
  bool selected = false;
  bool operator==(const ItemState&) const = default;
};

struct MenuEntry {
  std::u16string text;
  int commandId = 0;  // 0 for a popup
  std::vector<MenuEntry> popup;
  bool operator==(const MenuEntry&) const = default;
};

struct WindowState {
  ControlKind kind = ControlKind::Dialog;
  int id = 0;  // the control id; the template id for a dialog
  HWND parent = nullptr;
  std::u16string text;  // a dialog's caption
  bool enabled = true;
  DWORD style = 0;
  DialogBox box{};
  // Lists and combos.
  std::vector<ItemState> items;
  // Lists with LBS_ROWSONDEMAND: no items, but the rows' source (null while it has none) and
  // the selected rows.
  std::shared_ptr<const RowSource> rowSource;
  RowRanges selectedRows;
  int currentSelection = -1;  // combo and single-selection list; the caret of a multiple one
  int check = 0;
  // Edits: the part of the text to select, [start, end) within the text, and a count that
  // grows with each request, so that a view selects once per request, not at every change.
  int selectionStart = 0;
  int selectionEnd = 0;
  int selectionRequests = 0;
  // Pictures and icons: the bitmap or icon resource shown, 0 for none.
  int imageResourceId = 0;
  // Plots: what the plot shows; shared, never changed once set (a change sets a new one).
  std::shared_ptr<const PlotData> plot;
  // Dialogs only.
  std::vector<HWND> controls;  // in template (tab) order
  std::u16string className;
  std::u16string font;
  int pointSize = 0;
  DWORD shellFlags = 0;  // SHIDIF_* from SHInitDialog
  bool hasMenuBar = false;
  std::vector<MenuEntry> menuBar;  // soft keys, left first; empty for an empty bar
  bool ended = false;              // EndDialog has taken effect
  // Equal states show the same (row sources and plots are compared as the same or not).
  bool operator==(const WindowState&) const = default;
};

// A copy of the window's state under the model's lock; nullopt for a destroyed window.
std::optional<WindowState> ReadWindow(HWND window);
std::optional<WindowState> ReadControl(HWND dialog, int id);
// The dialogs that exist, outermost first; the last one is the page on top.
std::vector<HWND> OpenDialogs();

// Inside the dialog model: the window records, the one lock that guards them and everything
// else of the layer, the list of changed windows, and the view. Not for the program's code.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/plot.h"
#include "platform/dialog/view.h"
#include "platform/dialog/window_class.h"

// A dialog or a control. Handles are numbered tokens, never addresses and never reused, so
// that a handle kept after its window is gone finds nothing instead of another window.
struct WindowObject {
  ControlKind kind = ControlKind::Dialog;
  int id = 0;
  HWND handle = nullptr;
  HWND parent = nullptr;
  std::u16string text;
  bool enabled = true;
  DWORD style = 0;
  DialogBox box{};
  std::vector<ItemState> items;
  // Lists with LBS_ROWSONDEMAND: where the rows come from, and which are selected.
  std::shared_ptr<const RowSource> rowSource;
  RowRanges selectedRows;
  int current = -1;
  int check = 0;
  // Edits: the selection EM_SETSEL asked for, and how many times it was asked.
  int selectionStart = 0;
  int selectionEnd = 0;
  int selectionRequests = 0;
  HBITMAP image = nullptr;
  int imageResourceId = 0;
  std::shared_ptr<const PlotData> plot;
  // Dialogs.
  std::vector<HWND> controls;
  DLGPROC procedure = nullptr;
  std::u16string className;
  std::u16string font;
  int pointSize = 0;
  DWORD shellFlags = 0;
  bool hasMenuBar = false;
  std::vector<MenuEntry> menuBar;
  LONG_PTR userWord = 0;   // DWLP_USER
  int procedureDepth = 0;  // calls of the procedure in progress
  bool endRequested = false;
  bool ended = false;
  INT_PTR result = 0;
};

struct RegisteredClass {
  std::u16string name;
  std::u16string menuName;
  WNDCLASSW record{};
};

struct PostedMessage {
  HWND dialog;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

struct ModelState {
  std::map<std::uintptr_t, std::unique_ptr<WindowObject>> windows;
  std::vector<HWND> dialogs;  // open dialogs, outermost first
  std::uintptr_t nextHandle = 1;
  std::vector<HWND> changed;
  std::set<HWND> changedSet;
  std::deque<PostedMessage> posted;
  std::condition_variable postedArrived;
  // A window of another process found by FindWindowW: its socket's path.
  std::map<std::uintptr_t, std::string> remoteWindows;
  // Bitmap handle tokens and the resource each stands for.
  std::map<std::uintptr_t, int> bitmaps;
  std::uintptr_t nextBitmap = 1;
  int doubleDeletes = 0;
  std::deque<RegisteredClass> classes;  // a deque keeps the strings of GetClassInfoW in place
  // Headless hooks and records.
  MessageBoxResponder responder;
  DialogDriver driver;
  std::vector<MessageBoxRecord> messageBoxes;
  int abandonedDialogs = 0;
  std::optional<int> quitRequest;
  int raiseRequests = 0;
  bool extraControls = false;
};

// Holds the model's lock for its lifetime. When it marked a window changed and the list had
// been empty, it wakes the view after letting the lock go, so no caller waits for the view.
class ModelAccess {
 public:
  ModelAccess();
  ~ModelAccess();
  ModelAccess(const ModelAccess&) = delete;
  ModelAccess& operator=(const ModelAccess&) = delete;

  ModelState& state() { return state_; }
  WindowObject* Window(HWND window);
  WindowObject* Dialog(HWND dialog);
  WindowObject* Control(HWND dialog, int id);
  // A dialog the user can act on: the topmost open dialog, not ended.
  WindowObject* ActiveDialog(HWND dialog);
  void Changed(WindowObject* window);
  // Wakes the view once the lock is let go.
  void Wake() { wake_ = true; }
  // Lets the lock go until a message is posted or the deadline passes; true when one is queued.
  bool WaitForPosted(std::chrono::steady_clock::time_point deadline) {
    return state_.postedArrived.wait_until(lock_, deadline,
                                           [this] { return !state_.posted.empty(); });
  }
  HWND NewHandle();

 private:
  std::unique_lock<std::mutex> lock_;
  ModelState& state_;
  bool wake_ = false;
};

DialogView* CurrentView();

// Calls the dialog's procedure without the lock held; when the outermost call returns and the
// dialog was ended meanwhile, the end takes effect and the view's modal loop is told.
INT_PTR CallProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CLOSE, then IDCANCEL when the procedure leaves it unhandled.
void DeliverClose(HWND dialog, WPARAM how = 0);
// A raise request for one of this process's dialogs (from the instance listener).
void DeliverRaise(HWND dialog);

// Answers a message to a control; the lock is held.
LRESULT ControlMessage(ModelAccess& access, WindowObject& control, UINT message, WPARAM wParam,
                       LPARAM lParam);

// The resource a live bitmap handle stands for, 0 otherwise; the lock is held.
int BitmapResourceIdLocked(ModelAccess& access, HBITMAP bitmap);

// The program's own module, the only one with resources.
bool IsProgramModule(HINSTANCE instance);

inline std::uintptr_t HandleValue(const void* handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

// Posted messages: a worker thread tells a dialog something without waiting for the UI thread.
#include "platform/dialog/headless.h"
#include "platform/dialog/model.h"

BOOL PostMessageW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ModelAccess access;
  if (!access.Dialog(dialog)) return 0;
  access.state().posted.push_back({dialog, message, wParam, lParam});
  access.state().postedArrived.notify_all();
  access.Wake();
  return 1;
}

void DispatchPostedMessages() {
  for (;;) {
    PostedMessage next{};
    {
      ModelAccess access;
      if (access.state().posted.empty()) return;
      next = access.state().posted.front();
      access.state().posted.pop_front();
    }
    // Without the lock: the procedure may do anything, post again included.
    CallProcedure(next.dialog, next.message, next.wParam, next.lParam);
  }
}

bool DispatchPostedMessagesWithin(std::chrono::milliseconds limit) {
  {
    ModelAccess access;
    if (!access.WaitForPosted(std::chrono::steady_clock::now() + limit)) return false;
  }
  DispatchPostedMessages();
  return true;
}

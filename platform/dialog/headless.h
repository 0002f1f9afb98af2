// Hooks for running dialogs with no view: tests script the user's answers to message boxes
// and drive each modal dialog through user_actions.h.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

// Answers message boxes when no view is attached. Without one a box is answered IDOK. Its
// answer is kept to what the box offers: an MB_OK box always gives IDOK, an MB_OKCANCEL box
// IDOK or IDCANCEL, an MB_YESNO box IDYES (for IDYES or IDOK) or IDNO.
using MessageBoxResponder = std::function<int(HWND owner, const std::u16string& text,
                                              const std::u16string& caption, UINT type)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

struct MessageBoxRecord {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  int answer;
};
// Every message box shown since the last ResetHeadless, view or not.
std::vector<MessageBoxRecord> MessageBoxLog();

// Called by DialogBoxIndirectParamW when no view is attached, after WM_INITDIALOG, with the
// new dialog; it acts as the user until the dialog has ended. Nested dialogs call it again
// from inside a user action. If it returns with the dialog still open, the dialog gets a
// close request (WM_CLOSE); if that does not end it either, it is ended with 0 and counted
// in AbandonedDialogCount. With no driver every dialog is treated so.
using DialogDriver = std::function<void(HWND dialog, int templateId)>;
void SetDialogDriver(DialogDriver driver);
int AbandonedDialogCount();

// The headless UI thread's turn of a message loop: waits until a message is posted (at once when
// one is queued) or the real time limit passes, then delivers what was posted. False when
// nothing came.
bool DispatchPostedMessagesWithin(std::chrono::milliseconds limit);

// The code of the last PostQuitMessage, if any.
std::optional<int> QuitRequest();
// Raise requests that reached a dialog of this process from another copy.
int RaiseRequestCount();
bool ExtraControlsInitialised();

// Forgets responder, driver, the message-box log, posted messages and the counters (live bitmap handles are
// not touched: a test sees its own leaks). Registered classes stay, as in a process.
void ResetHeadless();

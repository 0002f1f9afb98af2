/*
 * Sets, reads and clears the test-facing part of the shared model state, each call through a
 * ModelAccess of its own. Setters replace the stored callback, getters return values, and
 * ResetHeadless puts these fields back to their start between tests.
 */
#include "platform/dialog/headless.h"

#include "platform/dialog/model.h"

void SetMessageBoxResponder(MessageBoxResponder responder) {
  ModelAccess access;
  access.state().responder = std::move(responder);
}

std::vector<MessageBoxRecord> MessageBoxLog() {
  ModelAccess access;
  // Returned by value, so the caller's list does not change when later boxes are logged or the log
  // is cleared.
  return access.state().messageBoxes;
}

void SetDialogDriver(DialogDriver driver) {
  ModelAccess access;
  access.state().driver = std::move(driver);
}

int AbandonedDialogCount() {
  ModelAccess access;
  return access.state().abandonedDialogs;
}

std::optional<int> QuitRequest() {
  ModelAccess access;
  return access.state().quitRequest;
}

int RaiseRequestCount() {
  ModelAccess access;
  return access.state().raiseRequests;
}

bool ExtraControlsInitialised() {
  ModelAccess access;
  return access.state().extraControls;
}

void ResetHeadless() {
  ModelAccess access;
  ModelState& state = access.state();
  state.responder = nullptr;
  state.driver = nullptr;
  state.messageBoxes.clear();
  state.abandonedDialogs = 0;
  state.quitRequest.reset();
  state.raiseRequests = 0;
  state.extraControls = false;
  state.doubleDeletes = 0;
  state.posted.clear();
}

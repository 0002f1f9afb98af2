// The notification that shows a logging run outside the window, on the lock screen and in
// the tray (org.freedesktop.Notifications on the session bus): one for the run, replaced
// under the same id as the run goes on, with a "Stop logging" action, and closed when the
// object goes. A thread of its own does the talking and blocks on the bus and two events, so
// that a slow or missing service never holds up the run, and nothing wakes between updates.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/event.h"

class RunNotification {
 public:
  // onStop runs on the notification's thread when the user picks "Stop logging"; it must not
  // block. Without a session bus or a notification service the run goes on: one diagnostic
  // line says so, and Show does nothing.
  explicit RunNotification(std::function<void()> onStop);
  // Closes the notification (CloseNotification) and ends the thread.
  ~RunNotification();
  RunNotification(const RunNotification&) = delete;
  RunNotification& operator=(const RunNotification&) = delete;

  // "Logging a track" with this body, in place of the last one. Never waits for the bus.
  void Show(const std::string& body);

  struct Talk;  // the thread's side

 private:
  std::mutex lock_;
  std::string pending_;  // the body to show next
  bool hasPending_ = false;
  Event wake_, stop_;
  std::function<void()> onStop_;
  std::thread thread_;

  void Serve();
  bool TakePending(std::string* body);
};

// The local socket through which copies of the program find each other: one per window
// class, in the user's runtime folder ($XDG_RUNTIME_DIR, else /tmp/lodrin-UID), answering
// only peers of the same user. Requests are one line: "raise" is answered "ok" once the
// dialog has been told; anything else is dropped unanswered.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/types.h"

class InstanceRequests;

class InstanceListener {
 public:
  // nullptr when the socket cannot be made, or a live copy already listens on it; a socket
  // file left by a copy that died is replaced.
  static std::unique_ptr<InstanceListener> Start(const std::string& path, HWND dialog);
  ~InstanceListener();
  InstanceListener(const InstanceListener&) = delete;
  InstanceListener& operator=(const InstanceListener&) = delete;

 private:
  InstanceListener(int listenFd, std::string path, HWND dialog);
  void Serve();
  void Accept(InstanceRequests& requests);

  int listenFd_;
  int stopPipe_[2] = {-1, -1};
  std::string path_;
  HWND dialog_;
  unsigned long inode_ = 0;
  std::thread thread_;
};

// The socket of that class, or nullopt when there is no private runtime folder or the path
// does not fit a socket address.
std::optional<std::string> InstanceSocketPath(const std::u16string& className);
// Listens for the dialog when its class is registered; nullptr otherwise.
std::unique_ptr<InstanceListener> ListenForClass(const std::u16string& className, HWND dialog);
// A copy of the same user listens there.
bool InstanceAnswers(const std::string& path);
// Asks that copy to raise its window; true once it has answered, within two seconds.
bool RequestRaise(const std::string& path);

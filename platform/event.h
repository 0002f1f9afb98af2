// A manual-reset event: set once, it stays set until reset. Threads wait on it with a
// timeout, or put its descriptor into poll() beside their input, so that a thread blocked
// on a socket or a device also wakes at once for a stop request.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/unique_fd.h"

class Event {
 public:
  Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void Set();
  void Reset();
  bool IsSet() const;
  // Readable (POLLIN) while the event is set.
  int Descriptor() const { return fd_.get(); }

  // Waits on the steady clock until the event is set (true) or the timeout has passed.
  bool WaitFor(std::chrono::milliseconds timeout) const;
  // Waits until the event is set (true) or done() holds (false); done is tested again after
  // each Wake. It must not wait itself, nor call into this event.
  bool WaitUntil(const std::function<bool()>& done) const;
  // Makes the threads in WaitUntil test their condition again.
  void Wake() const;

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  bool set_ = false;
  UniqueFd fd_;
};

// A manual-reset event: set once, it stays set until reset. Threads wait on it with a
// timeout, or put its descriptor into poll() beside their input, so that a thread blocked
// on a socket or a device also wakes at once for a stop request.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <span>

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

  // The most events one WaitAny waits on.
  static constexpr std::size_t kMostWaited = 4;
  // Waits on the steady clock until one of the events is set, or the timeout has passed
  // (without one, until an event is set): the index of the first that is set, or -1. One
  // poll() on their descriptors, so that a thread blocked here wakes for any of them.
  static int WaitAny(std::span<const Event* const> events,
                     std::optional<std::chrono::milliseconds> timeout);

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  bool set_ = false;
  UniqueFd fd_;
};

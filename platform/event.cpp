#include "platform/event.h"

#include <sys/eventfd.h>

#include <cstdint>
#include <system_error>

Event::Event() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!fd_) throw std::system_error(errno, std::generic_category(), "eventfd");
}

// The counter of the eventfd is 1 exactly while the event is set, so that poll() sees it.
void Event::Set() {
  {
    std::lock_guard lock(lock_);
    if (!set_) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = write(fd_.get(), &one, sizeof one);
      set_ = true;
    }
  }
  changed_.notify_all();
}

void Event::Reset() {
  std::lock_guard lock(lock_);
  if (!set_) return;
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = read(fd_.get(), &count, sizeof count);
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard lock(lock_);
  return set_;
}

bool Event::WaitFor(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(lock_);
  return changed_.wait_for(lock, timeout, [this] { return set_; });
}

bool Event::WaitUntil(const std::function<bool()>& done) const {
  std::unique_lock lock(lock_);
  changed_.wait(lock, [&] { return set_ || done(); });
  return set_;
}

void Event::Wake() const {
  // Taking the lock orders the wake after a waiter's test of its condition, so that a
  // condition made true just before cannot be missed.
  { std::lock_guard lock(lock_); }
  changed_.notify_all();
}

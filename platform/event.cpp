/*
 * Pairs a flag under a mutex with an eventfd that mirrors it, so that condition-variable and
 * poll() waiters see the same state. Set and Reset change the two together, WaitFor sleeps on the
 * condition variable, and WaitAny polls the descriptors and then tests the flags again.
 */
#include "platform/event.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <system_error>

Event::Event() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!fd_) throw std::system_error(errno, std::generic_category(), "eventfd");
}

// The counter of the eventfd is 1 exactly while the event is set, so that poll() sees it.
void Event::Set() {
  {
    std::lock_guard lock(lock_);
    // Written only on the change from unset: a second write would bring the counter to 2.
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

int Event::WaitAny(std::span<const Event* const> events,
                   std::optional<std::chrono::milliseconds> timeout) {
  using namespace std::chrono;
  if (events.size() > kMostWaited) throw std::length_error("Event::WaitAny: too many events");
  // Fixed once, so that early wake-ups do not lengthen the wait.
  const steady_clock::time_point deadline = steady_clock::now() + timeout.value_or(0ms);
  std::array<pollfd, kMostWaited> fds{};
  for (;;) {
    for (std::size_t i = 0; i < events.size(); ++i) {
      // Tested before the deadline, so a set event wins even with a zero timeout.
      if (events[i]->IsSet()) return static_cast<int>(i);
    }
    int wait = -1;
    if (timeout) {
      // Rounded up: 0.4 ms left waits 1 ms, where 0 would make poll() spin until the deadline.
      const milliseconds left = ceil<milliseconds>(deadline - steady_clock::now());
      if (left <= 0ms) return -1;
      wait = static_cast<int>(std::min<milliseconds::rep>(left.count(), 0x7fffffff));
    }
    for (std::size_t i = 0; i < events.size(); ++i) fds[i] = {events[i]->Descriptor(), POLLIN, 0};
    // Readiness, EINTR or a descriptor reset meanwhile: the events are tested again above.
    poll(fds.data(), events.size(), wait);
  }
}

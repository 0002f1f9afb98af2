// The requests that the instance listener is reading: every connection at once, so that one
// that stops halfway, or never speaks, holds up no other. A request is one line of a few
// bytes that must come whole within a bound; anything else is dropped unanswered.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

class InstanceRequests {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxLine = 16;
  static constexpr std::size_t kMaxWaiting = 8;
  static constexpr std::chrono::milliseconds kTimeout{2000};

  // A connection accepted now; the one that has waited longest is dropped when kMaxWaiting
  // already wait, so that a fresh request always finds room.
  void Add(UniqueFd connection, Clock::time_point now);
  // One entry per waiting connection, in order, to poll after the caller's own.
  void AppendPollFds(std::vector<pollfd>& fds) const;
  // How long a poll may wait before a connection is out of time; -1 when none waits.
  int PollTimeoutMs(Clock::time_point now) const;
  // Reads the connections that the entries from AppendPollFds mark ready: a whole line
  // "raise" calls raise and is answered "ok"; what ends, breaks off, grows too long or comes
  // too late is dropped.
  void Serve(const pollfd* polled, Clock::time_point now, const std::function<void()>& raise);
  std::size_t Waiting() const { return requests_.size(); }

 private:
  struct Request {
    UniqueFd fd;
    std::string line;
    Clock::time_point deadline;
  };
  enum class Outcome { Waiting, Raise, Drop };
  static Outcome ReadMore(Request& request);

  std::vector<Request> requests_;
};

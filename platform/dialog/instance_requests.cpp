/*
 * Keeps the waiting connections in arrival order and reads each until its line is whole, wrong or
 * late. A round runs AppendPollFds, PollTimeoutMs, the caller's poll and then Serve. Serve pairs
 * poll entries with requests by position, so Add must not come between AppendPollFds and Serve.
 */
#include "platform/dialog/instance_requests.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

void InstanceRequests::Add(UniqueFd connection, Clock::time_point now) {
  if (requests_.size() >= kMaxWaiting) requests_.erase(requests_.begin());
  requests_.push_back({std::move(connection), {}, now + kTimeout});
}

void InstanceRequests::AppendPollFds(std::vector<pollfd>& fds) const {
  for (const Request& r : requests_) fds.push_back({r.fd.get(), POLLIN, 0});
}

int InstanceRequests::PollTimeoutMs(Clock::time_point now) const {
  if (requests_.empty()) return -1;
  Clock::time_point first = requests_.front().deadline;
  for (const Request& r : requests_) first = std::min(first, r.deadline);
  if (first <= now) return 0;
  // Rounded up, so that the poll does not wake just before the deadline and spin.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(first - now);
  return static_cast<int>(left.count());
}

InstanceRequests::Outcome InstanceRequests::ReadMore(Request& request) {
  char buffer[kMaxLine];
  const ssize_t n = read(request.fd.get(), buffer, sizeof buffer);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Outcome::Waiting;
  if (n <= 0) return Outcome::Drop;  // ended before its line did, or failed
  request.line.append(buffer, static_cast<std::size_t>(n));
  const std::size_t end = request.line.find('\n');
  // Pieces add up over several calls: "rai" waits, and "se\n" then completes it. Without a
  // newline, 15 bytes still wait and 16 are dropped.
  if (end == std::string::npos) {
    return request.line.size() < kMaxLine ? Outcome::Waiting : Outcome::Drop;
  }
  // Compares everything before the newline, so "raised" does not match. Bytes after the newline
  // are ignored.
  return request.line.compare(0, end, "raise") == 0 ? Outcome::Raise : Outcome::Drop;
}

void InstanceRequests::Serve(const pollfd* polled, Clock::time_point now,
                             const std::function<void()>& raise) {
  for (std::size_t i = 0; i < requests_.size(); ++i) {
    Request& r = requests_[i];
    Outcome outcome = Outcome::Waiting;
    if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) outcome = ReadMore(r);
    if (outcome == Outcome::Raise) {
      raise();
      // Sent after raise has run, so "ok" means the request was passed on. MSG_NOSIGNAL keeps a
      // peer that has already gone from ending the process with SIGPIPE.
      send(r.fd.get(), "ok\n", 3, MSG_NOSIGNAL);
    }
    // Only emptied here and erased after the loop, since erasing now would shift later requests
    // away from their poll entries.
    if (outcome != Outcome::Waiting || r.deadline <= now) r.fd.Reset();
  }
  std::erase_if(requests_, [](const Request& r) { return !r.fd; });
}

/*
 * Resolves a host and tries its addresses in the resolver's order until one accepts a connection,
 * then returns that address as digits. All attempts share one deadline, and each waits on its
 * socket and the stop event together.
 */
#include "platform/gps/tcp_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/unique_fd.h"

namespace {

// Deleter that frees the whole resolver list on every way out of ProbeTcp.
struct AddressList {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

using SteadyClock = std::chrono::steady_clock;

bool Connects(const addrinfo& address, SteadyClock::time_point deadline, const Event& stop) {
  // Non-blocking, so connect returns at once with EINPROGRESS and the waiting is left to poll.
  UniqueFd s(socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    address.ai_protocol));
  if (s.get() < 0) return false;
  if (connect(s.get(), address.ai_addr, address.ai_addrlen) == 0) return true;
  if (errno != EINPROGRESS) return false;
  // One wait for the connection or the stop request, whichever comes first.
  for (;;) {
    // Worked out anew on each pass, so a signal that interrupts poll does not lengthen the wait.
    // Less than a whole millisecond rounds to 0 and counts as expired.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return false;
    pollfd p[2] = {{stop.Descriptor(), POLLIN, 0}, {s.get(), POLLOUT, 0}};
    const int ready = poll(p, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // The stop event is looked at first, so it wins even when the connection is ready too.
    if (ready < 0 || (p[0].revents & POLLIN) != 0) return false;
    if (ready > 0) {
      int error = 0;
      socklen_t size = sizeof error;
      // A socket becomes ready on a failed connect as well; only SO_ERROR being 0 means that it
      // was accepted.
      return getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
  }
}

}  // namespace

std::string ProbeTcp(const std::string& host, const std::string& port,
                     std::chrono::milliseconds timeout, const Event& stop) {
  const SteadyClock::time_point deadline = SteadyClock::now() + timeout;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return {};
  const std::unique_ptr<addrinfo, AddressList> list(found);
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    if (!Connects(*a, deadline, stop)) continue;
    char numeric[NI_MAXHOST];
    if (getnameinfo(a->ai_addr, a->ai_addrlen, numeric, sizeof numeric, nullptr, 0,
                    NI_NUMERICHOST) == 0) {
      return numeric;
    }
  }
  return {};
}

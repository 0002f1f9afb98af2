#include "platform/gps/tcp_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/unique_fd.h"

namespace {

struct AddressList {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

using SteadyClock = std::chrono::steady_clock;

bool Connects(const addrinfo& address, SteadyClock::time_point deadline,
              const std::atomic<bool>& stop) {
  UniqueFd s(socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    address.ai_protocol));
  if (s.get() < 0) return false;
  if (connect(s.get(), address.ai_addr, address.ai_addrlen) == 0) return true;
  if (errno != EINPROGRESS) return false;
  // Short slices, so that a stop request is seen while the other end stays silent.
  constexpr auto kSlice = std::chrono::milliseconds(50);
  while (!stop.load()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return false;
    pollfd p{s.get(), POLLOUT, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::min(left, kSlice).count()));
    if (ready < 0 && errno != EINTR) return false;
    if (ready > 0) {
      int error = 0;
      socklen_t size = sizeof error;
      return getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
  }
  return false;
}

}  // namespace

std::string ProbeTcp(const std::string& host, const std::string& port,
                     std::chrono::milliseconds timeout, const std::atomic<bool>& stop) {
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

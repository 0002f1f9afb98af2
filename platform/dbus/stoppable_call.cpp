#include "platform/dbus/stoppable_call.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/dbus/bus_connection.h"

namespace {

struct PendingCall {
  bool done = false;
  BusMessageHandle reply;
  std::string error;
};

int OnReply(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* pending = static_cast<PendingCall*>(userdata);
  pending->done = true;
  if (const sd_bus_error* error = sd_bus_message_get_error(message)) {
    pending->error = std::string(error->name ? error->name : "error") + ": " +
                     (error->message ? error->message : "");
  } else {
    pending->reply.reset(sd_bus_message_ref(message));
  }
  return 0;
}

std::uint64_t MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000U +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000U;
}

// The poll timeout up to a deadline on CLOCK_MONOTONIC (sd-bus's clock), rounded up so that
// the deadline has passed on waking.
int MillisecondsUntil(std::uint64_t deadlineUs) {
  const std::uint64_t nowUs = MonotonicMicroseconds();
  if (deadlineUs <= nowUs) return 0;
  return static_cast<int>((deadlineUs - nowUs + 999U) / 1000U);
}

}  // namespace

CallOutcome CallUntilStopped(sd_bus* bus, sd_bus_message* call, const Event& stop,
                             BusMessageHandle* reply, std::string* why) {
  PendingCall pending;
  sd_bus_slot* rawSlot = nullptr;
  const std::uint64_t boundUs = static_cast<std::uint64_t>(kBusCallTimeout.count()) * 1000U;
  // Our own deadline as well: on a connection still in its handshake (as every one is here,
  // fresh from OpenBus) sd-bus was seen to let a call's own timeout pass unnoticed.
  const std::uint64_t deadline = MonotonicMicroseconds() + boundUs;
  int result = sd_bus_call_async(bus, &rawSlot, call, OnReply, &pending, boundUs);
  if (result < 0) {
    *why = std::string("cannot send the call: ") + std::strerror(-result);
    return CallOutcome::Failed;
  }
  // Dropped before `pending` on every way out: a call stopped half way calls nothing later.
  BusSlotHandle slot(rawSlot);
  while (!pending.done) {
    result = sd_bus_process(bus, nullptr);
    if (result < 0) {
      *why = std::string("bus connection failed: ") + std::strerror(-result);
      return CallOutcome::Failed;
    }
    if (result > 0) continue;  // more may be queued; the reply may have come
    std::uint64_t busDeadline = UINT64_MAX;
    if (sd_bus_get_timeout(bus, &busDeadline) < 0) busDeadline = UINT64_MAX;
    const int timeout = MillisecondsUntil(std::min(deadline, busDeadline));
    if (timeout == 0 && MonotonicMicroseconds() >= deadline) {
      *why = "no answer within " + std::to_string(kBusCallTimeout.count()) + " ms";
      return CallOutcome::Failed;
    }
    const int events = sd_bus_get_events(bus);
    pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(events < 0 ? 0 : events), 0},
                     {stop.Descriptor(), POLLIN, 0}};
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) {
      *why = std::string("poll failed: ") + std::strerror(errno);
      return CallOutcome::Failed;
    }
    if ((fds[1].revents & POLLIN) != 0) return CallOutcome::Stopped;
  }
  if (!pending.reply) {
    *why = pending.error;
    return CallOutcome::Failed;
  }
  *reply = std::move(pending.reply);
  return CallOutcome::Replied;
}

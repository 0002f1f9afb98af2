#include "platform/dbus/sleep_inhibitor.h"

#include <fcntl.h>

#include <cstring>
#include <utility>

#include "platform/dbus/bus_connection.h"
#include "platform/dbus/stoppable_call.h"

namespace {

constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
// The portal's flag 4, suspend only: idle (8) would keep the session awake and so the screen
// lit, the largest drain of a phone, while a logger needs only the processor (1 logout and 2
// user switch are no business of ours).
constexpr unsigned kPortalSuspend = 4U;

std::string Failure(const char* what, int result) {
  return std::string(what) + ": " + std::strerror(-result);
}

// The reply to a method call built by `build`, or empty with the reason in `why`. `stopped`
// is set when the stop event cut it short.
template <typename Build>
BusMessageHandle Call(sd_bus* bus, const char* name, const char* path, const char* interface,
                      const char* member, const Build& build, const Event& stop, bool* stopped,
                      std::string* why) {
  sd_bus_message* raw = nullptr;
  int result = sd_bus_message_new_method_call(bus, &raw, name, path, interface, member);
  if (result < 0) {
    *why = Failure("cannot build the call", result);
    return nullptr;
  }
  BusMessageHandle call(raw);
  result = build(call.get());
  if (result < 0) {
    *why = Failure("cannot build the call", result);
    return nullptr;
  }
  BusMessageHandle reply;
  const CallOutcome outcome = CallUntilStopped(bus, call.get(), stop, &reply, why);
  *stopped = outcome == CallOutcome::Stopped;
  return reply;
}

bool TakeFromPortal(const char* reason, const Event& stop, BusHandle* bus, std::string* request,
                    bool* stopped, std::string* why) {
  BusHandle connection = OpenBus(BusKind::Session, why);
  if (!connection) return false;
  BusMessageHandle reply = Call(
      connection.get(), kPortalName, kPortalPath, "org.freedesktop.portal.Inhibit", "Inhibit",
      [reason](sd_bus_message* m) {
        // No window to name: the portal then asks no question of the user.
        return sd_bus_message_append(m, "sua{sv}", "", kPortalSuspend, 1, "reason", "s", reason);
      },
      stop, stopped, why);
  if (!reply) return false;
  const char* path = nullptr;
  const int result = sd_bus_message_read(reply.get(), "o", &path);
  if (result <= 0) {
    *why = Failure("unexpected reply", result < 0 ? result : -EBADMSG);
    return false;
  }
  *request = path;
  *bus = std::move(connection);
  return true;
}

UniqueFd TakeFromLogind(const char* reason, const Event& stop, bool* stopped, std::string* why) {
  BusHandle connection = OpenBus(BusKind::System, why);
  if (!connection) return {};
  BusMessageHandle reply = Call(
      connection.get(), "org.freedesktop.login1", "/org/freedesktop/login1",
      "org.freedesktop.login1.Manager", "Inhibit",
      [reason](sd_bus_message* m) {
        return sd_bus_message_append(m, "ssss", "sleep", "Lodrin", reason, "block");
      },
      stop, stopped, why);
  if (!reply) return {};
  int fd = -1;
  const int result = sd_bus_message_read(reply.get(), "h", &fd);
  if (result <= 0) {
    *why = Failure("unexpected reply", result < 0 ? result : -EBADMSG);
    return {};
  }
  // The reply owns its descriptor and closes it with the reply: a copy of our own is kept.
  UniqueFd held(fcntl(fd, F_DUPFD_CLOEXEC, 3));
  if (!held) *why = Failure("cannot keep the descriptor", -errno);
  return held;
}

}  // namespace

SleepInhibitor SleepInhibitor::Take(const char* reason, const Event& stop, std::string* why) {
  SleepInhibitor inhibitor;
  bool stopped = false;
  std::string portalWhy;
  if (TakeFromPortal(reason, stop, &inhibitor.portalBus_, &inhibitor.portalRequest_, &stopped,
                     &portalWhy)) {
    return inhibitor;
  }
  if (stopped) {
    *why = "stopped";
    return inhibitor;
  }
  std::string logindWhy;
  inhibitor.logindFd_ = TakeFromLogind(reason, stop, &stopped, &logindWhy);
  if (!inhibitor.logindFd_) {
    *why = stopped ? std::string("stopped")
                   : "the desktop portal: " + portalWhy + "; logind: " + logindWhy;
  }
  return inhibitor;
}

SleepInhibitor::SleepInhibitor(SleepInhibitor&& other) noexcept
    : portalBus_(std::move(other.portalBus_)),
      portalRequest_(std::exchange(other.portalRequest_, {})),
      logindFd_(std::move(other.logindFd_)) {}

SleepInhibitor& SleepInhibitor::operator=(SleepInhibitor&& other) noexcept {
  if (this != &other) {
    Release();
    portalBus_ = std::move(other.portalBus_);
    portalRequest_ = std::exchange(other.portalRequest_, {});
    logindFd_ = std::move(other.logindFd_);
  }
  return *this;
}

void SleepInhibitor::Release() {
  if (portalBus_) {
    // Sent without waiting for an answer; closing the connection after it ends the
    // inhibition as well, should the portal not take the request.
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(portalBus_.get(), &raw, kPortalName, portalRequest_.c_str(),
                                       "org.freedesktop.portal.Request", "Close") >= 0) {
      BusMessageHandle close(raw);
      sd_bus_message_set_expect_reply(close.get(), 0);
      sd_bus_send(portalBus_.get(), close.get(), nullptr);
    }
    portalBus_.reset();  // flushes the Close out before it closes
    portalRequest_.clear();
  }
  logindFd_.Reset();
}

SleepInhibitor::Source SleepInhibitor::source() const {
  if (portalBus_) return Source::Portal;
  if (logindFd_) return Source::Logind;
  return Source::None;
}

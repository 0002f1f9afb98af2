#include "platform/dbus/file_hand_over.h"

#include <fcntl.h>

#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "platform/dbus/bus_connection.h"
#include "platform/dbus/bus_handles.h"
#include "platform/opener_process.h"
#include "platform/unique_fd.h"

namespace {

constexpr char kPortalName[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";

std::string Failure(const char* what, int result) {
  return std::string(what) + ": " + std::strerror(-result);
}

// What the connection waits for after the call: the Response to its request.
struct PendingResponse {
  std::string request;
  bool answered = false;
};

int OnResponse(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* pending = static_cast<PendingResponse*>(userdata);
  const char* path = sd_bus_message_get_path(message);
  if (path != nullptr && pending->request == path) pending->answered = true;
  return 0;
}

// The portal closes a request, and with it the app chooser, when the connection that made it
// goes: the connection stays, on a thread of its own, until the portal's Response to the
// request comes or the bus goes.
void KeepUntilResponse(BusHandle bus, BusSlotHandle match,
                       std::unique_ptr<PendingResponse> pending) {
  std::thread([bus = std::move(bus), match = std::move(match),
               pending = std::move(pending)]() mutable {
    while (!pending->answered) {
      const int got = sd_bus_process(bus.get(), nullptr);
      if (got < 0 || (got == 0 && sd_bus_wait(bus.get(), UINT64_MAX) < 0)) break;
    }
    match.reset();  // before the connection it belongs to, and the record it writes
  }).detach();
}

bool OpenThroughPortal(const char* path, std::string* why) {
  // O_PATH: the descriptor only names the file; the portal opens it for the app chosen.
  const UniqueFd file(open(path, O_PATH | O_CLOEXEC));
  if (!file) {
    *why = Failure("cannot open the file", -errno);
    return false;
  }
  BusHandle bus = OpenBus(BusKind::Session, why);
  if (!bus) return false;
  auto pending = std::make_unique<PendingResponse>();
  sd_bus_slot* slot = nullptr;
  // Matched before the call, so that a Response that comes at once is not missed.
  int result =
      sd_bus_match_signal(bus.get(), &slot, nullptr, nullptr, "org.freedesktop.portal.Request",
                          "Response", OnResponse, pending.get());
  if (result < 0) {
    *why = Failure("cannot watch the portal's answer", result);
    return false;
  }
  BusSlotHandle match(slot);
  sd_bus_message* raw = nullptr;
  result = sd_bus_message_new_method_call(bus.get(), &raw, kPortalName, kPortalPath,
                                          "org.freedesktop.portal.OpenURI", "OpenFile");
  BusMessageHandle call(raw);
  // No window to name; "ask" has the portal offer its app chooser.
  if (result >= 0)
    result = sd_bus_message_append(call.get(), "sha{sv}", "", file.get(), 1, "ask", "b", 1);
  if (result < 0) {
    *why = Failure("cannot build the call", result);
    return false;
  }
  BusError error;
  raw = nullptr;
  result = sd_bus_call(bus.get(), call.get(), 0, error.get(), &raw);
  BusMessageHandle reply(raw);
  if (result < 0) {
    *why = error.IsSet() ? std::string(error.message()) : Failure("no answer", result);
    return false;
  }
  const char* request = nullptr;
  result = sd_bus_message_read(reply.get(), "o", &request);
  if (result <= 0) {
    *why = Failure("unexpected reply", result < 0 ? result : -EBADMSG);
    return false;
  }
  pending->request = request;
  KeepUntilResponse(std::move(bus), std::move(match), std::move(pending));
  return true;
}

}  // namespace

HandOver HandOverFile(const char* path, std::string* why) {
  std::string portalWhy;
  if (OpenThroughPortal(path, &portalWhy)) return HandOver::Portal;
  std::string openerWhy;
  if (RunOpener("xdg-open", path, kOpenerPatience, &openerWhy)) return HandOver::Opener;
  *why = "the desktop portal: " + portalWhy + "; xdg-open: " + openerWhy;
  return HandOver::Failed;
}

#include "platform/dbus/run_notification.h"

#include <poll.h>

#include <cstring>

#include "platform/dbus/bus_connection.h"
#include "platform/dbus/bus_handles.h"
#include "platform/desktop_id.h"
#include "platform/diagnostics.h"

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kStopAction[] = "stop";

}  // namespace

// What the thread keeps while it talks to the service.
struct RunNotification::Talk {
  RunNotification* owner = nullptr;
  BusHandle bus;
  BusSlotHandle actionMatch;
  BusSlotHandle callSlot;  // the Notify waiting for its reply
  std::uint32_t id = 0;    // the notification's, once the service has named it
  bool failed = false;     // no service: told once, then nothing more is tried

  static int Replied(sd_bus_message* reply, void* userdata, sd_bus_error*) {
    auto* talk = static_cast<Talk*>(userdata);
    talk->callSlot.reset();
    if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
      ReportDiagnostic((std::string("no notification shows the run (") +
                        (error->message ? error->message : error->name) + "); it goes on")
                           .c_str());
      talk->failed = true;
      return 0;
    }
    std::uint32_t id = 0;
    if (sd_bus_message_read(reply, "u", &id) > 0) talk->id = id;
    return 0;
  }

  static int ActionInvoked(sd_bus_message* signal, void* userdata, sd_bus_error*) {
    auto* talk = static_cast<Talk*>(userdata);
    std::uint32_t id = 0;
    const char* action = nullptr;
    if (sd_bus_message_read(signal, "us", &id, &action) > 0 && talk->id != 0 && id == talk->id &&
        std::strcmp(action, kStopAction) == 0 && talk->owner->onStop_) {
      talk->owner->onStop_();
    }
    return 0;
  }

  // Sends Notify, replacing the notification shown; the reply comes to Replied.
  void Notify(const std::string& body) {
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &raw, kService, kPath, kService, "Notify") < 0) {
      return;
    }
    BusMessageHandle call(raw);
    // Never expiring (0): it shows the run for as long as the run lasts.
    const bool built =
        sd_bus_message_append(call.get(), "susss", "Lodrin", id, kDesktopId, "Logging a track",
                              body.c_str()) >= 0 &&
        sd_bus_message_append(call.get(), "as", 2, kStopAction, "Stop logging") >= 0 &&
        sd_bus_message_append(call.get(), "a{sv}", 2, "desktop-entry", "s", kDesktopId, "resident",
                              "b", 1) >= 0 &&
        sd_bus_message_append(call.get(), "i", 0) >= 0;
    sd_bus_slot* slot = nullptr;
    if (built && sd_bus_call_async(bus.get(), &slot, call.get(), &Talk::Replied, this,
                                   std::chrono::microseconds(kBusCallTimeout).count()) >= 0) {
      callSlot.reset(slot);
    }
  }

  // The notification goes with the run. A Notify still unanswered is waited for (bounded),
  // so that the id to close is known.
  void Close() {
    while (callSlot && !failed) {
      if (sd_bus_process(bus.get(), nullptr) > 0) continue;
      if (sd_bus_wait(bus.get(), std::chrono::microseconds(kBusCallTimeout).count()) <= 0) break;
    }
    if (id == 0) return;
    sd_bus_message* raw = nullptr;
    if (sd_bus_message_new_method_call(bus.get(), &raw, kService, kPath, kService,
                                       "CloseNotification") < 0) {
      return;
    }
    BusMessageHandle call(raw);
    if (sd_bus_message_append(call.get(), "u", id) < 0) return;
    sd_bus_message_set_expect_reply(call.get(), 0);
    sd_bus_send(bus.get(), call.get(), nullptr);
    sd_bus_flush(bus.get());
  }
};

RunNotification::RunNotification(std::function<void()> onStop)
    : onStop_(std::move(onStop)), thread_([this] { Serve(); }) {}

RunNotification::~RunNotification() {
  stop_.Set();
  thread_.join();
}

void RunNotification::Show(const std::string& body) {
  {
    std::lock_guard lock(lock_);
    pending_ = body;
    hasPending_ = true;
  }
  wake_.Set();
}

bool RunNotification::TakePending(std::string* body) {
  std::lock_guard lock(lock_);
  wake_.Reset();
  if (!hasPending_) return false;
  *body = std::move(pending_);
  hasPending_ = false;
  return true;
}

void RunNotification::Serve() {
  Talk talk;
  talk.owner = this;
  std::string why;
  talk.bus = OpenBus(BusKind::Session, &why);
  if (!talk.bus) {
    ReportDiagnostic(("no notification shows the run (" + why + "); it goes on").c_str());
    return;
  }
  sd_bus_slot* slot = nullptr;
  if (sd_bus_match_signal_async(talk.bus.get(), &slot, nullptr, kPath, kService, "ActionInvoked",
                                &Talk::ActionInvoked, nullptr, &talk) >= 0) {
    talk.actionMatch.reset(slot);
  }
  while (!stop_.IsSet() && !talk.failed) {
    // One Notify at a time: a replacement needs the id the last one got.
    std::string body;
    if (!talk.callSlot && TakePending(&body)) talk.Notify(body);
    if (sd_bus_process(talk.bus.get(), nullptr) > 0) continue;
    const int events = sd_bus_get_events(talk.bus.get());
    std::uint64_t until = UINT64_MAX;
    sd_bus_get_timeout(talk.bus.get(), &until);  // a pending call's own deadline, if any
    pollfd fds[3] = {{sd_bus_get_fd(talk.bus.get()), static_cast<short>(events), 0},
                     {stop_.Descriptor(), POLLIN, 0},
                     {wake_.Descriptor(), POLLIN, 0}};
    int timeout = -1;
    if (until != UINT64_MAX) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      const std::uint64_t nowUs = static_cast<std::uint64_t>(now.tv_sec) * 1000000U +
                                  static_cast<std::uint64_t>(now.tv_nsec) / 1000U;
      timeout = until <= nowUs ? 0 : static_cast<int>((until - nowUs + 999) / 1000);
    }
    // While a Notify is unanswered, a new body waits; the bus's answer wakes the loop.
    poll(fds, talk.callSlot ? 2 : 3, timeout);
  }
  talk.Close();
}

// A stand-in org.freedesktop.Notifications on a private session bus, served by a thread of its
// own: it records each Notify and CloseNotification, and can answer a Notify with the user's
// tap on one of its actions (ActionInvoked), as a shell sends it.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/inhibit_stand_ins.h"

// The bus thread runs the handlers, which append to the vectors through Change(), while a test's
// thread reads copies under the same mutex or waits for a count to be reached. A Notify is parsed,
// given an id and recorded, then answered, and only then may the armed action be signalled.
// InvokeAfterNotify() has to come before the Notify it names, since the number is compared just
// once, as that call is recorded.
class NotificationStandIn : public StandInService {
 public:
  struct Notified {
    std::string app;
    std::uint32_t replaces = 0;
    std::string summary, body;
    std::vector<std::string> actions;  // key, label, key, label...
    std::int32_t expires = 0;
    std::uint32_t id = 0;  // the id the stand-in answered
  };

  explicit NotificationStandIn(const std::string& address)
      : StandInService(address, "org.freedesktop.Notifications") {
    sd_bus_slot* slot = nullptr;
    if (sd_bus_add_object_vtable(bus(), &slot, "/org/freedesktop/Notifications",
                                 "org.freedesktop.Notifications", kTable, this) < 0) {
      throw std::runtime_error("cannot serve the notifications");
    }
    slot_.reset(slot);
    // Last, so that the thread starts only when the object is registered and its slot stored.
    Serve();
  }
  // Joins the thread here, because the base destructor runs after the vectors and the key that the
  // handlers use are gone.
  ~NotificationStandIn() override { StopServing(); }

  // The Notify with this number (from 1) is answered, then its action `key` is invoked.
  void InvokeAfterNotify(int number, const std::string& key) {
    // The count runs from construction and includes replacements: 2 arms the second Notify of any
    // kind. A later call overwrites an earlier one.
    Change([&] {
      invokeAfter_ = number;
      invokeKey_ = key;
    });
  }

  std::vector<Notified> Notifies() {
    std::lock_guard lock(mutex_);
    return notifies_;
  }
  std::vector<std::uint32_t> Closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  bool WaitForNotifies(std::size_t count) {
    return WaitFor([&] { return notifies_.size() >= count; });
  }
  bool WaitForClosed(std::size_t count) {
    return WaitFor([&] { return closed_.size() >= count; });
  }

 private:
  static int OnNotify(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<NotificationStandIn*>(userdata);
    Notified n;
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    int r = sd_bus_message_read(m, "susss", &app, &n.replaces, &icon, &summary, &body);
    if (r < 0) return r;
    // The strings read belong to the message, so the record takes copies.
    n.app = app;
    n.summary = summary;
    n.body = body;
    if ((r = sd_bus_message_enter_container(m, 'a', "s")) < 0) return r;
    const char* action = nullptr;
    while (sd_bus_message_read(m, "s", &action) > 0) n.actions.emplace_back(action);
    if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    // The hints are not recorded, but must be stepped over to reach the timeout behind them.
    if ((r = sd_bus_message_skip(m, "a{sv}")) < 0) return r;
    if ((r = sd_bus_message_read(m, "i", &n.expires)) < 0) return r;
    std::optional<std::string> invoke;
    self->Change([&] {
      // A replacement keeps its id and leaves the counter alone: new, replacing 1, new gives 1, 1,
      // 2.
      n.id = n.replaces != 0 ? n.replaces : ++self->lastId_;
      self->notifies_.push_back(n);
      if (static_cast<int>(self->notifies_.size()) == self->invokeAfter_) invoke = self->invokeKey_;
    });
    // The reply goes first, so that the caller can know the id when ActionInvoked names it.
    if ((r = sd_bus_reply_method_return(m, "u", n.id)) < 0) return r;
    if (invoke) {
      sd_bus_emit_signal(sd_bus_message_get_bus(m), "/org/freedesktop/Notifications",
                         "org.freedesktop.Notifications", "ActionInvoked", "us", n.id,
                         invoke->c_str());
    }
    return 1;
  }

  static int OnClose(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<NotificationStandIn*>(userdata);
    std::uint32_t id = 0;
    const int r = sd_bus_message_read(m, "u", &id);
    if (r < 0) return r;
    self->Change([&] { self->closed_.push_back(id); });
    if (sd_bus_message_get_expect_reply(m) > 0) return sd_bus_reply_method_return(m, "");
    return 1;
  }

  static int OnCapabilities(sd_bus_message* m, void*, sd_bus_error*) {
    // The 2 is the array's length, which sd-bus expects ahead of the elements.
    return sd_bus_reply_method_return(m, "as", 2, "actions", "body");
  }

  // Static, as sd-bus keeps a pointer to the table instead of copying it.
  static constexpr sd_bus_vtable kTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", OnNotify, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("CloseNotification", "u", "", OnClose, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("GetCapabilities", "", "as", OnCapabilities, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END,
  };

  BusSlotHandle slot_;
  std::vector<Notified> notifies_;
  std::vector<std::uint32_t> closed_;
  std::uint32_t lastId_ = 0;
  // 0 arms nothing, as the count is at least 1 when compared.
  int invokeAfter_ = 0;
  std::string invokeKey_;
};

// A stand-in for the desktop portal's OpenURI on a private bus, served by a thread of its own:
// it records each OpenFile call with a descriptor of its own of the file it was handed, and
// answers with a request handle (or an error reply). The portal's Response to that request is
// sent by the test, from a connection of its own, when the case wants it.
#pragma once

#include <fcntl.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dbus/bus_handles.h"
#include "platform/unique_fd.h"
#include "support/inhibit_stand_ins.h"

class OpenUriStandIn : public StandInService {
 public:
  struct Call {
    std::string window;
    UniqueFd file;  // a copy of the descriptor handed over
    int ask = -1;   // the "ask" option: -1 absent, 0 false, 1 true
    std::string request;
    std::string caller;
  };

  explicit OpenUriStandIn(const std::string& address, StandInAnswer answer = StandInAnswer::Grant)
      : StandInService(address, "org.freedesktop.portal.Desktop"), answer_(answer) {
    sd_bus_slot* slot = nullptr;
    if (sd_bus_add_object_vtable(bus(), &slot, "/org/freedesktop/portal/desktop",
                                 "org.freedesktop.portal.OpenURI", kTable, this) < 0) {
      throw std::runtime_error("cannot serve the portal's OpenURI");
    }
    tableSlot_.reset(slot);
    WatchCallers();
    Serve();
  }
  ~OpenUriStandIn() override { StopServing(); }

  bool WaitForCalls(std::size_t count) {
    return WaitFor([&] { return calls_.size() >= count; });
  }
  template <typename Read>
  auto Locked(const Read& read) -> decltype(read()) {
    std::lock_guard lock(mutex_);
    return read();
  }
  // What call `index` (from 0) brought; the descriptor is the stand-in's, valid while it lives.
  std::string Window(std::size_t index) {
    return Locked([&] { return calls_[index].window; });
  }
  int File(std::size_t index) {
    return Locked([&] { return calls_[index].file.get(); });
  }
  int Ask(std::size_t index) {
    return Locked([&] { return calls_[index].ask; });
  }
  std::string Request(std::size_t index) {
    return Locked([&] { return calls_[index].request; });
  }
  bool CallerGone(std::size_t index) {
    return Locked([&] { return GoneLocked(calls_[index].caller); });
  }
  bool WaitForCallerGone(std::size_t index) {
    return WaitFor([&] { return index < calls_.size() && GoneLocked(calls_[index].caller); });
  }

 private:
  static int ReadOptions(sd_bus_message* m, Call& call) {
    int r = sd_bus_message_enter_container(m, 'a', "{sv}");
    if (r < 0) return r;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
      int value = 0;
      if (std::string(key) == "ask" && sd_bus_message_read(m, "v", "b", &value) > 0) {
        call.ask = value ? 1 : 0;
      } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
        return r;
      }
      if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    return sd_bus_message_exit_container(m);
  }

  static int OnOpenFile(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<OpenUriStandIn*>(userdata);
    const char* window = nullptr;
    int fd = -1;
    int r = sd_bus_message_read(m, "sh", &window, &fd);
    if (r < 0) return r;
    const char* sender = sd_bus_message_get_sender(m);
    Call call{window, UniqueFd(fcntl(fd, F_DUPFD_CLOEXEC, 3)), -1, "", sender ? sender : ""};
    if ((r = ReadOptions(m, call)) < 0) return r;
    std::string request;
    self->Change([&] {
      call.request =
          "/org/freedesktop/portal/desktop/request/open" + std::to_string(self->calls_.size() + 1);
      request = call.request;
      self->calls_.push_back(std::move(call));
    });
    if (self->answer_ == StandInAnswer::Refuse) {
      return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.NotSupported",
                                        "no app chooser");
    }
    return sd_bus_reply_method_return(m, "o", request.c_str());
  }

  static constexpr sd_bus_vtable kTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("OpenFile", "sha{sv}", "o", OnOpenFile, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END,
  };

  StandInAnswer answer_;
  BusSlotHandle tableSlot_;
  std::vector<Call> calls_;
};

// The portal's Response to a request (0: the app was chosen), sent from a connection of the
// test's own to the bus at address.
inline void SendPortalResponse(const std::string& address, const std::string& request) {
  sd_bus* raw = nullptr;
  if (sd_bus_new(&raw) < 0) throw std::runtime_error("sd_bus_new failed");
  BusHandle bus(raw);
  if (sd_bus_set_address(bus.get(), address.c_str()) < 0 ||
      sd_bus_set_bus_client(bus.get(), 1) < 0 || sd_bus_start(bus.get()) < 0 ||
      sd_bus_emit_signal(bus.get(), request.c_str(), "org.freedesktop.portal.Request", "Response",
                         "ua{sv}", 0U, 0) < 0) {
    throw std::runtime_error("cannot send the Response");
  }
  sd_bus_flush(bus.get());
}

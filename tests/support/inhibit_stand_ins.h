// Stand-ins for the two services that hold off sleep, each on a private bus and served by a
// thread of its own: the desktop portal's Inhibit and logind's Manager.Inhibit. They record
// what they were asked; logind's hands out the write end of a pipe and keeps the read end, so
// that a test sees the inhibition end when read() there meets the end of the file. Tests wait
// on their conditions, never for a time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/dbus/bus_handles.h"
#include "platform/event.h"
#include "platform/unique_fd.h"

// How a stand-in answers an Inhibit call.
enum class StandInAnswer {
  Grant,
  Refuse,  // an error reply, as from a portal without an inhibit backend
  Never,   // no reply at all, as from a service that hangs
};

// A bus connection that owns `name` on the bus at `address`, served by its own thread from
// Serve() until the object goes.
class StandInService {
 public:
  // Generous, and only a bound for a test that fails: passing tests never wait it out.
  static constexpr std::chrono::seconds kPatience{20};

  StandInService(const std::string& address, const char* name) {
    sd_bus* raw = nullptr;
    if (sd_bus_new(&raw) < 0) throw std::runtime_error("sd_bus_new failed");
    bus_.reset(raw);
    if (sd_bus_set_address(bus_.get(), address.c_str()) < 0 ||
        sd_bus_set_bus_client(bus_.get(), 1) < 0 || sd_bus_start(bus_.get()) < 0 ||
        sd_bus_request_name(bus_.get(), name, 0) < 0) {
      throw std::runtime_error(std::string("cannot own ") + name);
    }
  }
  virtual ~StandInService() { StopServing(); }
  StandInService(const StandInService&) = delete;
  StandInService& operator=(const StandInService&) = delete;

  // Until the condition holds (true) or the patience runs out (false).
  bool WaitFor(const std::function<bool()>& condition) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, condition);
  }

 protected:
  // Called by the derived stand-in once its objects are on the bus.
  void Serve() {
    thread_ = std::thread([this] {
      while (!stop_.IsSet()) {
        if (sd_bus_process(bus_.get(), nullptr) > 0) continue;
        pollfd fds[2] = {
            {sd_bus_get_fd(bus_.get()), static_cast<short>(sd_bus_get_events(bus_.get())), 0},
            {stop_.Descriptor(), POLLIN, 0}};
        poll(fds, 2, -1);
      }
    });
  }
  // Called first by the derived stand-in's destructor: its handlers run on the thread.
  void StopServing() {
    stop_.Set();
    if (thread_.joinable()) thread_.join();
  }
  // Changes what the tests wait on, under the lock, and wakes them.
  void Change(const std::function<void()>& change) {
    {
      std::lock_guard lock(mutex_);
      change();
    }
    changed_.notify_all();
  }

  sd_bus* bus() { return bus_.get(); }
  std::mutex mutex_;

  // Records the callers that leave the bus (a portal closes their requests then).
  void WatchCallers() {
    sd_bus_slot* slot = nullptr;
    if (sd_bus_match_signal(bus(), &slot, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "NameOwnerChanged", OnOwnerChanged, this) < 0) {
      throw std::runtime_error("cannot watch the callers");
    }
    ownerSlot_.reset(slot);
  }
  // Whether the caller has left the bus; mutex_ is held.
  bool GoneLocked(const std::string& caller) const {
    return std::find(gone_.begin(), gone_.end(), caller) != gone_.end();
  }

 private:
  static int OnOwnerChanged(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<StandInService*>(userdata);
    const char *name = nullptr, *before = nullptr, *after = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &before, &after) < 0) return 0;
    if (name[0] == ':' && after[0] == '\0') self->Change([&] { self->gone_.emplace_back(name); });
    return 0;
  }

  BusHandle bus_;
  BusSlotHandle ownerSlot_;
  std::vector<std::string> gone_;  // callers that left the bus
  Event stop_;
  std::condition_variable changed_;
  std::thread thread_;
};

// org.freedesktop.portal.Desktop: Inhibit, and Close on each request it handed out.
class PortalStandIn : public StandInService {
 public:
  struct Call {
    std::string window;
    unsigned flags = 0;
    std::string reason;
    std::string request;  // the handle handed out
    std::string caller;   // the caller's unique name on the bus
  };

  explicit PortalStandIn(const std::string& address, StandInAnswer answer = StandInAnswer::Grant)
      : StandInService(address, "org.freedesktop.portal.Desktop"), answer_(answer) {
    sd_bus_slot* slot = nullptr;
    if (sd_bus_add_object_vtable(bus(), &slot, "/org/freedesktop/portal/desktop",
                                 "org.freedesktop.portal.Inhibit", kInhibitTable, this) < 0) {
      throw std::runtime_error("cannot serve the portal's Inhibit");
    }
    inhibitSlot_.reset(slot);
    if (sd_bus_add_fallback(bus(), &slot, "/org/freedesktop/portal/desktop/request", OnRequest,
                            this) < 0) {
      throw std::runtime_error("cannot serve the portal's requests");
    }
    requestSlot_.reset(slot);
    WatchCallers();
    Serve();
  }
  ~PortalStandIn() override { StopServing(); }

  std::vector<Call> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<std::string> Closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  bool WaitForCalls(std::size_t count) {
    return WaitFor([&] { return calls_.size() >= count; });
  }
  bool WaitForClosed(std::size_t count) {
    return WaitFor([&] { return closed_.size() >= count; });
  }
  // Until the inhibition of call `index` (from 0) has ended as the portal ends it: its request
  // closed, or its caller gone from the bus (the portal then closes the caller's requests).
  bool WaitForEnded(std::size_t index) {
    return WaitFor([&] {
      if (index >= calls_.size()) return false;
      const Call& call = calls_[index];
      return std::find(closed_.begin(), closed_.end(), call.request) != closed_.end() ||
             GoneLocked(call.caller);
    });
  }

 private:
  static int OnInhibit(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<PortalStandIn*>(userdata);
    const char* window = nullptr;
    unsigned flags = 0;
    int r = sd_bus_message_read(m, "su", &window, &flags);
    if (r < 0) return r;
    const char* sender = sd_bus_message_get_sender(m);
    Call call{window, flags, "", "", sender != nullptr ? sender : ""};
    if ((r = sd_bus_message_enter_container(m, 'a', "{sv}")) < 0) return r;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
      const char* text = nullptr;
      if (std::string(key) == "reason" && sd_bus_message_read(m, "v", "s", &text) > 0) {
        call.reason = text;
      } else if ((r = sd_bus_message_skip(m, "v")) < 0) {
        return r;
      }
      if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    self->Change([&] {
      call.request =
          "/org/freedesktop/portal/desktop/request/t" + std::to_string(self->calls_.size() + 1);
      self->calls_.push_back(call);
    });
    switch (self->answer_) {
      case StandInAnswer::Grant:
        return sd_bus_reply_method_return(m, "o", call.request.c_str());
      case StandInAnswer::Refuse:
        return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.NotSupported",
                                          "no inhibit backend");
      case StandInAnswer::Never:
        return 1;
    }
    return 1;
  }

  static int OnRequest(sd_bus_message* m, void* userdata, sd_bus_error*) {
    if (!sd_bus_message_is_method_call(m, "org.freedesktop.portal.Request", "Close")) return 0;
    auto* self = static_cast<PortalStandIn*>(userdata);
    const std::string path = sd_bus_message_get_path(m);
    self->Change([&] { self->closed_.push_back(path); });
    if (sd_bus_message_get_expect_reply(m) > 0) return sd_bus_reply_method_return(m, "");
    return 1;
  }

  static constexpr sd_bus_vtable kInhibitTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Inhibit", "sua{sv}", "o", OnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END,
  };

  StandInAnswer answer_;
  BusSlotHandle inhibitSlot_;
  BusSlotHandle requestSlot_;
  std::vector<Call> calls_;
  std::vector<std::string> closed_;
};

// org.freedesktop.login1: Manager.Inhibit, whose descriptor is the write end of a pipe.
class LogindStandIn : public StandInService {
 public:
  struct Call {
    std::string what, who, why, mode;
  };

  explicit LogindStandIn(const std::string& address, StandInAnswer answer = StandInAnswer::Grant)
      : StandInService(address, "org.freedesktop.login1"), answer_(answer) {
    sd_bus_slot* slot = nullptr;
    if (sd_bus_add_object_vtable(bus(), &slot, "/org/freedesktop/login1",
                                 "org.freedesktop.login1.Manager", kManagerTable, this) < 0) {
      throw std::runtime_error("cannot serve logind's Manager");
    }
    managerSlot_.reset(slot);
    Serve();
  }
  ~LogindStandIn() override { StopServing(); }

  std::vector<Call> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  bool WaitForCalls(std::size_t count) {
    return WaitFor([&] { return calls_.size() >= count; });
  }
  // Whether the inhibition handed out by call `index` (from 0) still holds: some copy of its
  // descriptor is open.
  bool Held(std::size_t index) { return !Ended(index, 0); }
  // Until every copy of that descriptor is closed (true), within the patience.
  bool WaitForRelease(std::size_t index) {
    return Ended(index, static_cast<int>(std::chrono::milliseconds(kPatience).count()));
  }

 private:
  bool Ended(std::size_t index, int timeoutMs) {
    int fd = -1;
    {
      std::lock_guard lock(mutex_);
      if (index >= readEnds_.size()) return false;
      fd = readEnds_[index].get();
    }
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return false;
    char byte = 0;
    return read(fd, &byte, 1) == 0;
  }

  static int OnInhibit(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<LogindStandIn*>(userdata);
    const char *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
    const int r = sd_bus_message_read(m, "ssss", &what, &who, &why, &mode);
    if (r < 0) return r;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -errno;
    UniqueFd readEnd(ends[0]);
    const UniqueFd writeEnd(ends[1]);  // the reply takes a copy of its own
    self->Change([&] {
      self->calls_.push_back({what, who, why, mode});
      self->readEnds_.push_back(std::move(readEnd));
    });
    switch (self->answer_) {
      case StandInAnswer::Grant:
        return sd_bus_reply_method_return(m, "h", writeEnd.get());
      case StandInAnswer::Refuse:
        return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.AccessDenied",
                                          "not allowed");
      case StandInAnswer::Never:
        return 1;
    }
    return 1;
  }

  static constexpr sd_bus_vtable kManagerTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Inhibit", "ssss", "h", OnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END,
  };

  StandInAnswer answer_;
  BusSlotHandle managerSlot_;
  std::vector<Call> calls_;
  std::vector<UniqueFd> readEnds_;
};

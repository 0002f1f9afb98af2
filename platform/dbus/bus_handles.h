// Owning handles for sd-bus objects: each one drops its reference when it goes.
#pragma once

#include <systemd/sd-bus.h>

#include <memory>

// Flushes before it closes, so that a message sent without waiting for a reply, as in
// SleepInhibitor::Release, still goes out.
struct BusUnref {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct BusMessageUnref {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
// Dropping the slot of an asynchronous call cancels it: its callback no longer runs, which
// CallUntilStopped needs for its local PendingCall.
struct BusSlotUnref {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};

using BusHandle = std::unique_ptr<sd_bus, BusUnref>;
using BusMessageHandle = std::unique_ptr<sd_bus_message, BusMessageUnref>;
using BusSlotHandle = std::unique_ptr<sd_bus_slot, BusSlotUnref>;

// An sd_bus_error that frees itself.
class BusError {
 public:
  BusError() = default;
  ~BusError() { sd_bus_error_free(&error_); }
  // A copy would free the same strings a second time.
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;

  sd_bus_error* get() { return &error_; }
  bool IsSet() const { return sd_bus_error_is_set(&error_) != 0; }
  // Null while no error is set, hence the empty string; the text lasts no longer than this object.
  const char* name() const { return error_.name ? error_.name : ""; }
  const char* message() const { return error_.message ? error_.message : ""; }

 private:
  sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

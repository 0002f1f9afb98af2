// A stand-in for GeoClue on a test's private bus: the manager hands out one client, which
// records what the program set on it, and sends the locations a test gives it as Location
// objects with LocationUpdated, as GeoClue does. Its own thread serves the bus, waiting on
// the bus's descriptor, a stop event and the test's new locations.
#pragma once

#include <poll.h>
#include <systemd/sd-bus.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/dbus/bus_handles.h"
#include "platform/event.h"
#include "platform/gps/geoclue_location.h"

class GeoclueStandIn {
 public:
  // How GeoClue answers: Refuse fails Start, as GeoClue does when the user or its
  // configuration says no; NoAgent never answers GetClient, as GeoClue does while no location
  // agent of the caller's user has registered; Ask never answers Start, as GeoClue while the
  // shell asks the user. A GeoClue that hangs: Unread signals each location but never answers
  // its GetAll; NoEnd never answers Stop nor DeleteClient.
  enum class Answer { Allow, Refuse, NoAgent, Ask, Unread, NoEnd };
  // What the program did to the client.
  struct Seen {
    std::string desktopId;
    unsigned accuracyLevel = 0, distanceThreshold = 99, timeThreshold = 99;
    int clients = 0, starts = 0, stops = 0, deletes = 0;
    bool active = false;
    std::size_t locationsSent = 0;  // LocationUpdated signals
    int reads = 0;                  // GetAll calls on Location objects
  };

  static constexpr char kClientPath[] = "/org/freedesktop/GeoClue2/Client/1";

  explicit GeoclueStandIn(const std::string& busAddress, Answer answer = Answer::Allow)
      : answer_(answer) {
    sd_bus* raw = nullptr;
    if (sd_bus_new(&raw) < 0) throw std::runtime_error("sd_bus_new failed");
    bus_.reset(raw);
    sd_bus_slot* slot = nullptr;
    // Trusted: sd-bus would otherwise ask the bus for each caller's credentials, and drop the
    // Stop and DeleteClient that a caller sends as it leaves (GeoClue judges by the sender).
    if (sd_bus_set_address(raw, busAddress.c_str()) < 0 || sd_bus_set_bus_client(raw, 1) < 0 ||
        sd_bus_set_trusted(raw, 1) < 0 || sd_bus_start(raw) < 0 ||
        sd_bus_add_object_vtable(raw, &slot, "/org/freedesktop/GeoClue2/Manager",
                                 "org.freedesktop.GeoClue2.Manager", kManagerTable, this) < 0) {
      throw std::runtime_error("the GeoClue stand-in cannot reach the bus");
    }
    managerSlot_.reset(slot);
    if (sd_bus_add_object_vtable(raw, &slot, kClientPath, "org.freedesktop.GeoClue2.Client",
                                 kClientTable, this) < 0 ||
        sd_bus_request_name(raw, "org.freedesktop.GeoClue2", 0) < 0) {
      throw std::runtime_error("the GeoClue stand-in cannot serve");
    }
    clientSlot_.reset(slot);
    if (sd_bus_add_filter(raw, &slot, &GeoclueStandIn::Filter, this) < 0) {
      throw std::runtime_error("the GeoClue stand-in cannot watch its calls");
    }
    filterSlot_.reset(slot);
    thread_ = std::thread([this] { Serve(); });
  }
  ~GeoclueStandIn() {
    stop_.Set();
    thread_.join();
  }
  GeoclueStandIn(const GeoclueStandIn&) = delete;
  GeoclueStandIn& operator=(const GeoclueStandIn&) = delete;

  // The current location from now on: sent at once to a started client, or at its Start.
  void Send(const GeoclueLocation& location) {
    {
      std::lock_guard lock(lock_);
      queued_.push_back(location);
    }
    // Set after the push: the other way round, the thread could reset the event, find the queue
    // empty and leave the location lying until the next Send.
    work_.Set();
  }

  // At the next read of a Location, before it is answered, these come as a burst, each
  // with its LocationUpdated: the reader finds them all queued when the read ends.
  void BurstAtNextRead(std::vector<GeoclueLocation> burst) {
    std::lock_guard lock(lock_);
    burst_ = std::move(burst);
  }

  Seen Current() const {
    std::lock_guard lock(lock_);
    return seen_;
  }
  bool WaitFor(const std::function<bool(const Seen&)>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    std::unique_lock lock(lock_);
    // The condition runs with lock_ held, so it must not call Send, Current or WaitFor, which
    // would lock it again. The result is false if the time runs out with the condition still
    // unmet.
    return changed_.wait_for(lock, timeout, [&] { return condition(seen_); });
  }

 private:
  // The service's thread: everything on the bus happens here.
  void Serve() {
    for (;;) {
      int processed = 0;
      // Drained until nothing is left, because messages that sd-bus has already read into its own
      // queue no longer make the descriptor readable, and the poll would sleep over them.
      while ((processed = sd_bus_process(bus_.get(), nullptr)) > 0) {
      }
      if (processed < 0) return;
      if (work_.IsSet()) {
        // Reset before the queue is emptied: a Send that comes in between sets the event again and
        // costs at most an idle round, whereas resetting afterwards could lose its wake-up.
        work_.Reset();
        std::unique_lock lock(lock_);
        while (!queued_.empty()) {
          // Moved to its final place before it is published, since the bus object points at this
          // element. A deque keeps the addresses of its elements when it grows at the end; a
          // vector would not.
          locations_.push_back(queued_.front());
          queued_.pop_front();
          AddLocation(lock);
        }
        // Back to sd_bus_process rather than into the poll, so that signals just queued can be
        // written out.
        continue;
      }
      pollfd fds[3] = {
          {stop_.Descriptor(), POLLIN, 0},
          {work_.Descriptor(), POLLIN, 0},
          {sd_bus_get_fd(bus_.get()), static_cast<short>(sd_bus_get_events(bus_.get())), 0}};
      // No time limit: a stop, a new location or the bus ends the wait. An interrupted poll just
      // goes round again.
      if (poll(fds, 3, -1) < 0 && errno != EINTR) return;
      if ((fds[0].revents & POLLIN) != 0) return;
    }
  }

  // Publishes the newest of locations_ as an object of its own, and tells a started client.
  void AddLocation(std::unique_lock<std::mutex>& lock) {
    // The new location is already counted, so the numbers start at 1.
    const std::string path = LocationPath(locations_.size());
    sd_bus_slot* slot = nullptr;
    sd_bus_add_object_vtable(bus_.get(), &slot, path.c_str(), "org.freedesktop.GeoClue2.Location",
                             kLocationTable, &locations_.back());
    // Slots of older locations are kept as well, so the program can still read an object after a
    // newer one has appeared.
    locationSlots_.emplace_back(slot);
    // Without a started client the location is only published; Start announces the newest one
    // later.
    if (seen_.active) Emit(lock);
  }

  // LocationUpdated for the newest location; lock_ is held.
  void Emit(std::unique_lock<std::mutex>&) {
    const std::string old = LocationPath(locations_.size() - 1);
    const std::string fresh = LocationPath(locations_.size());
    // The signal carries the old path and the new one. With one location they are "/" and ".../1";
    // with three, ".../2" and ".../3".
    sd_bus_emit_signal(bus_.get(), kClientPath, "org.freedesktop.GeoClue2.Client",
                       "LocationUpdated", "oo", locations_.size() > 1 ? old.c_str() : "/",
                       fresh.c_str());
    ++seen_.locationsSent;
    changed_.notify_all();
  }

  static constexpr char kLocationPrefix[] = "/org/freedesktop/GeoClue2/Location/";
  static std::string LocationPath(std::size_t n) { return kLocationPrefix + std::to_string(n); }

  static GeoclueStandIn& Self(void* self) { return *static_cast<GeoclueStandIn*>(self); }

  // Sees every call before it is served: counts the reads of Locations, sends a burst that
  // is due, and swallows a read that is never to be answered.
  static int Filter(sd_bus_message* call, void* self, sd_bus_error*) {
    const char* path = sd_bus_message_get_path(call);
    if (sd_bus_message_is_method_call(call, "org.freedesktop.DBus.Properties", "GetAll") <= 0 ||
        path == nullptr || std::string(path).rfind(kLocationPrefix, 0) != 0) {
      return 0;
    }
    GeoclueStandIn& s = Self(self);
    std::unique_lock lock(s.lock_);
    ++s.seen_.reads;
    std::vector<GeoclueLocation> burst = std::move(s.burst_);
    s.burst_.clear();
    for (const GeoclueLocation& location : burst) {
      s.locations_.push_back(location);
      s.AddLocation(lock);
    }
    s.changed_.notify_all();
    return s.answer_ == Answer::Unread ? 1 : 0;  // 1: no reply, and none comes
  }

  static int GetClient(sd_bus_message* call, void* self, sd_bus_error*) {
    {
      std::lock_guard lock(Self(self).lock_);
      ++Self(self).seen_.clients;
    }
    Self(self).changed_.notify_all();
    if (Self(self).answer_ == Answer::NoAgent) return 1;  // no reply, and none comes
    return sd_bus_reply_method_return(call, "o", kClientPath);
  }
  static int DeleteClient(sd_bus_message* call, void* self, sd_bus_error*) {
    {
      std::lock_guard lock(Self(self).lock_);
      ++Self(self).seen_.deletes;
      Self(self).seen_.active = false;
    }
    Self(self).changed_.notify_all();
    if (Self(self).answer_ == Answer::NoEnd) return 1;  // no reply, and none comes
    return sd_bus_reply_method_return(call, "");
  }
  static int Start(sd_bus_message* call, void* self, sd_bus_error* error) {
    GeoclueStandIn& s = Self(self);
    std::unique_lock lock(s.lock_);
    ++s.seen_.starts;
    s.changed_.notify_all();
    if (s.answer_ == Answer::Refuse) {
      return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED,
                              "'org.example.lodrin' disallowed, no agent for UID 1000");
    }
    if (s.answer_ == Answer::Ask) return 1;  // no reply, and none comes
    s.seen_.active = true;
    if (!s.locations_.empty()) s.Emit(lock);
    return sd_bus_reply_method_return(call, "");
  }
  static int Stop(sd_bus_message* call, void* self, sd_bus_error*) {
    {
      std::lock_guard lock(Self(self).lock_);
      ++Self(self).seen_.stops;
      Self(self).seen_.active = false;
    }
    Self(self).changed_.notify_all();
    if (Self(self).answer_ == Answer::NoEnd) return 1;  // no reply, and none comes
    return sd_bus_reply_method_return(call, "");
  }

  // Serves all the client's properties, told apart by name. The table routes five names here, so
  // what is left for the last line is TimeThreshold.
  static int GetProperty(sd_bus*, const char*, const char*, const char* name, sd_bus_message* reply,
                         void* self, sd_bus_error*) {
    std::lock_guard lock(Self(self).lock_);
    const Seen& seen = Self(self).seen_;
    const std::string property = name;
    if (property == "DesktopId") return sd_bus_message_append(reply, "s", seen.desktopId.c_str());
    if (property == "Active") return sd_bus_message_append(reply, "b", seen.active ? 1 : 0);
    if (property == "RequestedAccuracyLevel")
      return sd_bus_message_append(reply, "u", seen.accuracyLevel);
    if (property == "DistanceThreshold")
      return sd_bus_message_append(reply, "u", seen.distanceThreshold);
    return sd_bus_message_append(reply, "u", seen.timeThreshold);
  }
  static int SetProperty(sd_bus*, const char*, const char*, const char* name, sd_bus_message* value,
                         void* self, sd_bus_error*) {
    GeoclueStandIn& s = Self(self);
    const std::string property = name;
    int result = 0;
    std::unique_lock lock(s.lock_);
    if (property == "DesktopId") {
      const char* id = nullptr;
      result = sd_bus_message_read(value, "s", &id);
      // The text belongs to the message, so it is copied into the record while the message is
      // alive.
      if (result >= 0) s.seen_.desktopId = id;
    } else {
      unsigned number = 0;
      result = sd_bus_message_read(value, "u", &number);
      if (property == "RequestedAccuracyLevel") s.seen_.accuracyLevel = number;
      if (property == "DistanceThreshold") s.seen_.distanceThreshold = number;
      if (property == "TimeThreshold") s.seen_.timeThreshold = number;
    }
    // Lets WaitFor see settings as well as calls.
    s.changed_.notify_all();
    return result;
  }
  static int GetTimestamp(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                          void* location, sd_bus_error*) {
    const auto& l = *static_cast<const GeoclueLocation*>(location);
    return sd_bus_message_append(reply, "(tt)", l.seconds, l.microseconds);
  }

  static constexpr sd_bus_vtable kManagerTable[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_METHOD("GetClient", "", "o", &GeoclueStandIn::GetClient, 0),
      SD_BUS_METHOD("DeleteClient", "o", "", &GeoclueStandIn::DeleteClient, 0), SD_BUS_VTABLE_END};
  static constexpr sd_bus_vtable kClientTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Start", "", "", &GeoclueStandIn::Start, 0),
      SD_BUS_METHOD("Stop", "", "", &GeoclueStandIn::Stop, 0),
      SD_BUS_PROPERTY("Active", "b", &GeoclueStandIn::GetProperty, 0, 0),
      SD_BUS_WRITABLE_PROPERTY("DesktopId", "s", &GeoclueStandIn::GetProperty,
                               &GeoclueStandIn::SetProperty, 0, 0),
      SD_BUS_WRITABLE_PROPERTY("RequestedAccuracyLevel", "u", &GeoclueStandIn::GetProperty,
                               &GeoclueStandIn::SetProperty, 0, 0),
      SD_BUS_WRITABLE_PROPERTY("DistanceThreshold", "u", &GeoclueStandIn::GetProperty,
                               &GeoclueStandIn::SetProperty, 0, 0),
      SD_BUS_WRITABLE_PROPERTY("TimeThreshold", "u", &GeoclueStandIn::GetProperty,
                               &GeoclueStandIn::SetProperty, 0, 0),
      SD_BUS_SIGNAL("LocationUpdated", "oo", 0),
      SD_BUS_VTABLE_END};
  // The doubles are read straight from the location that the object's user data points at.
  static constexpr sd_bus_vtable kLocationTable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_PROPERTY("Latitude", "d", nullptr, offsetof(GeoclueLocation, latitude),
                      SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Longitude", "d", nullptr, offsetof(GeoclueLocation, longitude),
                      SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Accuracy", "d", nullptr, offsetof(GeoclueLocation, accuracy),
                      SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Altitude", "d", nullptr, offsetof(GeoclueLocation, altitude),
                      SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Speed", "d", nullptr, offsetof(GeoclueLocation, speed),
                      SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Heading", "d", nullptr, offsetof(GeoclueLocation, heading),
                      SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_PROPERTY("Timestamp", "(tt)", &GeoclueStandIn::GetTimestamp, 0,
                      SD_BUS_VTABLE_PROPERTY_CONST),
      SD_BUS_VTABLE_END};

  const Answer answer_;
  BusHandle bus_;
  BusSlotHandle managerSlot_, clientSlot_, filterSlot_;
  std::deque<BusSlotHandle> locationSlots_;
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  Seen seen_;
  std::deque<GeoclueLocation> queued_;     // from the test, not yet on the bus
  std::deque<GeoclueLocation> locations_;  // on the bus; the thread adds, the objects read
  std::vector<GeoclueLocation> burst_;     // for the next read
  Event stop_, work_;
  std::thread thread_;
};

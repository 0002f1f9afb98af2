#include "platform/gps/geoclue_client.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/dbus/bus_connection.h"
#include "platform/dbus/stoppable_call.h"
#include "platform/desktop_id.h"

namespace {

constexpr char kManagerPath[] = "/org/freedesktop/GeoClue2/Manager";
constexpr char kManager[] = "org.freedesktop.GeoClue2.Manager";
constexpr char kClient[] = "org.freedesktop.GeoClue2.Client";
constexpr char kLocation[] = "org.freedesktop.GeoClue2.Location";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

// A call on GeoClue, its wait ended early by `stop`. On Failed, `failure` holds GeoClue's
// own words when it answered with an error, else what went wrong.
CallOutcome Ask(sd_bus* bus, const BusMessageHandle& call, const Event& stop,
                std::chrono::milliseconds timeout, BusMessageHandle* reply, BusError& error,
                std::string* failure) {
  std::string why;
  const CallOutcome outcome = CallUntilStopped(bus, call.get(), stop, reply, &why, timeout, &error);
  if (outcome == CallOutcome::Failed) {
    *failure = error.IsSet() && error.message()[0] != '\0' ? error.message() : why;
  }
  return outcome;
}

BusMessageHandle NewCall(sd_bus* bus, const char* path, const char* interface, const char* method) {
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus, &raw, kGeoclueService, path, interface, method) < 0) {
    return nullptr;
  }
  return BusMessageHandle(raw);
}

// Counts the answers to calls sent at the client's end, whatever they say.
int CountAnswer(sd_bus_message*, void* answers, sd_bus_error*) {
  ++*static_cast<int*>(answers);
  return 0;
}

// Queues a call whose answer only counts, in `answers`: the bus hands a caller's last calls on
// reliably only while the caller is still connected, so the end waits a moment for them.
BusSlotHandle SendCounted(sd_bus* bus, const BusMessageHandle& call, int* answers) {
  sd_bus_slot* slot = nullptr;
  if (!call || sd_bus_call_async(bus, &slot, call.get(), &CountAnswer, answers, 0) < 0) {
    return BusSlotHandle(nullptr);
  }
  return BusSlotHandle(slot);
}

std::int64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Writes out what is queued on the bus and waits for `expected` answers, at most `timeout`
// in all; false when they did not all come.
bool AnsweredWithin(sd_bus* bus, const int& answers, int expected,
                    std::chrono::milliseconds timeout) {
  const std::int64_t deadline = MonotonicMilliseconds() + timeout.count();
  for (;;) {
    // Processing writes the queue first; what it reads meanwhile is dropped with the client.
    int processed = 0;
    while ((processed = sd_bus_process(bus, nullptr)) > 0) {
    }
    if (processed < 0) return false;
    if (answers >= expected) return true;
    const int events = sd_bus_get_events(bus);
    if (events < 0) return false;
    const std::int64_t left = deadline - MonotonicMilliseconds();
    if (left <= 0) return false;
    pollfd fd{sd_bus_get_fd(bus), static_cast<short>(events), 0};
    if (poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
  }
}

// One entry of the Location's properties into the location; entries it does not know are
// skipped.
int ReadEntry(sd_bus_message* reply, GeoclueLocation& location) {
  const char* name = nullptr;
  int result = sd_bus_message_read(reply, "s", &name);
  if (result < 0) return result;
  const struct {
    const char* name;
    double* value;
  } doubles[] = {{"Latitude", &location.latitude}, {"Longitude", &location.longitude},
                 {"Accuracy", &location.accuracy}, {"Altitude", &location.altitude},
                 {"Speed", &location.speed},       {"Heading", &location.heading}};
  for (const auto& d : doubles) {
    // A known name whose variant does not hold a double gives a negative result here, and
    // ReadLocation then gives up the whole location.
    if (std::strcmp(name, d.name) == 0) return sd_bus_message_read(reply, "v", "d", d.value);
  }
  if (std::strcmp(name, "Timestamp") == 0) {
    return sd_bus_message_read(reply, "v", "(tt)", &location.seconds, &location.microseconds);
  }
  // The value must still be consumed, or leaving the dict entry in ReadLocation would fail.
  return sd_bus_message_skip(reply, "v");
}

}  // namespace

std::unique_ptr<GeoclueClient> GeoclueClient::Connect(OnLocation onLocation, std::string* why) {
  std::unique_ptr<GeoclueClient> client(new GeoclueClient(std::move(onLocation)));
  std::string reason;
  client->bus_ = OpenBus(BusKind::System, &reason);
  if (!client->bus_) {
    *why = "GeoClue cannot be reached, the " + reason + "; start the D-Bus system bus";
    return nullptr;
  }
  sd_bus* bus = client->bus_.get();
  if (!BusNameAvailable(bus, kGeoclueService)) {
    *why =
        "GeoClue is not on the system bus: install it (Debian: geoclue-2.0) and start it, or "
        "choose another receiver with LODRIN_GPS";
    return nullptr;
  }
  // Watched once for every client to come: each client's own signals are told apart by path,
  // and the owner's changes say when GeoClue leaves and comes back.
  sd_bus_slot* slot = nullptr;
  int result = sd_bus_match_signal(bus, &slot, kGeoclueService, nullptr, kClient, "LocationUpdated",
                                   &GeoclueClient::LocationUpdated, client.get());
  client->locationMatch_.reset(slot);
  slot = nullptr;
  if (result >= 0) {
    const std::string rule = std::string("type='signal',sender='org.freedesktop.DBus',") +
                             "member='NameOwnerChanged',arg0='" + kGeoclueService + "'";
    result = sd_bus_add_match(bus, &slot, rule.c_str(), &GeoclueClient::OwnerChanged, client.get());
    client->ownerMatch_.reset(slot);
  }
  if (result < 0) {
    *why =
        std::string("GeoClue cannot be watched on the system bus (") + std::strerror(-result) + ")";
    return nullptr;
  }
  return client;
}

bool GeoclueClient::SetUp(const Event& stop, std::string* why) {
  serviceGone_ = serviceBack_ = false;
  path_.clear();
  const auto fail = [&](std::string line) {
    StopAndDelete();
    // No client now; only GeoClue's next owner can give one.
    serviceGone_ = true;
    *why = stop.IsSet() ? std::string() : std::move(line);
    return false;
  };
  sd_bus* bus = bus_.get();
  BusError error;
  std::string failure;
  BusMessageHandle reply;
  const BusMessageHandle getClient = NewCall(bus, kManagerPath, kManager, "GetClient");
  CallOutcome outcome = getClient
                            ? Ask(bus, getClient, stop, kBusCallTimeout, &reply, error, &failure)
                            : CallOutcome::Failed;
  const char* path = nullptr;
  if (outcome == CallOutcome::Replied && sd_bus_message_read(reply.get(), "o", &path) < 0) {
    outcome = CallOutcome::Failed;
    failure = "its answer is not an object path";
  }
  if (outcome != CallOutcome::Replied) {
    // GeoClue holds GetClient back until a location agent of the caller's user has
    // registered (the desktop's or phone shell's); without one the call runs out of time.
    return fail(sd_bus_error_has_name(error.get(), SD_BUS_ERROR_NO_REPLY)
                    ? "GeoClue gave no client: no location agent answers for this user; turn on "
                      "location services in the desktop's or phone's settings"
                    : "GeoClue gave no client (" + failure + "); restart geoclue");
  }
  path_ = path;

  const struct {
    const char* name;
    const char* type;
    unsigned number;
  } settings[] = {{"RequestedAccuracyLevel", "u", kExactAccuracyLevel},
                  {"DistanceThreshold", "u", 0},
                  {"TimeThreshold", "u", 0}};
  const auto set = [&](const char* name, const char* type, const auto& value) {
    BusMessageHandle call = NewCall(bus, path_.c_str(), kProperties, "Set");
    if (!call || sd_bus_message_append(call.get(), "ssv", kClient, name, type, value) < 0) {
      failure = "the call cannot be made";
      return CallOutcome::Failed;
    }
    BusMessageHandle ignored;
    return Ask(bus, call, stop, kBusCallTimeout, &ignored, error, &failure);
  };
  outcome = set("DesktopId", "s", kDesktopId);
  for (const auto& s : settings) {
    if (outcome != CallOutcome::Replied) break;
    outcome = set(s.name, s.type, s.number);
  }
  if (outcome != CallOutcome::Replied) {
    return fail("GeoClue refused the client's settings (" + failure + ")");
  }
  // The first location may come before Start's reply: the signal is watched already.
  const BusMessageHandle start = NewCall(bus, path_.c_str(), kClient, "Start");
  outcome = start ? Ask(bus, start, stop, kPermissionTimeout, &reply, error, &failure)
                  : CallOutcome::Failed;
  if (outcome != CallOutcome::Replied) {
    if (sd_bus_error_has_name(error.get(), SD_BUS_ERROR_ACCESS_DENIED)) {
      return fail("GeoClue refused the location (" + failure +
                  "): allow Lodrin in the system's location or privacy settings, then press "
                  "Start");
    }
    return fail("GeoClue did not start (" + failure + "); restart geoclue");
  }
  return true;
}

GeoclueClient::~GeoclueClient() {
  StopAndDelete();
  // What the bus did not take within the bound is dropped: closing must not wait for it.
  if (bus_) sd_bus_close(bus_.get());
}

void GeoclueClient::StopAndDelete() {
  if (path_.empty() || !bus_ || serviceGone_) return;
  sd_bus* bus = bus_.get();
  const std::string path = std::move(path_);
  path_.clear();  // and so no more signals of this client count
  int answers = 0;
  const BusSlotHandle stopped =
      SendCounted(bus, NewCall(bus, path.c_str(), kClient, "Stop"), &answers);
  BusMessageHandle deleteClient = NewCall(bus, kManagerPath, kManager, "DeleteClient");
  BusSlotHandle deleted(nullptr);
  if (deleteClient && sd_bus_message_append(deleteClient.get(), "o", path.c_str()) >= 0) {
    deleted = SendCounted(bus, deleteClient, &answers);
  }
  AnsweredWithin(bus, answers, (stopped ? 1 : 0) + (deleted ? 1 : 0), kEndTimeout);
}

std::optional<GeoclueLocation> GeoclueClient::ReadLocation(const std::string& path,
                                                           const Event& stop) {
  sd_bus* bus = bus_.get();
  const BusMessageHandle call = NewCall(bus, path.c_str(), kProperties, "GetAll");
  if (!call || sd_bus_message_append(call.get(), "s", kLocation) < 0) return std::nullopt;
  BusMessageHandle reply;
  std::string why;
  if (CallUntilStopped(bus, call.get(), stop, &reply, &why) != CallOutcome::Replied) {
    return std::nullopt;
  }
  GeoclueLocation location;
  if (sd_bus_message_enter_container(reply.get(), 'a', "{sv}") < 0) return std::nullopt;
  int entered = 0;
  while ((entered = sd_bus_message_enter_container(reply.get(), 'e', "sv")) > 0) {
    if (ReadEntry(reply.get(), location) < 0 || sd_bus_message_exit_container(reply.get()) < 0) {
      return std::nullopt;
    }
  }
  if (entered < 0) return std::nullopt;
  return location;
}

int GeoclueClient::LocationUpdated(sd_bus_message* message, void* self, sd_bus_error*) {
  auto& client = *static_cast<GeoclueClient*>(self);
  const char* path = sd_bus_message_get_path(message);
  // Only the live client's: not one that GeoClue dropped, nor another program's.
  if (client.path_.empty() || path == nullptr || client.path_ != path) return 0;
  const char* old = nullptr;
  const char* fresh = nullptr;
  if (sd_bus_message_read(message, "oo", &old, &fresh) >= 0 && fresh != nullptr) {
    client.onLocation_(fresh);
  }
  return 0;
}

int GeoclueClient::OwnerChanged(sd_bus_message* message, void* self, sd_bus_error*) {
  const char* name = nullptr;
  const char* old = nullptr;
  const char* owner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &old, &owner) < 0 || old == nullptr ||
      owner == nullptr) {
    return 0;
  }
  auto& client = *static_cast<GeoclueClient*>(self);
  // A new owner, even one straight after the old, knows nothing of the old one's client.
  if (old[0] != '\0') client.serviceGone_ = true;
  if (owner[0] != '\0' && client.serviceGone_) client.serviceBack_ = true;
  if (owner[0] == '\0') client.serviceBack_ = false;
  return 0;
}

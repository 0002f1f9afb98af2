/*
 * Walks one GeoClue client through its life over D-Bus: the manager hands out an object path,
 * signal matches and settings go onto that path, and Start begins delivery. Later signals reach
 * the static callbacks while the owner processes the bus; these pass a path on or set a flag, and
 * the owner then fetches the properties with ReadLocation. A non-empty path_ marks a client still
 * to be dropped, so failed set-up, an explicit stop and the destructor share one clean-up.
 */
#include "platform/gps/geoclue_client.h"

#include <cerrno>
#include <cstring>

#include "platform/dbus/bus_connection.h"
#include "platform/desktop_id.h"

namespace {

constexpr char kManagerPath[] = "/org/freedesktop/GeoClue2/Manager";
constexpr char kManager[] = "org.freedesktop.GeoClue2.Manager";
constexpr char kClient[] = "org.freedesktop.GeoClue2.Client";
constexpr char kLocation[] = "org.freedesktop.GeoClue2.Location";
constexpr char kProperties[] = "org.freedesktop.DBus.Properties";

// sd-bus reports failure as a negative errno, hence the minus sign for strerror; a message in the
// error itself is preferred when there is one.
std::string Described(const BusError& error, int result) {
  return error.IsSet() ? error.message() : std::strerror(-result);
}

// A call on the client with no arguments, bounded by `timeout`.
int CallClient(sd_bus* bus, const std::string& path, const char* method,
               std::chrono::milliseconds timeout, BusError& error) {
  sd_bus_message* raw = nullptr;
  int result =
      sd_bus_message_new_method_call(bus, &raw, kGeoclueService, path.c_str(), kClient, method);
  if (result < 0) return result;
  const BusMessageHandle call(raw);
  sd_bus_message* reply = nullptr;
  // sd-bus counts in microseconds: Start's 30000 ms becomes 30000000. On failure reply stays null,
  // which the unref accepts.
  result = sd_bus_call(bus, call.get(), static_cast<uint64_t>(timeout.count()) * 1000U, error.get(),
                       &reply);
  sd_bus_message_unref(reply);
  return result;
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

std::unique_ptr<GeoclueClient> GeoclueClient::Create(OnLocation onLocation, std::string* why) {
  std::unique_ptr<GeoclueClient> client(new GeoclueClient(std::move(onLocation)));
  if (!client->SetUp(why)) return nullptr;
  return client;
}

bool GeoclueClient::SetUp(std::string* why) {
  std::string reason;
  bus_ = OpenBus(BusKind::System, &reason);
  if (!bus_) {
    *why = "GeoClue cannot be reached, the " + reason + "; start the D-Bus system bus";
    return false;
  }
  if (!BusNameAvailable(bus_.get(), kGeoclueService)) {
    *why =
        "GeoClue is not on the system bus: install it (Debian: geoclue-2.0) and start it, or "
        "choose another receiver with LODRIN_GPS";
    return false;
  }
  BusError error;
  sd_bus_message* raw = nullptr;
  int result = sd_bus_call_method(bus_.get(), kGeoclueService, kManagerPath, kManager, "GetClient",
                                  error.get(), &raw, "");
  const BusMessageHandle reply(raw);
  const char* path = nullptr;
  if (result >= 0) result = sd_bus_message_read(reply.get(), "o", &path);
  if (result < 0) {
    // GeoClue holds GetClient back until a location agent of the caller's user has
    // registered (the desktop's or phone shell's); without one the call runs out of time.
    *why = result == -ETIMEDOUT
               ? "GeoClue gave no client: no location agent answers for this user; turn on "
                 "location services in the desktop's or phone's settings"
               : "GeoClue gave no client (" + Described(error, result) + "); restart geoclue";
    return false;
  }
  // Copied, since path points into reply. From here on there is a client to clean up, so the later
  // error returns call StopAndDelete.
  path_ = path;

  // Watched before Start, so that the first location, which may come at once, is not lost.
  sd_bus_slot* slot = nullptr;
  result = sd_bus_match_signal(bus_.get(), &slot, kGeoclueService, path_.c_str(), kClient,
                               "LocationUpdated", &GeoclueClient::LocationUpdated, this);
  locationMatch_.reset(slot);
  slot = nullptr;
  if (result >= 0) {
    // arg0 narrows the bus daemon's signal to GeoClue's name, so other services coming and going
    // do not reach OwnerChanged.
    const std::string rule = std::string("type='signal',sender='org.freedesktop.DBus',") +
                             "member='NameOwnerChanged',arg0='" + kGeoclueService + "'";
    result = sd_bus_add_match(bus_.get(), &slot, rule.c_str(), &GeoclueClient::OwnerChanged, this);
    ownerMatch_.reset(slot);
  }
  const struct {
    const char* name;
    const char* type;
    unsigned number;
  } settings[] = {{"RequestedAccuracyLevel", "u", kExactAccuracyLevel},
                  {"DistanceThreshold", "u", 0},
                  {"TimeThreshold", "u", 0}};
  if (result >= 0) {
    result = sd_bus_set_property(bus_.get(), kGeoclueService, path_.c_str(), kClient, "DesktopId",
                                 error.get(), "s", kDesktopId);
  }
  for (const auto& s : settings) {
    if (result < 0) break;
    result = sd_bus_set_property(bus_.get(), kGeoclueService, path_.c_str(), kClient, s.name,
                                 error.get(), s.type, s.number);
  }
  if (result < 0) {
    *why = "GeoClue refused the client's settings (" + Described(error, result) + ")";
    StopAndDelete();
    return false;
  }
  result = CallClient(bus_.get(), path_, "Start", kPermissionTimeout, error);
  if (result < 0) {
    // Denial is told apart because the cure differs: a permission to grant, not a restart.
    if (sd_bus_error_has_name(error.get(), SD_BUS_ERROR_ACCESS_DENIED)) {
      *why = "GeoClue refused the location (" + Described(error, result) +
             "): allow Lodrin in the system's location or privacy settings, then press Start";
    } else {
      *why = "GeoClue did not start (" + Described(error, result) + "); restart geoclue";
    }
    StopAndDelete();
    return false;
  }
  return true;
}

GeoclueClient::~GeoclueClient() { StopAndDelete(); }

// Does nothing when GetClient never succeeded, after an earlier run, or once GeoClue has left the
// bus and nobody would answer. Errors are ignored: DeleteClient is sent even when Stop fails.
void GeoclueClient::StopAndDelete() {
  if (path_.empty() || !bus_ || serviceGone_) return;
  BusError error;
  CallClient(bus_.get(), path_, "Stop", kBusCallTimeout, error);
  BusError deleteError;
  sd_bus_call_method(bus_.get(), kGeoclueService, kManagerPath, kManager, "DeleteClient",
                     deleteError.get(), nullptr, "o", path_.c_str());
  path_.clear();
}

// GetAll brings the properties in one reply, an array of name and variant pairs, walked entry by
// entry. Properties absent from it keep GeoclueLocation's defaults: without Accuracy the radius
// stays DBL_MAX, above the 100 metres FixFromLocation allows, and so gives no fix.
std::optional<GeoclueLocation> GeoclueClient::ReadLocation(const std::string& path) {
  BusError error;
  sd_bus_message* raw = nullptr;
  if (sd_bus_call_method(bus_.get(), kGeoclueService, path.c_str(), kProperties, "GetAll",
                         error.get(), &raw, "s", kLocation) < 0) {
    return std::nullopt;
  }
  const BusMessageHandle reply(raw);
  GeoclueLocation location;
  if (sd_bus_message_enter_container(reply.get(), 'a', "{sv}") < 0) return std::nullopt;
  int entered = 0;
  // Positive for an entry entered, 0 at the array's end, negative for a malformed reply; only 0
  // leads to a result.
  while ((entered = sd_bus_message_enter_container(reply.get(), 'e', "sv")) > 0) {
    if (ReadEntry(reply.get(), location) < 0 || sd_bus_message_exit_container(reply.get()) < 0) {
      return std::nullopt;
    }
  }
  if (entered < 0) return std::nullopt;
  return location;
}

// Both paths are read because arguments come in order, though only the second is used. A signal
// that cannot be read is dropped.
int GeoclueClient::LocationUpdated(sd_bus_message* message, void* self, sd_bus_error*) {
  const char* old = nullptr;
  const char* fresh = nullptr;
  if (sd_bus_message_read(message, "oo", &old, &fresh) >= 0 && fresh != nullptr) {
    static_cast<GeoclueClient*>(self)->onLocation_(fresh);
  }
  return 0;
}

// The signal carries the name, its old owner and its new one; an empty new owner means the name
// was given up. The flag is not cleared if GeoClue comes back, since this client went with the old
// process.
int GeoclueClient::OwnerChanged(sd_bus_message* message, void* self, sd_bus_error*) {
  const char* name = nullptr;
  const char* old = nullptr;
  const char* owner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &old, &owner) >= 0 && owner != nullptr &&
      owner[0] == '\0') {
    static_cast<GeoclueClient*>(self)->serviceGone_ = true;
  }
  return 0;
}

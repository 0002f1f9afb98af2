// One client of GeoClue on the system bus: asked for, set up and started; its Location
// objects read; stopped and dropped; asked for again when GeoClue comes back after leaving
// the bus. Every call is bounded in time, and every call but the last two (Stop and
// DeleteClient, which are sent without waiting for an answer) ends at once at a stop. Not
// thread-safe: after Connect, one thread (the one that reads the client's signals) makes
// every call.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dbus/bus_handles.h"
#include "platform/event.h"
#include "platform/gps/geoclue_location.h"

inline constexpr char kGeoclueService[] = "org.freedesktop.GeoClue2";
// GeoClue's "exact" accuracy level: the receiver's own positions, not only Wi-Fi or IP ones.
inline constexpr unsigned kExactAccuracyLevel = 8;
// Start waits for the user to answer the shell's question whether Lodrin may know the
// location; that takes longer than an ordinary call.
inline constexpr std::chrono::milliseconds kPermissionTimeout{30000};
// How long the client's end waits for GeoClue to answer Stop and DeleteClient (the bus hands
// on a caller's last calls reliably only while it is connected); bounded, so that a GeoClue
// that never answers holds up no Stop.
inline constexpr std::chrono::milliseconds kEndTimeout{500};

class GeoclueClient {
 public:
  // Called while the bus is processed, with the path of each new Location object.
  using OnLocation = std::function<void(const std::string& path)>;

  // A connection of its own to the system bus that watches GeoClue, before any client is
  // asked for (SetUp does that); nullptr when the bus or GeoClue is missing, with one line in
  // `why` that says why and what to do. Asks only the bus itself, which answers at once.
  static std::unique_ptr<GeoclueClient> Connect(OnLocation onLocation, std::string* why);
  // Stops the client and has GeoClue drop it, unless that has been done.
  ~GeoclueClient();
  GeoclueClient(const GeoclueClient&) = delete;
  GeoclueClient& operator=(const GeoclueClient&) = delete;

  // The bus, to wait on its descriptor and process what came.
  sd_bus* bus() const { return bus_.get(); }
  // The properties of a Location object; std::nullopt when they cannot be read or `stop` is
  // set meanwhile.
  std::optional<GeoclueLocation> ReadLocation(const std::string& path, const Event& stop);
  // GeoClue has left the bus since the client was made (stopped or crashed): the client is
  // gone with it. Also after a Renew that failed.
  bool ServiceGone() const { return serviceGone_; }
  // GeoClue has an owner again since it left: a new client can be asked for.
  bool ServiceBack() const { return serviceBack_; }
  // Asks for a client (the first, or one in place of the one gone with GeoClue), under the
  // desktop id, with exact accuracy and no thresholds, and starts it; false with one line in
  // `why` that says why and what to do (empty when `stop` was set), and then gone until
  // GeoClue comes back once more.
  bool SetUp(const Event& stop, std::string* why);
  // Sends Stop and DeleteClient, waiting at most kEndTimeout for GeoClue to answer them.
  void StopAndDelete();

 private:
  explicit GeoclueClient(OnLocation onLocation) : onLocation_(std::move(onLocation)) {}
  static int LocationUpdated(sd_bus_message* message, void* self, sd_bus_error*);
  static int OwnerChanged(sd_bus_message* message, void* self, sd_bus_error*);

  OnLocation onLocation_;
  BusHandle bus_;
  std::string path_;
  bool serviceGone_ = false, serviceBack_ = false;
  BusSlotHandle locationMatch_, ownerMatch_;
};

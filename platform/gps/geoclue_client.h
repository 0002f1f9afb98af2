// One client of GeoClue on the system bus: asked for, set up and started; its Location
// objects read; stopped and dropped; asked for again when GeoClue comes back after leaving
// the bus. Every call is bounded in time, and the set-up's calls end at once at a stop. Not
// thread-safe: after Create, one thread (the one that reads the client's signals) makes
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

class GeoclueClient {
 public:
  // Called while the bus is processed, with the path of each new Location object.
  using OnLocation = std::function<void(const std::string& path)>;

  // A started client on a connection of its own to the system bus, under the desktop id,
  // with exact accuracy and no thresholds; nullptr when GeoClue is missing or refuses, with
  // one line in `why` that says why and what to do, or when `stop` is set meanwhile.
  static std::unique_ptr<GeoclueClient> Create(OnLocation onLocation, const Event& stop,
                                               std::string* why);
  // Stops the client and has GeoClue drop it, unless that has been done.
  ~GeoclueClient();
  GeoclueClient(const GeoclueClient&) = delete;
  GeoclueClient& operator=(const GeoclueClient&) = delete;

  // The bus, to wait on its descriptor and process what came.
  sd_bus* bus() const { return bus_.get(); }
  // The properties of a Location object; std::nullopt when they cannot be read.
  std::optional<GeoclueLocation> ReadLocation(const std::string& path);
  // GeoClue has left the bus since the client was made (stopped or crashed): the client is
  // gone with it. Also after a Renew that failed.
  bool ServiceGone() const { return serviceGone_; }
  // GeoClue has an owner again since it left: a new client can be asked for.
  bool ServiceBack() const { return serviceBack_; }
  // A new client in place of the one gone with GeoClue, asked for and started as by Create;
  // false with one line in `why` (empty when `stop` was set), and then gone until GeoClue
  // comes back once more.
  bool Renew(const Event& stop, std::string* why);
  void StopAndDelete();

 private:
  explicit GeoclueClient(OnLocation onLocation) : onLocation_(std::move(onLocation)) {}
  bool SetUp(const Event& stop, std::string* why);
  static int LocationUpdated(sd_bus_message* message, void* self, sd_bus_error*);
  static int OwnerChanged(sd_bus_message* message, void* self, sd_bus_error*);

  OnLocation onLocation_;
  BusHandle bus_;
  std::string path_;
  bool serviceGone_ = false, serviceBack_ = false;
  BusSlotHandle locationMatch_, ownerMatch_;
};

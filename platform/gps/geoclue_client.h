// One client of GeoClue on the system bus: asked for, set up and started; its Location
// objects read; stopped and dropped. Every call is bounded in time. Not thread-safe: after
// Create, one thread (the one that reads the client's signals) makes every call.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/dbus/bus_handles.h"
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
  // one line in `why` that says why and what to do.
  static std::unique_ptr<GeoclueClient> Create(OnLocation onLocation, std::string* why);
  // Stops the client and has GeoClue drop it, unless that has been done.
  ~GeoclueClient();
  GeoclueClient(const GeoclueClient&) = delete;
  GeoclueClient& operator=(const GeoclueClient&) = delete;

  // The bus, to wait on its descriptor and process what came.
  sd_bus* bus() const { return bus_.get(); }
  // The properties of a Location object; std::nullopt when they cannot be read.
  std::optional<GeoclueLocation> ReadLocation(const std::string& path);
  // GeoClue has left the bus since the client was made (stopped or crashed): the client is
  // gone with it.
  bool ServiceGone() const { return serviceGone_; }
  void StopAndDelete();

 private:
  explicit GeoclueClient(OnLocation onLocation) : onLocation_(std::move(onLocation)) {}
  bool SetUp(std::string* why);
  static int LocationUpdated(sd_bus_message* message, void* self, sd_bus_error*);
  static int OwnerChanged(sd_bus_message* message, void* self, sd_bus_error*);

  OnLocation onLocation_;
  BusHandle bus_;
  std::string path_;
  bool serviceGone_ = false;
  BusSlotHandle locationMatch_, ownerMatch_;
};

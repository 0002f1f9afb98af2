// The driver's handle table and the choice of receiver.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "platform/gps/default_receiver.h"
#include "platform/gps/geoclue_receiver.h"
#include "platform/gps/gpsd_receiver.h"
#include "platform/gps/nmea_receiver.h"
#include "platform/gps/receiver.h"
#include "platform/gps/receiver_config.h"
#include "platform/gps/sim_receiver.h"

namespace {

// Guards the four variables below. It is held for short table work and not while a receiver is
// opened, polled or closed, since those can block. The mutex is not recursive, so Fail and Find,
// which take it themselves, must be called without it.
std::mutex driverLock;
// Handles are looked up as numbers and never dereferenced, so a stale or invented one is simply
// not found.
std::map<std::uintptr_t, std::shared_ptr<GpsReceiver>> devices;
// Starts at 1 because a zero handle means a failed open. It only counts up, so a closed handle
// does not come to name the next device.
std::uintptr_t nextDevice = 1;
ReceiverFactory receiverOverride;
std::string lastOpenFailure;

// Standard error gets it, and GPSOpenFailure keeps it for the window.
void Fail(const std::string& why) {
  std::fprintf(stderr, "lodrin: %s\n", why.c_str());
  std::lock_guard lock(driverLock);
  lastOpenFailure = why;
}

// Gives the caller a share in the receiver, which keeps it alive after the lock is released even
// if GPSCloseDevice erases the entry meanwhile. Null for an unknown handle.
std::shared_ptr<GpsReceiver> Find(HANDLE device) {
  std::lock_guard lock(driverLock);
  const auto it = devices.find(reinterpret_cast<std::uintptr_t>(device));
  return it == devices.end() ? nullptr : it->second;
}

}  // namespace

// Counts for later opens only: devices already open keep their receiver. An empty factory brings
// back the choice by LODRIN_GPS.
void SetReceiverOverride(ReceiverFactory factory) {
  std::lock_guard lock(driverLock);
  receiverOverride = std::move(factory);
}

namespace {

std::shared_ptr<GpsReceiver> OpenGpsd(const std::string& host, const std::string& port) {
  std::shared_ptr<GpsReceiver> receiver = GpsdReceiver::Open(host, port);
  if (!receiver) {
    Fail("no gpsd answers at " + host + " port " + port +
         ": start gpsd (Debian: gpsd), or choose another receiver with LODRIN_GPS");
  }
  return receiver;
}

std::shared_ptr<GpsReceiver> OpenGeoclue() {
  std::string why;
  std::shared_ptr<GpsReceiver> receiver = GeoclueReceiver::Open(&why);
  if (!receiver) Fail(why);
  return receiver;
}

}  // namespace

std::shared_ptr<GpsReceiver> OpenDefaultReceiver() {
  const ReceiverConfig gpsd;
  // An empty choice equals neither kind, so it falls through to the failure message.
  const std::optional<ReceiverConfig::Kind> choice = ChooseDefaultReceiver(gpsd.port);
  if (choice == ReceiverConfig::Kind::Gpsd) return OpenGpsd(gpsd.host, gpsd.port);
  if (choice == ReceiverConfig::Kind::Geoclue) return OpenGeoclue();
  Fail("no receiver: no gpsd answers at localhost port " + gpsd.port +
       " and GeoClue is not on the system bus; start gpsd or geoclue, or choose one with "
       "LODRIN_GPS");
  return nullptr;
}

std::shared_ptr<GpsReceiver> OpenConfiguredReceiver(const std::string& value) {
  const std::optional<ReceiverConfig> config = ParseReceiverConfig(value);
  if (!config) {
    Fail("LODRIN_GPS=" + value +
         " names no receiver (gpsd, gpsd:HOST, gpsd:HOST:PORT, nmea:PATH, sim, sim:LAT,LON, "
         "geoclue)");
    return nullptr;
  }
  std::shared_ptr<GpsReceiver> receiver;
  // The gpsd and GeoClue helpers call Fail themselves; the other two kinds must do it here, or
  // GPSOpenFailure would have no reason to give.
  switch (config->kind) {
    case ReceiverConfig::Kind::Gpsd:
      receiver = OpenGpsd(config->host, config->port);
      break;
    case ReceiverConfig::Kind::Geoclue:
      receiver = OpenGeoclue();
      break;
    case ReceiverConfig::Kind::Nmea:
      receiver = OpenNmeaReceiver(config->path);
      if (!receiver) {
        Fail("cannot read NMEA from " + config->path +
             ": check that it exists and may be read, or choose another receiver with LODRIN_GPS");
      }
      break;
    case ReceiverConfig::Kind::Sim:
      receiver = MakeSimReceiver(config->simStart);
      if (!receiver) Fail("LODRIN_GPS=" + value + ": expected sim:LAT,LON");
      break;
  }
  return receiver;
}

HANDLE GPSOpenDevice(HANDLE newLocationData, HANDLE, const WCHAR*, DWORD) {
  ReceiverFactory factory;
  {
    std::lock_guard lock(driverLock);
    // Copied so that the factory runs without the lock.
    factory = receiverOverride;
  }
  {
    std::lock_guard lock(driverLock);
    // Cleared before the attempt, so that an old reason does not survive a successful open. The
    // lock must be released again first, because Fail takes it during the opening.
    lastOpenFailure.clear();
  }
  std::shared_ptr<GpsReceiver> receiver;
  if (factory) {
    receiver = factory();
  } else {
    const char* config = std::getenv("LODRIN_GPS");
    receiver = config ? OpenConfiguredReceiver(config) : OpenDefaultReceiver();
  }
  if (!receiver) return nullptr;
  // Set before the caller has the handle. A gpsd report that came earlier sets no event, but the
  // first poll still finds it.
  receiver->SignalReports(static_cast<Event*>(newLocationData));
  std::lock_guard lock(driverLock);
  const std::uintptr_t id = nextDevice++;
  devices.emplace(id, std::move(receiver));
  return reinterpret_cast<HANDLE>(id);
}

std::string GPSOpenFailure() {
  std::lock_guard lock(driverLock);
  return lastOpenFailure;
}

std::string GPSDeviceRefusal(HANDLE device) {
  // A closed or unknown handle gives an empty string too, the same answer as a receiver that
  // serves.
  const std::shared_ptr<GpsReceiver> receiver = Find(device);
  return receiver ? receiver->Refusal() : std::string();
}

DWORD GPSGetPosition(HANDLE device, GPS_POSITION* position, DWORD maximumAge, DWORD) {
  // The caller must set dwSize before the call: 343 is refused, 344 or more is accepted.
  if (position == nullptr || position->dwSize < GPS_POSITION_SIZE) return ERROR_INVALID_PARAMETER;
  const std::shared_ptr<GpsReceiver> receiver = Find(device);
  if (!receiver) return ERROR_INVALID_PARAMETER;
  // Runs without the driver's lock: gpsd's first poll may wait 1.5 seconds, and GPSCloseDevice
  // must be able to get in and end that wait.
  return receiver->GetPosition(*position, maximumAge);
}

DWORD GPSCloseDevice(HANDLE device) {
  std::shared_ptr<GpsReceiver> receiver;
  {
    std::lock_guard lock(driverLock);
    const auto it = devices.find(reinterpret_cast<std::uintptr_t>(device));
    if (it == devices.end()) return ERROR_INVALID_PARAMETER;
    // Moved out before the erase, so that the receiver is not destroyed under the lock. A second
    // close of the same handle finds no entry and returns the error above.
    receiver = std::move(it->second);
    devices.erase(it);
  }
  // The receiver (and any reader thread of it) ends here, outside the lock, unless a poll
  // on another thread still holds it; then it ends when that poll returns, which Close
  // hastens.
  // The event may go once the device is closed, before a poll still running lets go of it.
  receiver->SignalReports(nullptr);
  receiver->Close();
  receiver.reset();
  return ERROR_SUCCESS;
}

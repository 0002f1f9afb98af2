// The driver's handle table and the choice of receiver.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "platform/gps/gpsd_receiver.h"
#include "platform/gps/nmea_receiver.h"
#include "platform/gps/receiver.h"
#include "platform/gps/receiver_config.h"
#include "platform/gps/sim_receiver.h"

namespace {

std::mutex driverLock;
std::map<std::uintptr_t, std::shared_ptr<GpsReceiver>> devices;
std::uintptr_t nextDevice = 1;
ReceiverFactory receiverOverride;

std::shared_ptr<GpsReceiver> Find(HANDLE device) {
  std::lock_guard lock(driverLock);
  const auto it = devices.find(reinterpret_cast<std::uintptr_t>(device));
  return it == devices.end() ? nullptr : it->second;
}

bool ValidPort(const std::string& port) {
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
  }
  const int number = std::stoi(port);
  return number >= 1 && number <= 65535;
}

// HOST or HOST:PORT; an IPv6 address goes in brackets, [::1]:2947.
bool ParseHostAndPort(const std::string& text, std::string& host, std::string& port) {
  std::string rest;
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
  } else {
    const std::size_t colon = text.find(':');
    host = text.substr(0, colon);
    rest = colon == std::string::npos ? std::string() : text.substr(colon);
  }
  if (host.empty()) return false;
  if (rest.empty()) return true;
  port = rest.substr(1);
  return rest[0] == ':' && ValidPort(port);
}

}  // namespace

void SetReceiverOverride(ReceiverFactory factory) {
  std::lock_guard lock(driverLock);
  receiverOverride = std::move(factory);
}

std::optional<ReceiverConfig> ParseReceiverConfig(const std::string& value) {
  ReceiverConfig config;
  if (value == "gpsd") return config;
  if (value.rfind("gpsd:", 0) == 0) {
    if (!ParseHostAndPort(value.substr(5), config.host, config.port)) return std::nullopt;
    return config;
  }
  if (value.rfind("nmea:", 0) == 0 && value.size() > 5) {
    config.kind = ReceiverConfig::Kind::Nmea;
    config.path = value.substr(5);
    return config;
  }
  if (value == "sim" || value.rfind("sim:", 0) == 0) {
    config.kind = ReceiverConfig::Kind::Sim;
    config.simStart = value == "sim" ? std::string() : value.substr(4);
    return config;
  }
  return std::nullopt;
}

std::shared_ptr<GpsReceiver> OpenConfiguredReceiver(const std::string& value) {
  const std::optional<ReceiverConfig> config = ParseReceiverConfig(value);
  if (!config) {
    std::fprintf(stderr,
                 "lodrin: LODRIN_GPS=%s names no receiver (gpsd, gpsd:HOST, gpsd:HOST:PORT, "
                 "nmea:PATH, sim, sim:LAT,LON)\n",
                 value.c_str());
    return nullptr;
  }
  std::shared_ptr<GpsReceiver> receiver;
  switch (config->kind) {
    case ReceiverConfig::Kind::Gpsd:
      receiver = GpsdReceiver::Open(config->host, config->port);
      if (!receiver) {
        std::fprintf(stderr, "lodrin: no gpsd answers at %s port %s\n", config->host.c_str(),
                     config->port.c_str());
      }
      break;
    case ReceiverConfig::Kind::Nmea:
      receiver = OpenNmeaReceiver(config->path);
      if (!receiver)
        std::fprintf(stderr, "lodrin: cannot read NMEA from %s\n", config->path.c_str());
      break;
    case ReceiverConfig::Kind::Sim:
      receiver = MakeSimReceiver(config->simStart);
      if (!receiver)
        std::fprintf(stderr, "lodrin: LODRIN_GPS=%s: expected sim:LAT,LON\n", value.c_str());
      break;
  }
  return receiver;
}

HANDLE GPSOpenDevice(HANDLE, HANDLE, const WCHAR*, DWORD) {
  ReceiverFactory factory;
  {
    std::lock_guard lock(driverLock);
    factory = receiverOverride;
  }
  std::shared_ptr<GpsReceiver> receiver;
  if (factory) {
    receiver = factory();
  } else {
    const char* config = std::getenv("LODRIN_GPS");
    receiver = OpenConfiguredReceiver(config ? config : "gpsd");
  }
  if (!receiver) return nullptr;
  std::lock_guard lock(driverLock);
  const std::uintptr_t id = nextDevice++;
  devices.emplace(id, std::move(receiver));
  return reinterpret_cast<HANDLE>(id);
}

DWORD GPSGetPosition(HANDLE device, GPS_POSITION* position, DWORD maximumAge, DWORD) {
  if (position == nullptr || position->dwSize < GPS_POSITION_SIZE) return ERROR_INVALID_PARAMETER;
  const std::shared_ptr<GpsReceiver> receiver = Find(device);
  if (!receiver) return ERROR_INVALID_PARAMETER;
  return receiver->GetPosition(*position, maximumAge);
}

DWORD GPSCloseDevice(HANDLE device) {
  std::shared_ptr<GpsReceiver> receiver;
  {
    std::lock_guard lock(driverLock);
    const auto it = devices.find(reinterpret_cast<std::uintptr_t>(device));
    if (it == devices.end()) return ERROR_INVALID_PARAMETER;
    receiver = std::move(it->second);
    devices.erase(it);
  }
  // The receiver (and any reader thread of it) ends here, outside the lock, unless a poll
  // on another thread still holds it; then it ends when that poll returns.
  receiver.reset();
  return ERROR_SUCCESS;
}

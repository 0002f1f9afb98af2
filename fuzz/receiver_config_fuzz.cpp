// The parser of LODRIN_GPS over any value: it never throws or reads astray, and a receiver it
// accepts, written back as a value, is parsed to the same receiver.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "platform/gps/receiver_config.h"

namespace {

// The value that names the receiver: a host with a colon, or one that starts with a bracket,
// goes in brackets.
std::string ValueOf(const ReceiverConfig& config) {
  switch (config.kind) {
    case ReceiverConfig::Kind::Nmea:
      return "nmea:" + config.path;
    case ReceiverConfig::Kind::Sim:
      return config.simStart.empty() ? "sim" : "sim:" + config.simStart;
    case ReceiverConfig::Kind::Geoclue:
      return "geoclue";
    case ReceiverConfig::Kind::Gpsd:
      break;
  }
  const bool bracket = config.host.find(':') != std::string::npos || config.host[0] == '[';
  return "gpsd:" + (bracket ? "[" + config.host + "]" : config.host) + ":" + config.port;
}

bool SameReceiver(const ReceiverConfig& a, const ReceiverConfig& b) {
  return a.kind == b.kind && a.host == b.host && a.port == b.port && a.path == b.path &&
         a.simStart == b.simStart;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const std::optional<ReceiverConfig> config = ParseReceiverConfig(value);
  if (!config) return 0;
  if (config->kind == ReceiverConfig::Kind::Gpsd) {
    FUZZ_CHECK(!config->host.empty());
    FUZZ_CHECK(!config->port.empty() && config->port.size() <= 5);
    const int port = std::stoi(config->port);
    FUZZ_CHECK(port >= 1 && port <= 65535);
  }
  if (config->kind == ReceiverConfig::Kind::Nmea) FUZZ_CHECK(!config->path.empty());
  const std::optional<ReceiverConfig> again = ParseReceiverConfig(ValueOf(*config));
  FUZZ_CHECK(again && SameReceiver(*config, *again));
  return 0;
}

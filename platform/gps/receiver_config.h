// The receiver that a value of LODRIN_GPS names.
#pragma once

#include <optional>
#include <string>

struct ReceiverConfig {
  enum class Kind { Gpsd, Nmea, Sim, Geoclue };
  Kind kind = Kind::Gpsd;
  std::string host = "localhost", port = "2947";  // gpsd
  std::string path;                               // nmea
  std::string simStart;                           // sim: "" or "LAT,LON"
};

// gpsd, gpsd:HOST, gpsd:HOST:PORT (an IPv6 host in brackets), nmea:PATH, sim, sim:LAT,LON,
// geoclue. std::nullopt when the value names no receiver. LODRIN_GPS unset names none of
// them: the driver chooses (default_receiver.h).
std::optional<ReceiverConfig> ParseReceiverConfig(const std::string& value);

// The receiver with LODRIN_GPS unset: gpsd on this machine when it answers, else GeoClue when
// the system bus has it (a phone's or a desktop's location service), else none.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/gps/receiver_config.h"

// A gpsd on this machine answers a connection at once; one that does not within this bound
// is taken as absent, so that Start does not hang on it.
inline constexpr std::chrono::milliseconds kGpsdProbeTimeout{300};

// Gpsd or Geoclue; std::nullopt when neither is there. gpsdPort is gpsd's port on localhost.
std::optional<ReceiverConfig::Kind> ChooseDefaultReceiver(const std::string& gpsdPort = "2947");

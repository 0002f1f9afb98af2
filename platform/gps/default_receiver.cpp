/*
 * Probes for a local gpsd first and asks the system bus for GeoClue only when the probe brings no
 * address.
 */
#include "platform/gps/default_receiver.h"

#include "platform/dbus/bus_connection.h"
#include "platform/event.h"
#include "platform/gps/geoclue_client.h"
#include "platform/gps/tcp_probe.h"

std::optional<ReceiverConfig::Kind> ChooseDefaultReceiver(const std::string& gpsdPort) {
  // Stays unset, so the probe gets no early stop.
  const Event never;
  if (!ProbeTcp("localhost", gpsdPort, kGpsdProbeTimeout, never).empty()) {
    return ReceiverConfig::Kind::Gpsd;
  }
  const BusHandle bus = OpenBus(BusKind::System, nullptr);
  if (bus && BusNameAvailable(bus.get(), kGeoclueService)) return ReceiverConfig::Kind::Geoclue;
  return std::nullopt;
}

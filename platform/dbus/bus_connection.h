// Connections to the system and session buses, each with a bound on every blocking call.
#pragma once

#include <chrono>
#include <string>

#include "platform/dbus/bus_handles.h"

enum class BusKind { System, Session };

// How long a blocking method call may take before it counts as failed.
inline constexpr std::chrono::milliseconds kBusCallTimeout{2000};

// Opens a private connection to the bus (DBUS_SYSTEM_BUS_ADDRESS and DBUS_SESSION_BUS_ADDRESS
// are honoured, so tests can point at buses of their own). Empty on failure, with the reason
// in `why`.
BusHandle OpenBus(BusKind kind, std::string* why);

// Whether a name has an owner on the bus or can be started by it (activatable).
bool BusNameAvailable(sd_bus* bus, const char* name);

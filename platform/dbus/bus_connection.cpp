/*
 * Opens bus connections whose method calls are bounded in time, and asks the bus itself which
 * services are running or could be started.
 */
#include "platform/dbus/bus_connection.h"

#include <cstring>

BusHandle OpenBus(BusKind kind, std::string* why) {
  sd_bus* raw = nullptr;
  const int result = kind == BusKind::System ? sd_bus_open_system(&raw) : sd_bus_open_user(&raw);
  if (result < 0) {
    if (why != nullptr) {
      *why = std::string(kind == BusKind::System ? "system" : "session") +
             " bus not reachable: " + std::strerror(-result);
    }
    return nullptr;
  }
  BusHandle bus(raw);
  // sd-bus counts in microseconds: 2000 ms become 2000000.
  sd_bus_set_method_call_timeout(bus.get(),
                                 static_cast<uint64_t>(kBusCallTimeout.count()) * 1000U);
  return bus;
}

bool BusNameAvailable(sd_bus* bus, const char* name) {
  // The second list is fetched only when the first lacks the name.
  for (const char* method : {"ListNames", "ListActivatableNames"}) {
    BusError error;
    sd_bus_message* raw = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", method, error.get(), &raw, "") < 0) {
      // A failed call counts as a list without the name, so false can also mean that the bus gave
      // no answer.
      continue;
    }
    BusMessageHandle reply(raw);
    if (sd_bus_message_enter_container(reply.get(), 'a', "s") < 0) continue;
    const char* each = nullptr;
    while (sd_bus_message_read(reply.get(), "s", &each) > 0) {
      if (std::strcmp(each, name) == 0) return true;
    }
  }
  return false;
}

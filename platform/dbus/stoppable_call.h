// A method call whose wait for the reply a stop event cuts short: a thread that asks a
// desktop service on its way into a run must not hold up the Stop that comes meanwhile.
#pragma once

#include <string>

#include "platform/dbus/bus_handles.h"
#include "platform/event.h"

enum class CallOutcome { Replied, Failed, Stopped };

// Sends `call` on `bus` and waits on the bus's descriptor and `stop` for the reply, at most
// kBusCallTimeout. Replied puts the
// reply in `reply`; Failed says why in `why` (an error reply, the timeout, a broken bus).
CallOutcome CallUntilStopped(sd_bus* bus, sd_bus_message* call, const Event& stop,
                             BusMessageHandle* reply, std::string* why);

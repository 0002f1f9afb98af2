// Points the system and session bus addresses nowhere for a whole test program, so that runs
// which log never take a real inhibitor of the desktop they run on and no receiver meets the
// machine's GeoClue. Tests that want services start their own bus and point at it.
#pragma once

#include <cstdlib>

inline void PointDesktopBusesNowhere() {
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/dev/null/no-bus", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus", 1);
}

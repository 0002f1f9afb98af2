/*
 * Checks how a D-Bus connection is opened: which environment variable leads to each kind of bus,
 * whether a name on the bus is reported as available, and what reason a failed connection leaves
 * behind.
 */
#include "platform/dbus/bus_connection.h"

#include <gtest/gtest.h>

#include "support/private_bus.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

TEST(BusConnection, PrivateBusIsReachedThroughTheAddressVariables) {
  PrivateBus bus;
  for (const auto& [variable, kind] : {std::pair{"DBUS_SYSTEM_BUS_ADDRESS", BusKind::System},
                                       std::pair{"DBUS_SESSION_BUS_ADDRESS", BusKind::Session}}) {
    ScopedEnv address(variable, bus.address());
    std::string why;
    BusHandle connection = OpenBus(kind, &why);
    ASSERT_TRUE(connection) << variable << ": " << why;
    // The bus daemon itself owns org.freedesktop.DBus, so this name is present without any service
    // being started.
    EXPECT_TRUE(BusNameAvailable(connection.get(), "org.freedesktop.DBus"));
    EXPECT_FALSE(BusNameAvailable(connection.get(), "org.freedesktop.GeoClue2"));
  }
}

TEST(BusConnection, MissingBusIsReportedWithItsReason) {
  TempDir dir;
  ScopedEnv address("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir.File("none"));
  std::string why;
  EXPECT_FALSE(OpenBus(BusKind::System, &why));
  EXPECT_NE(why.find("system bus not reachable"), std::string::npos) << why;
}

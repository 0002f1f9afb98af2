/*
 * Fills in TZ where it is unset, then has tzset load the zone.
 */
#include "platform/time_zone.h"

#include <cstdlib>
#include <ctime>

void LoadLocalTimeZoneOnce() {
  setenv("TZ", kSystemZoneFile, 0);
  tzset();
}

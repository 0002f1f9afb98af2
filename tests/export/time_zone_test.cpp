#include "platform/time_zone.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "export/gpx_time.h"
#include "export_support.h"

namespace {

using Stamp = std::pair<std::string, std::string>;  // the date and time words of a log line

Stamp StampOf(const std::tm& local) {
  char date[32], time[32];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900);
  std::snprintf(time, sizeof time, "%02d.%02d.%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return {date, time};
}

// Local stamps every ten minutes from two hours before to two hours after each change of
// offset of the zone in use in the year, and a few of every month, so that a zone without
// changes still has its table.
std::vector<Stamp> StampsOfTheYear(int year) {
  std::tm first{};
  first.tm_year = year - 1900;
  first.tm_mday = 1;
  const std::time_t start = timegm(&first);
  ++first.tm_year;
  const std::time_t end = timegm(&first);
  std::vector<Stamp> stamps;
  long previousOffset = 0;
  for (std::time_t t = start; t < end; t += 3600) {
    std::tm local{};
    localtime_r(&t, &local);
    if (t != start && local.tm_gmtoff != previousOffset) {
      for (std::time_t around = t - 3 * 3600; around <= t + 2 * 3600; around += 600) {
        std::tm near{};
        localtime_r(&around, &near);
        stamps.push_back(StampOf(near));
      }
    }
    previousOffset = local.tm_gmtoff;
    if ((local.tm_mday == 1 || local.tm_mday == 15) && local.tm_hour == 12) {
      stamps.push_back(StampOf(local));
    }
  }
  return stamps;
}

std::vector<Stamp> Stamps() {
  std::vector<Stamp> stamps = StampsOfTheYear(2009);
  for (const Stamp& s : StampsOfTheYear(2026)) stamps.push_back(s);
  return stamps;
}

// What an export writes for each stamp, in order as one track logs them, and what the track
// list converts it to.
std::vector<std::string> Converted(const std::vector<Stamp>& stamps) {
  std::vector<std::string> converted;
  LocalDayCache cache, days;
  for (const auto& [date, time] : stamps) {
    char iso[kIsoTimestampSize] = "-";
    std::int64_t utc = -1, withDays = -1;
    ToIsoTimestamp(iso, date, time, cache);
    LocalStampToUtc(date, time, utc);
    // The track list keeps the days it met: each stamp as if it were alone.
    LocalStampToUtc(date, time, days, withDays);
    EXPECT_EQ(withDays, utc) << date << " " << time;
    converted.push_back(date + " " + time + " " + iso + " " + std::to_string(utc));
  }
  return converted;
}

// Unset, TZ becomes the system's zone file, and every time stays as the zone file gave it.
TEST(LocalTimeZoneTest, UnsetItNamesTheSystemZoneWithTheSameTimes) {
  const ScopedTimeZone restored("UTC");
  unsetenv("TZ");
  tzset();
  const std::vector<Stamp> stamps = Stamps();
  const std::vector<std::string> before = Converted(stamps);
  LoadLocalTimeZoneOnce();
  ASSERT_NE(std::getenv("TZ"), nullptr);
  EXPECT_STREQ(std::getenv("TZ"), kSystemZoneFile);
  EXPECT_EQ(Converted(stamps), before);
  EXPECT_EQ(Converted(Stamps()), before) << "the changes fall at the same local times";
}

// A zone the user set is kept, whatever its form; here the zones' changes fill the tables.
TEST(LocalTimeZoneTest, ASetZoneIsKept) {
  const char* zones[] = {kGoldenZone, ":/usr/share/zoneinfo/America/New_York",
                         "Australia/Lord_Howe", "UTC", ""};
  for (const char* zone : zones) {
    SCOPED_TRACE(std::string("TZ=") + zone);
    const ScopedTimeZone scoped(zone);
    const std::vector<Stamp> stamps = Stamps();
    const std::vector<std::string> before = Converted(stamps);
    LoadLocalTimeZoneOnce();
    EXPECT_STREQ(std::getenv("TZ"), zone);
    EXPECT_EQ(Converted(stamps), before);
  }
}

TEST(LocalTimeZoneTest, TheZonesHaveTheirChanges) {
  const ScopedTimeZone rome(kGoldenZone);
  // Two changes a year, 31 stamps around each, and 24 of the months.
  EXPECT_EQ(StampsOfTheYear(2009).size(), 2 * 31 + 24u);
}

}  // namespace

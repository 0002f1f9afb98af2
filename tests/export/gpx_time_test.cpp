#include "export/gpx_time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "export_support.h"

namespace {

// The converted time, or "-" for none.
std::string Iso(const std::string& date, const std::string& time, LocalDayCache& cache) {
  char result[kIsoTimestampSize];
  return ToIsoTimestamp(result, date, time, cache) ? std::string(result) : "-";
}

std::string Iso(const std::string& date, const std::string& time) {
  LocalDayCache cache;
  return Iso(date, time, cache);
}

std::time_t Mktime(int year, int month, int day, int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;
  return std::mktime(&fields);
}

std::string Formatted(std::time_t t) {
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

class GpxTimeTest : public ::testing::Test {
 protected:
  ScopedTimeZone zone{kGoldenZone};
};

TEST_F(GpxTimeTest, TheZoneRulesAreInstalled) {
  EXPECT_EQ(Mktime(2009, 7, 1, 12, 0, 0), 1246442400) << "Europe/Rome is UTC+2 in summer";
  EXPECT_EQ(Mktime(2009, 1, 1, 12, 0, 0), 1230807600) << "and UTC+1 in winter";
}

struct Case {
  const char* date;
  const char* time;
  const char* iso;  // "-" for no time
};

TEST_F(GpxTimeTest, Table) {
  const Case cases[] = {
      {"05/03/2009", "14.07.12", "2009-03-05T13:07:12Z"},  // winter: UTC+1
      {"05/07/2009", "14.07.12", "2009-07-05T12:07:12Z"},  // summer: UTC+2
      {"01/01/2009", "00.30.00", "2008-12-31T23:30:00Z"},  // back over a year's end
      {"01/03/2008", "00.00.00", "2008-02-29T23:00:00Z"},  // and over a leap day
      {"29/02/2008", "12.00.00", "2008-02-29T11:00:00Z"},
      {"29/02/2000", "12.00.00", "2000-02-29T11:00:00Z"},  // a leap year by 400
      {"31/12/2009", "23.59.59", "2009-12-31T22:59:59Z"},
      {"05-03-2009", "14:07:12", "2009-03-05T13:07:12Z"},  // separators are not examined
      {"05x03y2009", "14a07b12", "2009-03-05T13:07:12Z"},
      {"5/03/2009", "14.07.12", "-"},  // wrong lengths
      {"05/03/2009", "4.07.12", "-"},
      {"05/03/20091", "14.07.12", "-"},
      {"05/03/2009", "14.07.123", "-"},
      {"", "", "-"},
      {"29/02/2009", "12.00.00", "-"},  // no such dates
      {"29/02/1900", "12.00.00", "-"},  // no leap year by 100
      {"31/02/2008", "12.00.00", "-"},
      {"31/04/2009", "12.00.00", "-"},
      {"00/03/2009", "12.00.00", "-"},
      {"05/00/2009", "12.00.00", "-"},
      {"05/13/2009", "12.00.00", "-"},
      {"05/03/0000", "12.00.00", "-"},
      {"05/03/2009", "24.00.00", "-"},  // no such times
      {"05/03/2009", "23.60.00", "-"},
      {"05/03/2009", "23.59.60", "-"},
      {"05/O3/2009", "12.00.00", "-"},  // a non-digit where a digit goes
      {"05/03/2009", "1 .00.00", "-"},
      {"05/03/2009", "-1.00.00", "-"},
      {"05/03/+009", "12.00.00", "-"},
      {"01/01/0001", "00.30.00", "-"},  // UTC would fall before year 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Iso(c.date, c.time), c.iso) << c.date << " " << c.time;
  }
}

TEST_F(GpxTimeTest, NoTimeLeavesTheResultAlone) {
  LocalDayCache cache;
  char result[kIsoTimestampSize] = "untouched";
  EXPECT_FALSE(ToIsoTimestamp(result, "5/03/2009", "14.07.12", cache));
  EXPECT_FALSE(ToIsoTimestamp(result, "31/02/2009", "14.07.12", cache));
  EXPECT_STREQ(result, "untouched");
}

// The cache against mktime itself, for every minute of the days around both changes of 2009
// (29/03 02:00 -> 03:00 and 25/10 03:00 -> 02:00) and of an ordinary day, in order as one
// track logs them. mktime is asked after the day's start, since glibc takes a time of the
// repeated hour by the offset of its previous call: the first occurrence then. A time of the
// skipped hour, which mktime moves an hour on, is the moment of the change.
TEST_F(GpxTimeTest, EveryMinuteOfTheChangeDaysAsMktimeGivesItButTheSkippedHour) {
  const int days[][2] = {{28, 3}, {29, 3}, {30, 3}, {24, 10}, {25, 10}, {26, 10}, {5, 3}};
  LocalDayCache cache;
  int checked = 0;
  for (const auto& [day, month] : days) {
    for (int minute = 0; minute < 24 * 60; ++minute) {
      for (int second : {0, 59}) {
        char date[16], time[16];
        std::snprintf(date, sizeof date, "%02d/%02d/2009", day, month);
        std::snprintf(time, sizeof time, "%02d.%02d.%02d", minute / 60, minute % 60, second);
        const std::string got = Iso(date, time, cache);
        Mktime(2009, month, day, 0, 0, 0);
        const bool skipped = day == 29 && month == 3 && minute / 60 == 2;
        const std::string expected =
            skipped ? "2009-03-29T01:00:00Z"
                    : Formatted(Mktime(2009, month, day, minute / 60, minute % 60, second));
        ASSERT_EQ(got, expected) << date << " " << time;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 7 * 24 * 60 * 2);
  EXPECT_EQ(Iso("29/03/2009", "01.59.59", cache), "2009-03-29T00:59:59Z");
  EXPECT_EQ(Iso("29/03/2009", "03.00.00", cache), "2009-03-29T01:00:00Z");
  EXPECT_EQ(Iso("25/10/2009", "01.59.59", cache), "2009-10-24T23:59:59Z");
  EXPECT_EQ(Iso("25/10/2009", "03.00.00", cache), "2009-10-25T02:00:00Z");
}

TEST_F(GpxTimeTest, OnlyTheChangeDaysGoThroughMktimeForEachPoint) {
  LocalDayCache cache;
  for (const char* date : {"28/03/2009", "29/03/2009", "25/10/2009", "26/10/2009"}) {
    ASSERT_NE(Iso(date, "12.00.00", cache), "-");
  }
  auto day = [&](int key) {
    for (const auto& d : cache.days) {
      if (d.date == key) return d;
    }
    ADD_FAILURE() << key << " is not cached";
    return LocalDayCache::Day{};
  };
  EXPECT_EQ(day(20090328).startOffset, -3600);
  EXPECT_EQ(day(20090328).endOffset, -3600);
  EXPECT_EQ(day(20090329).startOffset, -3600);
  EXPECT_EQ(day(20090329).endOffset, -7200);
  EXPECT_EQ(day(20091025).startOffset, -7200);
  EXPECT_EQ(day(20091025).endOffset, -3600);
  EXPECT_EQ(day(20091026).startOffset, day(20091026).endOffset);
}

TEST_F(GpxTimeTest, TheRepeatedHourIsItsFirstOccurrenceWhateverCameBefore) {
  for (const char* before : {"05/01/2009", "05/07/2009"}) {
    LocalDayCache cache;
    Mktime(2009, 10, 25, 3, 30, 0);  // leaves glibc's guess at winter time
    Iso(before, "12.00.00", cache);
    EXPECT_EQ(Iso("25/10/2009", "02.30.00", cache), "2009-10-25T00:30:00Z") << before;
    EXPECT_EQ(Iso("25/10/2009", "03.30.00", cache), "2009-10-25T02:30:00Z");
    StartTrackTimes(cache);
    EXPECT_EQ(Iso("25/10/2009", "02.30.00", cache), "2009-10-25T00:30:00Z") << "a track anew";
  }
}

// Points of one track, in the order of the log, and the UTC times they get.
struct TrackPoint {
  const char* date;
  const char* time;
  const char* iso;
};

void ExpectTrack(const std::vector<TrackPoint>& points, const char* name) {
  LocalDayCache cache;
  StartTrackTimes(cache);
  std::string last;
  for (const TrackPoint& p : points) {
    const std::string got = Iso(p.date, p.time, cache);
    EXPECT_EQ(got, p.iso) << name << ": " << p.date << " " << p.time;
    EXPECT_GE(got, last) << name << ": a time runs backwards at " << p.time;
    last = got;
  }
}

// A track logged while the clocks change keeps its times in order: once its local time
// steps back into the repeated hour, that hour is its second occurrence (a time repeated is
// no step back); a time of the skipped hour is the moment of the change.
TEST_F(GpxTimeTest, ATrackThroughAChangeOfTheClocksNeverRunsBackwards) {
  ExpectTrack({{"25/10/2009", "02.50.00", "2009-10-25T00:50:00Z"},
               {"25/10/2009", "02.59.59", "2009-10-25T00:59:59Z"},
               {"25/10/2009", "02.00.00", "2009-10-25T01:00:00Z"},  // the clock went back
               {"25/10/2009", "02.05.00", "2009-10-25T01:05:00Z"},
               {"25/10/2009", "02.59.59", "2009-10-25T01:59:59Z"},
               {"25/10/2009", "03.00.00", "2009-10-25T02:00:00Z"}},
              "autumn");
  ExpectTrack({{"24/10/2009", "23.59.00", "2009-10-24T21:59:00Z"},
               {"25/10/2009", "02.10.00", "2009-10-25T00:10:00Z"},  // forward: the first
               {"25/10/2009", "02.20.00", "2009-10-25T00:20:00Z"}},
              "autumn, no step back");
  ExpectTrack({{"25/10/2009", "02.30.00", "2009-10-25T00:30:00Z"},
               {"25/10/2009", "02.30.00", "2009-10-25T00:30:00Z"},  // two fixes in one second
               {"25/10/2009", "02.45.00", "2009-10-25T00:45:00Z"}},
              "autumn, a second logged twice is no step back");
  ExpectTrack({{"29/03/2009", "01.59.00", "2009-03-29T00:59:00Z"},
               {"29/03/2009", "02.00.00", "2009-03-29T01:00:00Z"},  // no such local time
               {"29/03/2009", "02.30.00", "2009-03-29T01:00:00Z"},
               {"29/03/2009", "02.59.59", "2009-03-29T01:00:00Z"},
               {"29/03/2009", "03.00.00", "2009-03-29T01:00:00Z"},
               {"29/03/2009", "03.00.01", "2009-03-29T01:00:01Z"}},
              "spring");
  // A year on, the repeated hour is the first occurrence again.
  LocalDayCache cache;
  Iso("25/10/2009", "02.59.00", cache);
  Iso("25/10/2009", "02.01.00", cache);
  EXPECT_EQ(Iso("31/10/2010", "02.30.00", cache), "2010-10-31T00:30:00Z");
}

// Other zones: a change of half an hour (Lord Howe Island), and one at midnight's edge
// (New York's at 02:00, back to 01:00).
TEST(GpxTimeZonesTest, ChangesOfOtherSizesNeverRunBackwards) {
  {
    ScopedTimeZone zone("Australia/Lord_Howe");  // 2009-10-04 02:00 -> 02:30
    ExpectTrack({{"04/10/2009", "01.59.00", "2009-10-03T15:29:00Z"},
                 {"04/10/2009", "02.15.00", "2009-10-03T15:30:00Z"},
                 {"04/10/2009", "02.30.00", "2009-10-03T15:30:00Z"}},
                "Lord Howe, spring");
  }
  {
    ScopedTimeZone zone("America/New_York");  // 2009-11-01 02:00 -> 01:00
    ExpectTrack({{"01/11/2009", "01.50.00", "2009-11-01T05:50:00Z"},
                 {"01/11/2009", "01.10.00", "2009-11-01T06:10:00Z"},
                 {"01/11/2009", "02.00.00", "2009-11-01T07:00:00Z"}},
                "New York, autumn");
  }
}

TEST_F(GpxTimeTest, MoreDaysThanTheCacheHolds) {
  LocalDayCache cache;
  for (int round = 0; round < 2; ++round) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 28; day += 3) {
        char date[16];
        std::snprintf(date, sizeof date, "%02d/%02d/2009", day, month);
        LocalDayCache fresh;
        ASSERT_EQ(Iso(date, "10.20.30", cache), Iso(date, "10.20.30", fresh)) << date;
      }
    }
  }
}

// A log's points in order, as one export converts them with one cache: each the same as it
// would be alone. The UTC date changes within one local day, and back; a date word repeats
// around words that are no time, and around one that is no date.
TEST(GpxTimeZonesTest, PointsInOrderAsEachAlone) {
  ScopedTimeZone zone("America/New_York");
  const char* const points[][2] = {
      {"31/12/2009", "18.59.59"}, {"31/12/2009", "19.00.00"}, {"31/12/2009", "23.59.59"},
      {"01/01/2010", "00.00.00"}, {"01/01/2010", "24.00.00"}, {"01/01/2010", "00.00.0x"},
      {"01/01/2010", "00.00.01"}, {"31/02/2010", "00.00.02"}, {"01/01/2010", "00.00.03"},
      {"31/12/9999", "18.59.59"}, {"31/12/9999", "19.00.00"}, {"31/12/9999", "18.59.58"},
      {"31/12/2009", "19.00.01"}, {"31/12/2009", "18.00.00"},
  };
  LocalDayCache cache;
  for (const auto& [date, time] : points) {
    EXPECT_EQ(Iso(date, time, cache), Iso(date, time)) << date << " " << time;
  }
  EXPECT_EQ(Iso("31/12/9999", "18.59.59"), "9999-12-31T23:59:59Z");
}

TEST(GpxTimeZonesTest, OtherZones) {
  {
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(Iso("05/03/2009", "14.07.12"), "2009-03-05T14:07:12Z");
  }
  {
    ScopedTimeZone zone("America/New_York");
    EXPECT_EQ(Iso("31/12/2009", "23.30.00"), "2010-01-01T04:30:00Z");
    EXPECT_EQ(Iso("05/07/2009", "20.00.00"), "2009-07-06T00:00:00Z");
    EXPECT_EQ(Iso("31/12/9999", "23.30.00"), "-") << "UTC would need a fifth digit";
  }
}

}  // namespace

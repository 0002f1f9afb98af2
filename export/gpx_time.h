// GPX times are UTC, as GPX readers take them (GPSBabel reads a time without a zone as UTC,
// photo geotagging too), while the log holds the handheld's local date and time and no zone.
// A point's time is therefore its local time converted by the local time-zone rules of its
// date, as mktime with tm_isdst = -1 converts it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// "YYYY-MM-DDThh:mm:ssZ" and its terminator.
constexpr std::size_t kIsoTimestampSize = 21;

// The zone offsets of the local days that one export has met, so that the zone is consulted
// once per day and not at every point: on a day whose offset is the same at its start and
// at its end, a point's UTC time is plain arithmetic; only on a day with a change of offset
// (summer time) does each point go through mktime. Owned by one export pass; a few days are
// enough, since the lines of a log come in the order of their times.
struct LocalDayCache {
  struct Day {
    std::int32_t date = -1;  // year * 10000 + month * 100 + day; -1 for an unused entry
    bool placed = false;     // mktime could place the day's start and end
    // UTC minus local time in seconds, at 00:00:00 and at 23:59:59.
    std::int32_t startOffset = 0;
    std::int32_t endOffset = 0;
    // On a day with a change of offset: the UTC second from which endOffset holds.
    std::int64_t change = 0;
  };
  static constexpr std::size_t kDays = 8;
  std::array<Day, kDays> days{};
  std::size_t last = 0;  // the entry found last
  std::size_t next = 0;  // the entry that the next new day takes

  // The date word of the last point and what it gave, and the UTC date written last: the
  // points of one day repeat no work but their time of day.
  struct Date {
    char word[10] = {};
    bool known = false;  // word is a real date, with the fields below
    int year = 0, month = 0, day = 0;
    std::int64_t start = 0;  // its 00:00:00 counted as if it were UTC
    Day zone;                // its entry of days
  };
  Date lastDate;
  std::int64_t lastUtcDay = INT64_MIN;  // days since 1970-01-01 of lastUtcDate
  char lastUtcDate[10] = {};            // "YYYY-MM-DD"

  // The track of the points, so that its times never run backwards where the clocks went
  // back: its last point's local time (counted as if it were UTC), and the date whose
  // repeated hour is its second occurrence, once the track's local time stepped back into it.
  struct Track {
    std::int64_t lastLocal = INT64_MIN;
    std::int32_t secondOccurrence = -1;  // year * 10000 + month * 100 + day; -1 for none
  };
  Track track;
};

// A new track begins: its points are not compared with those of the track before.
void StartTrackTimes(LocalDayCache& cache);

// The UTC time of the local date word ("DD/MM/YYYY", any separators) and time word
// ("hh.mm.ss", any separators) of a log line, written into result as "2009-03-05T13:07:12Z";
// true. False, leaving result untouched, when the words are not 10 and 8
// characters long or name no real date and time of day (a non-digit where a digit goes,
// month 13, 31/02, hour 24, ...).
//
// Where the clocks change, a local time may name two moments or none. A time of the hour that
// the clocks repeat is its first occurrence, unless the track's local time stepped back into
// that hour (the clock went back while it logged): from then on the track's points in that
// hour are its second occurrence. A time that the clocks skipped is the moment of the change.
// So a track logged through a change keeps its times in order.
bool ToIsoTimestamp(char (&result)[kIsoTimestampSize], std::string_view date, std::string_view time,
                    LocalDayCache& cache);

// The UTC seconds of a log line's local date and time words, converted as ToIsoTimestamp
// converts the first point of a track; false for words that name no real date and time.
bool LocalStampToUtc(std::string_view date, std::string_view time, std::int64_t& utc);
// The same with the days that cache has met, for stamps in a row such as a log's tracks, so
// that the zone is asked once per day and not twice per stamp.
bool LocalStampToUtc(std::string_view date, std::string_view time, LocalDayCache& cache,
                     std::int64_t& utc);

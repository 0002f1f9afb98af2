#include "export/gpx_time.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr std::int64_t kDaySeconds = 86400;

struct LocalTime {
  int year, month, day, hour, minute, second;
};

// The decimal number of count digits at s[at], or -1 when one of them is no digit.
int Digits(std::string_view s, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    value = value * 10 + (s[i] - '0');
  }
  return value;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The separators are not examined, as they never were: only the digits make the time.
bool ParseDate(std::string_view date, LocalTime& t) {
  t.year = Digits(date, 6, 4);
  t.month = Digits(date, 3, 2);
  t.day = Digits(date, 0, 2);
  return t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month);
}

bool ParseTimeOfDay(std::string_view time, LocalTime& t) {
  t.hour = Digits(time, 0, 2);
  t.minute = Digits(time, 3, 2);
  t.second = Digits(time, 6, 2);
  return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 59;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back (Howard
// Hinnant's days_from_civil and civil_from_days).
std::int64_t DaysFromCivil(int year, int month, int day) {
  const std::int64_t y = year - (month <= 2);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2));
}

// mktime with tm_isdst = -1, so that the zone's rules decide whether summer time applies;
// false when it cannot place the time.
bool Mktime(const LocalTime& t, std::int64_t& utc) {
  std::tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  fields.tm_hour = t.hour;
  fields.tm_min = t.minute;
  fields.tm_sec = t.second;
  fields.tm_isdst = -1;
  errno = 0;
  const std::time_t result = std::mktime(&fields);
  if (result == -1 && errno != 0) return false;
  utc = result;
  return true;
}

// UTC minus local time at a UTC second, as the zone's rules give it.
bool OffsetAt(std::int64_t utc, std::int32_t& offset) {
  const std::time_t t = static_cast<std::time_t>(utc);
  std::tm fields{};
  if (localtime_r(&t, &fields) == nullptr) return false;
  offset = static_cast<std::int32_t>(-fields.tm_gmtoff);
  return true;
}

// The first UTC second after from whose offset is no longer fromOffset, up to to, which has
// another offset: halving the day takes some seventeen steps, once per day with a change.
bool FindChange(std::int64_t from, std::int64_t to, std::int32_t fromOffset, std::int64_t& change) {
  while (to - from > 1) {
    const std::int64_t middle = from + (to - from) / 2;
    std::int32_t offset = 0;
    if (!OffsetAt(middle, offset)) return false;
    (offset == fromOffset ? from : to) = middle;
  }
  change = to;
  return true;
}

const LocalDayCache::Day& DayOf(LocalDayCache& cache, const LocalTime& t, std::int64_t dayStart) {
  const std::int32_t date = t.year * 10000 + t.month * 100 + t.day;
  if (cache.days[cache.last].date == date) return cache.days[cache.last];
  for (std::size_t i = 0; i < cache.days.size(); ++i) {
    if (cache.days[i].date == date) {
      cache.last = i;
      return cache.days[i];
    }
  }
  cache.last = cache.next;
  cache.next = (cache.next + 1) % cache.days.size();
  LocalDayCache::Day& day = cache.days[cache.last];
  std::int64_t start = 0, end = 0;
  day.date = date;
  day.placed = Mktime({t.year, t.month, t.day, 0, 0, 0}, start) &&
               Mktime({t.year, t.month, t.day, 23, 59, 59}, end);
  day.startOffset = static_cast<std::int32_t>(start - dayStart);
  day.endOffset = static_cast<std::int32_t>(end - (dayStart + kDaySeconds - 1));
  if (day.placed && day.startOffset != day.endOffset) {
    day.placed = FindChange(start, end, day.startOffset, day.change);
  }
  return day;
}

// A point of a day on which the offset changes, local counted as if it were UTC. Read with
// the offset before the change it must lie before the change, read with the one after it at
// or after the change: where both readings hold, the clocks went back and repeat the hour;
// where neither does, the clocks skipped it.
std::int64_t OnChangeDay(const LocalDayCache::Day& zone, std::int64_t local,
                         LocalDayCache::Track& track) {
  const std::int64_t before = local + zone.startOffset;
  const std::int64_t after = local + zone.endOffset;
  const bool beforeHolds = before < zone.change;
  const bool afterHolds = after >= zone.change;
  if (beforeHolds && afterHolds) {
    // Stepping back into the repeated hour is the clock going back under the running track.
    if (track.lastLocal != INT64_MIN && local < track.lastLocal) track.secondOccurrence = zone.date;
    return track.secondOccurrence == zone.date ? after : before;
  }
  if (beforeHolds) return before;
  if (afterHolds) return after;
  return zone.change;
}

void PutDigits(char* at, int value, int count) {
  for (int i = count - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

// "YYYY-MM-DD" of a day since 1970-01-01; false for a year of more or less than four digits.
bool FormatUtcDate(char* at, std::int64_t days) {
  int year = 0, month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  if (year < 1 || year > 9999) return false;
  PutDigits(at, year, 4);
  at[4] = '-';
  PutDigits(at + 5, month, 2);
  at[7] = '-';
  PutDigits(at + 8, day, 2);
  return true;
}

// "00" to "99", for the time of day.
constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (int i = 0; i < 100; ++i) {
    digits[2 * i] = static_cast<char>('0' + i / 10);
    digits[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return digits;
}();

void PutTwoDigits(char* at, int value) { std::memcpy(at, &kTwoDigits[2 * value], 2); }

// Formats by arithmetic, with no gmtime per point, and the date only when it changes.
bool FormatUtc(char (&result)[kIsoTimestampSize], std::int64_t utc, LocalDayCache& cache) {
  std::int64_t days = utc / kDaySeconds;
  std::int64_t seconds = utc % kDaySeconds;
  if (seconds < 0) {
    seconds += kDaySeconds;
    --days;
  }
  if (days != cache.lastUtcDay) {
    if (!FormatUtcDate(cache.lastUtcDate, days)) return false;
    cache.lastUtcDay = days;
  }
  const int s = static_cast<int>(seconds);
  std::memcpy(result, cache.lastUtcDate, sizeof cache.lastUtcDate);
  result[10] = 'T';
  PutTwoDigits(result + 11, s / 3600);
  result[13] = ':';
  PutTwoDigits(result + 14, s / 60 % 60);
  result[16] = ':';
  PutTwoDigits(result + 17, s % 60);
  result[19] = 'Z';
  result[20] = '\0';
  return true;
}

// The date word's day: the last point's unless the word differs. A word that is no real
// date is not kept, and gives false.
const LocalDayCache::Date* DateOf(LocalDayCache& cache, std::string_view date) {
  LocalDayCache::Date& last = cache.lastDate;
  if (last.known && std::memcmp(last.word, date.data(), sizeof last.word) == 0) return &last;
  LocalTime t{};
  if (!ParseDate(date, t)) return nullptr;
  std::memcpy(last.word, date.data(), sizeof last.word);
  last.known = true;
  last.year = t.year;
  last.month = t.month;
  last.day = t.day;
  last.start = DaysFromCivil(t.year, t.month, t.day) * kDaySeconds;
  last.zone = DayOf(cache, t, last.start);
  return &last;
}

// A point's UTC seconds; the track learns its local time. False when the words name no
// real date and time.
bool PointToUtc(std::string_view date, std::string_view time, LocalDayCache& cache,
                std::int64_t& utc) {
  if (date.size() != sizeof cache.lastDate.word || time.size() != 8) return false;
  LocalTime t{};
  if (!ParseTimeOfDay(time, t)) return false;
  const LocalDayCache::Date* day = DateOf(cache, date);
  if (!day || !day->zone.placed) return false;
  const std::int64_t local = day->start + t.hour * 3600 + t.minute * 60 + t.second;
  utc = day->zone.startOffset == day->zone.endOffset ? local + day->zone.startOffset
                                                     : OnChangeDay(day->zone, local, cache.track);
  cache.track.lastLocal = local;
  return true;
}

}  // namespace

void StartTrackTimes(LocalDayCache& cache) { cache.track = {}; }

bool ToIsoTimestamp(char (&result)[kIsoTimestampSize], std::string_view date, std::string_view time,
                    LocalDayCache& cache) {
  std::int64_t utc = 0;
  if (!PointToUtc(date, time, cache, utc)) return false;
  return FormatUtc(result, utc, cache);
}

bool LocalStampToUtc(std::string_view date, std::string_view time, std::int64_t& utc) {
  LocalDayCache cache;
  return LocalStampToUtc(date, time, cache, utc);
}

bool LocalStampToUtc(std::string_view date, std::string_view time, LocalDayCache& cache,
                     std::int64_t& utc) {
  StartTrackTimes(cache);
  return PointToUtc(date, time, cache, utc);
}

/*
 * Turns one NMEA sentence into a struct. The three parsers take the same path: the line end is cut
 * off, length and checksum are checked, the rest is split at its commas, and address and field
 * count are compared before a value is read. Values go into a local struct that is copied out only
 * when all of them pass, so a false return leaves the caller's struct as it was. An empty number
 * or time is no error. The split fields are views into the caller's text, and nothing is kept
 * between calls.
 */
#include "platform/gps/nmea_parser.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// NMEA allows 82 characters with the line end; some receivers print a few more decimals.
constexpr std::size_t kLongestSentence = 120;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// True for an empty view too, so a caller that needs at least one digit checks the length itself,
// as ParseTime does for the fraction.
bool AllDigits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The comma-separated fields between '$' and '*', once the checksum holds.
bool SplitSentence(std::string_view sentence, std::vector<std::string_view>& fields) {
  // The checksum test expects '*' at the third place from the end, which a line end left on would
  // shift.
  while (!sentence.empty() && (sentence.back() == '\r' || sentence.back() == '\n')) {
    sentence.remove_suffix(1);
  }
  if (sentence.size() > kLongestSentence || !NmeaChecksumValid(sentence)) return false;
  std::string_view body = sentence.substr(1, sentence.size() - 4);
  fields.clear();
  for (;;) {
    const std::size_t comma = body.find(',');
    // With no comma left, substr takes the whole rest, so the last field is stored before the
    // return, and a trailing comma gives an empty one.
    fields.push_back(body.substr(0, comma));
    if (comma == std::string_view::npos) return true;
    body.remove_prefix(comma + 1);
  }
}

// "xxGGA": any talker of two capital letters.
bool IsAddress(std::string_view field, std::string_view type) {
  return field.size() == 5 && field[0] >= 'A' && field[0] <= 'Z' && field[1] >= 'A' &&
         field[1] <= 'Z' && field.substr(2) == type;
}

bool ParseDouble(std::string_view field, double& out) {
  if (field.empty()) {
    out = kNaN;
    return true;
  }
  // from_chars stops at the first character it cannot use, so the end is compared to refuse "12x";
  // it also reads "inf" and "nan", which isfinite refuses.
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
  return error == std::errc() && end == field.data() + field.size() && std::isfinite(out);
}

bool ParseInt(std::string_view field, int& out) {
  out = 0;
  if (field.empty()) return true;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), out);
  return error == std::errc() && end == field.data() + field.size() && out >= 0;
}

// hhmmss with an optional fraction of any length.
bool ParseTime(std::string_view field, NmeaTime& out) {
  out = NmeaTime{};
  if (field.empty()) return true;
  if (field.size() < 6 || !AllDigits(field.substr(0, 6))) return false;
  const auto two = [&](std::size_t at) { return (field[at] - '0') * 10 + (field[at + 1] - '0'); };
  int milliseconds = 0;
  if (field.size() > 6) {
    const std::string_view fraction = field.substr(7);
    if (field[6] != '.' || fraction.empty() || !AllDigits(fraction)) return false;
    // Digits past the third are checked but dropped, not rounded, so the result stays below 1000:
    // .5 gives 500 and .1239 gives 123.
    int scale = 100;
    for (std::size_t i = 0; i < fraction.size() && scale > 0; ++i, scale /= 10) {
      milliseconds += (fraction[i] - '0') * scale;
    }
  }
  const int h = two(0), m = two(2), s = two(4);
  if (h > 23 || m > 59 || s > 60) return false;  // 60: a leap second
  out = {h, m, s, milliseconds};
  return true;
}

// ddmmyy, or empty; a malformed date marks the sentence as garbled.
bool DateFieldValid(std::string_view field) {
  if (field.empty()) return true;
  if (field.size() != 6 || !AllDigits(field)) return false;
  const auto two = [&](std::size_t at) { return (field[at] - '0') * 10 + (field[at + 1] - '0'); };
  const int d = two(0), m = two(2);
  return d >= 1 && d <= 31 && m >= 1 && m <= 12;
}

// ddmm.mmmm or dddmm.mmmm and its hemisphere. The degrees are the digits before the last two
// of the whole part, taken as an integer; the minutes are parsed as written, so no precision
// is lost on the way to decimal degrees.
bool ParseCoordinate(std::string_view value, std::string_view hemisphere, double limit,
                     char positive, char negative, double& out) {
  out = kNaN;
  // Without a value the hemisphere is not looked at: the coordinate stays NaN and the sentence
  // still counts.
  if (value.empty()) return true;
  const std::size_t dot = value.find('.');
  const std::size_t whole = dot == std::string_view::npos ? value.size() : dot;
  if (whole < 3 || whole > 5 || !AllDigits(value.substr(0, whole))) return false;
  int degrees = 0;
  std::from_chars(value.data(), value.data() + whole - 2, degrees);
  double minutes = 0;
  const std::string_view minuteText = value.substr(whole - 2);
  // Only digits may follow the point, since ParseDouble alone would also take an exponent, as in
  // 07.5e1.
  if (minuteText.size() > 2 && !AllDigits(minuteText.substr(3))) return false;
  if (!ParseDouble(minuteText, minutes) || minutes >= 60) return false;
  // 4807.0380 has four whole digits: 48 degrees and 7.038 minutes, so 48 + 0.1173 = 48.1173. The
  // limit is tested on the sum: 9000.0 passes as a latitude, 9000.6 (90.01) does not.
  double result = degrees + minutes / 60.0;
  if (result > limit) return false;
  if (hemisphere.size() != 1) return false;
  if (hemisphere[0] == negative) {
    result = -result;
  } else if (hemisphere[0] != positive) {
    return false;
  }
  out = result;
  return true;
}

bool ParsePosition(const std::vector<std::string_view>& f, std::size_t at, double& latitude,
                   double& longitude) {
  return ParseCoordinate(f[at], f[at + 1], 90, 'N', 'S', latitude) &&
         ParseCoordinate(f[at + 2], f[at + 3], 180, 'E', 'W', longitude);
}

}  // namespace

// 12:35:19 gives 45319000. An invalid time, with hours at -1, comes out negative, so Valid() has
// to be asked first; 23:59:60 gives 86400000, a full day.
int NmeaTime::MillisecondsOfDay() const {
  return ((hours * 60 + minutes) * 60 + seconds) * 1000 + milliseconds;
}

bool NmeaChecksumValid(std::string_view sentence) {
  if (sentence.size() < 4 || sentence[0] != '$') return false;
  const std::size_t star = sentence.size() - 3;
  if (sentence[star] != '*') return false;
  const int high = HexDigit(sentence[star + 1]), low = HexDigit(sentence[star + 2]);
  if (high < 0 || low < 0) return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) {
    const unsigned char c = static_cast<unsigned char>(sentence[i]);
    // A further '$' or '*' inside, as when a cut-off sentence runs into the next, is refused even
    // if the XOR would match.
    if (c < 0x20 || c > 0x7e || c == '$' || c == '*') return false;
    sum ^= c;
  }
  return sum == static_cast<unsigned>(high * 16 + low);
}

bool ParseGga(std::string_view sentence, NmeaGga& out) {
  std::vector<std::string_view> f;
  // The two differential-station fields at the end are often left out.
  if (!SplitSentence(sentence, f) || f.size() < 13 || !IsAddress(f[0], "GGA")) return false;
  NmeaGga g{};
  // The 13 fields checked above keep each index used here in range. The units in f[10] and f[12]
  // are not compared.
  if (!ParseTime(f[1], g.time) || !ParsePosition(f, 2, g.latitude, g.longitude) ||
      !ParseInt(f[6], g.quality) || !ParseInt(f[7], g.satellites) || !ParseDouble(f[8], g.hdop) ||
      !ParseDouble(f[9], g.altitude) || !ParseDouble(f[11], g.geoidSeparation)) {
    return false;
  }
  out = g;
  return true;
}

bool ParseRmc(std::string_view sentence, NmeaRmc& out) {
  std::vector<std::string_view> f;
  // Receivers before NMEA 2.3 end after the magnetic variation; later ones add the mode.
  if (!SplitSentence(sentence, f) || f.size() < 12 || !IsAddress(f[0], "RMC")) return false;
  NmeaRmc r{};
  if (f[2] != "A" && f[2] != "V") return false;
  r.active = f[2] == "A";
  // Parsed only so that a garbled variation refuses the sentence; the value is dropped.
  double variation;
  if (!ParseTime(f[1], r.time) || !ParsePosition(f, 3, r.latitude, r.longitude) ||
      !ParseDouble(f[7], r.speedKnots) || !ParseDouble(f[8], r.course) || !DateFieldValid(f[9]) ||
      !ParseDouble(f[10], variation)) {
    return false;
  }
  if (f.size() > 12 && f[12].size() == 1) r.mode = f[12][0];
  out = r;
  return true;
}

bool ParseGst(std::string_view sentence, NmeaGst& out) {
  std::vector<std::string_view> f;
  if (!SplitSentence(sentence, f) || f.size() < 9 || !IsAddress(f[0], "GST")) return false;
  NmeaGst g{};
  // Like the variation of an RMC, these are parsed for their form and then dropped.
  double rms, major, minor, orientation, altitudeError;
  if (!ParseTime(f[1], g.time) || !ParseDouble(f[2], rms) || !ParseDouble(f[3], major) ||
      !ParseDouble(f[4], minor) || !ParseDouble(f[5], orientation) ||
      !ParseDouble(f[6], g.latitudeError) || !ParseDouble(f[7], g.longitudeError) ||
      !ParseDouble(f[8], altitudeError)) {
    return false;
  }
  out = g;
  return true;
}

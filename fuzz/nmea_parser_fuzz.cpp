// The NMEA sentence parser over any bytes: it never reads outside the sentence, and what it
// accepts carries a valid checksum and values within their ranges.
//
// Input: a byte, then the sentence. With bit 0 of the byte set the rest is the sentence's body
// only, between "$" and "*", and the target adds its checksum (with "\r\n" for bit 1), so
// that mutated fields reach the parser rather than fail the checksum.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/gps/nmea_parser.h"

namespace {

// NaN for an empty field, or within the limit.
bool Coordinate(double value, double limit) {
  return std::isnan(value) || std::fabs(value) <= limit;
}

void CheckTime(const NmeaTime& t) {
  if (!t.Valid()) return;
  FUZZ_CHECK(t.hours <= 23 && t.minutes >= 0 && t.minutes <= 59 && t.seconds >= 0 &&
             t.seconds <= 60 && t.milliseconds >= 0 && t.milliseconds <= 999);
  FUZZ_CHECK(t.MillisecondsOfDay() >= 0 && t.MillisecondsOfDay() < 86'401'000);
}

// The sentence without its line end, as the checksum covers it.
std::string_view WithoutLineEnd(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// "$body*hh": the checksum is the XOR of the body's characters.
std::string WithChecksum(std::string_view body, bool lineEnd) {
  unsigned sum = 0;
  for (const char c : body) sum ^= static_cast<unsigned char>(c);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string sentence = "$";
  sentence.append(body).append(1, '*').append(1, kHex[sum >> 4 & 15]).append(1, kHex[sum & 15]);
  if (lineEnd) sentence += "\r\n";
  return sentence;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ControlBytes control{{reinterpret_cast<const char*>(data), size}};
  const std::uint8_t mode = control.Take();
  const std::string made = mode & 1 ? WithChecksum(control.rest, mode & 2) : std::string();
  const std::string_view sentence = mode & 1 ? std::string_view(made) : control.rest;
  const bool checksum = NmeaChecksumValid(WithoutLineEnd(sentence));
  NmeaGga gga{};
  const bool isGga = ParseGga(sentence, gga);
  if (isGga) {
    FUZZ_CHECK(checksum);
    FUZZ_CHECK(Coordinate(gga.latitude, 90) && Coordinate(gga.longitude, 180));
    FUZZ_CHECK(gga.quality >= 0 && gga.satellites >= 0);
    FUZZ_CHECK(!std::isinf(gga.altitude) && !std::isinf(gga.geoidSeparation));
    CheckTime(gga.time);
  }
  NmeaRmc rmc{};
  if (ParseRmc(sentence, rmc)) {
    FUZZ_CHECK(checksum && !isGga);
    FUZZ_CHECK(Coordinate(rmc.latitude, 90) && Coordinate(rmc.longitude, 180));
    FUZZ_CHECK(!std::isinf(rmc.speedKnots) && !std::isinf(rmc.course));
    CheckTime(rmc.time);
  }
  return 0;
}

// NMEA sentences for tests: the body between '$' and '*', with its checksum made here.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

inline std::string NmeaSentence(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[4];
  std::snprintf(tail, sizeof tail, "*%02X", sum);
  return "$" + body + tail;
}

// A GGA or RMC sentence of a recording, stamped with another UTC time (and, for RMC, its
// date), its checksum made again. A service that judges fixes by the clock (GeoClue takes a
// GGA time later than now for yesterday's) must be fed the time a receiver would send now.
// Other sentences come back as they were.
inline std::string RestampedNmea(const std::string& sentence, std::time_t utc) {
  const std::size_t star = sentence.rfind('*');
  if (sentence.size() < 7 || sentence[0] != '$' || star == std::string::npos) return sentence;
  std::vector<std::string> fields(1);
  for (std::size_t i = 1; i < star; ++i) {
    if (sentence[i] == ',') {
      fields.emplace_back();
    } else {
      fields.back() += sentence[i];
    }
  }
  const std::string type = fields[0].size() == 5 ? fields[0].substr(2) : "";
  if ((type != "GGA" && type != "RMC") || fields.size() < 2) return sentence;
  std::tm tm{};
  gmtime_r(&utc, &tm);
  char text[40];  // room for any int, so that the compiler sees no truncation
  std::snprintf(text, sizeof text, "%02d%02d%02d.00", tm.tm_hour, tm.tm_min, tm.tm_sec);
  fields[1] = text;
  if (type == "RMC" && fields.size() > 9) {
    std::snprintf(text, sizeof text, "%02d%02d%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
    fields[9] = text;
  }
  std::string body;
  for (std::size_t i = 0; i < fields.size(); ++i) body += (i == 0 ? "" : ",") + fields[i];
  return NmeaSentence(body);
}

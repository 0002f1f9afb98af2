// NMEA sentences for tests: the body between '$' and '*', with its checksum made here.
#pragma once

#include <cstdio>
#include <string>

inline std::string NmeaSentence(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[4];
  std::snprintf(tail, sizeof tail, "*%02X", sum);
  return "$" + body + tail;
}

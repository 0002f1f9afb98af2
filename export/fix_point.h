// A point of an export: the latitude, longitude and altitude words of a fix line, in the
// log's order, whatever order a format writes them in.
#pragma once

#include <string_view>

#include "tracklog/log_groups.h"

struct FixPoint {
  std::string_view latitude;
  std::string_view longitude;
  std::string_view altitude;
};

// The point of a fix line as a LogGroupReader gave it: its third, fourth and fifth words.
inline FixPoint PointOf(const LogGroup& fix) { return {fix.words[2], fix.words[3], fix.words[4]}; }

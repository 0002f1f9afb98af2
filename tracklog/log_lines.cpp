#include "tracklog/log_lines.h"

#include "base/narrow_format.h"
#include "base/saturating_cast.h"

namespace {

// "DD/MM/YYYY hh.mm.ss Start of Log\n" with the run's start stamp.
std::string FormatStartLine(const char* stamp) { return NarrowFormat("%s Start of Log\n", stamp); }

}  // namespace

std::string FormatFixLine(const char* stamp, double latitude, double longitude, float altitude) {
  return NarrowFormat("%s ", stamp) +
         NarrowFormat("%f %f %d\n", latitude, longitude, SaturatingIntCast(altitude));
}

bool WriteStartLine(TrackLogFile& log, const char* stamp) {
  return AppendToTrackLog(log, FormatStartLine(stamp));
}

bool WriteFixLine(TrackLogFile& log, const char* stamp, double latitude, double longitude,
                  float altitude) {
  return AppendToTrackLog(log, FormatFixLine(stamp, latitude, longitude, altitude));
}

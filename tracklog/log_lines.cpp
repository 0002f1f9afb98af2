#include "tracklog/log_lines.h"

#include "base/narrow_format.h"
#include "base/saturating_cast.h"

std::string FormatStartLine(const char* stamp) { return NarrowFormat("%s Start of Log\n", stamp); }

std::string FormatFixLine(const char* stamp, double latitude, double longitude, float altitude) {
  return NarrowFormat("%s ", stamp) +
         NarrowFormat("%f %f %d\n", latitude, longitude, SaturatingIntCast(altitude));
}

bool WriteStartLine(TrackLogFile& log, const char* stamp) {
  return AppendTrackStart(log, FormatStartLine(stamp));
}

bool WriteFixLine(TrackLogFile& log, const char* stamp, double latitude, double longitude,
                  float altitude) {
  // Should a removal take the run's track, the run goes on in a new one that starts here.
  return AppendTrackFix(log, FormatFixLine(stamp, latitude, longitude, altitude),
                        FormatStartLine(stamp));
}

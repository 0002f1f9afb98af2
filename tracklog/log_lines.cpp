#include "tracklog/log_lines.h"

#include "base/narrow_format.h"
#include "base/saturating_cast.h"
#include "platform/files.h"

namespace {

int WriteDurably(std::FILE* log, const std::string& line) {
  if (log == nullptr) return 0;
  // The stream's buffer is empty between lines, so the flush hands the line to the kernel in
  // one write; the log is opened for appending, so the write lands whole at the end.
  if (std::fwrite(line.data(), 1, line.size(), log) != line.size()) return 0;
  if (std::fflush(log) != 0) return 0;
  return SyncData(fileno(log)) ? 1 : 0;
}

}  // namespace

std::string FormatStartLine(const char* stamp) { return NarrowFormat("%s Start of Log\n", stamp); }

std::string FormatFixLine(const char* stamp, double latitude, double longitude, float altitude) {
  return NarrowFormat("%s ", stamp) +
         NarrowFormat("%f %f %d\n", latitude, longitude, SaturatingIntCast(altitude));
}

int WriteStartLine(std::FILE* log, const char* stamp) {
  return WriteDurably(log, FormatStartLine(stamp));
}

int WriteFixLine(std::FILE* log, const char* stamp, double latitude, double longitude,
                 float altitude) {
  return WriteDurably(log, FormatFixLine(stamp, latitude, longitude, altitude));
}

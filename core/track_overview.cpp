#include "core/track_overview.h"

#include <cerrno>

#include "tracklog/log_groups.h"

OverviewResult ReadTrackOverview(const char* logPath, int track, TrackOverview& overview,
                                 const std::atomic<bool>* stop) {
  LogGroupReader log(logPath);
  if (!log.IsOpen()) {
    errno = log.OpenError();
    return OverviewResult::LogMissing;
  }
  overview = TrackOverview{};
  overview.number = track;
  bool found = false;
  TrackFigureTally tally;
  ShapeThinner shape;
  ProfileBuckets profile;
  LogGroup group;
  while (log.Next(group)) {
    if (stop && stop->load(std::memory_order_relaxed)) return OverviewResult::Stopped;
    if (group.track < track) continue;
    if (group.track > track) break;  // the rest of the log is other tracks'
    if (group.isStart) {
      found = true;
      overview.date.assign(group.words[0]);
      overview.time.assign(group.words[1]);
      continue;
    }
    const FixReading fix = ReadFix(group);
    tally.Add(fix);
    if (fix.hasPosition) shape.Add(fix.latitude, fix.longitude);
    if (fix.altitude) profile.Add(tally.Kilometres(), *fix.altitude);
  }
  if (log.Failed()) return OverviewResult::ReadFailed;
  if (!found) return OverviewResult::NoSuchTrack;
  overview.figures = tally.Figures(overview.date, overview.time);
  overview.shape = shape.Points();
  overview.profile = profile.Points();
  return OverviewResult::Read;
}

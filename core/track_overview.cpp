/*
 * Reads one track in a single pass over the log: ReadFixes drives the visitor, which feeds each
 * fix to the tally, the shape and the profile, and Finish then moves their results into the
 * caller's overview. Both public functions go through ReadOverview and differ only in passing a
 * stop flag or null. Finish runs only when the reading ended and met the track's start.
 */
#include "core/track_overview.h"

#include <cerrno>

#include "core/fix_stretches.h"
#include "tracklog/log_groups.h"

namespace {

// The one track's start, figures, shape and profile, fix by fix.
class OverviewVisitor : public FixVisitor {
 public:
  explicit OverviewVisitor(TrackOverview& overview) : overview_(overview) {}

  void Start(int, std::string_view date, std::string_view time) override {
    found_ = true;
    // Copied, because Finish needs both words again for the duration, after the last fix.
    overview_.date.assign(date);
    overview_.time.assign(time);
  }
  void Fix(int, const WorkedFix& fix) override {
    // Goes first, so that the profile below places this fix's altitude at the tally's distance
    // after this fix.
    tally_.Add(fix);
    if (fix.reading.hasPosition) shape_.Add(fix.reading.latitude, fix.reading.longitude);
    if (fix.reading.altitude) profile_.Add(tally_.Kilometres(), *fix.reading.altitude);
  }
  bool Found() const { return found_; }
  void Finish() {
    overview_.figures = tally_.Figures(overview_.date, overview_.time);
    overview_.shape = shape_.Points();
    overview_.profile = profile_.Points();
  }

 private:
  TrackOverview& overview_;
  bool found_ = false;
  TrackFigureTally tally_;
  ShapeThinner shape_;
  ProfileBuckets profile_;
};

OverviewResult ReadOverview(const char* logPath, int track, TrackOverview& overview,
                            const std::atomic<bool>* stop) {
  LogGroupReader log(logPath);
  if (!log.IsOpen()) {
    errno = log.OpenError();
    return OverviewResult::LogMissing;
  }
  // Clears an earlier reading's values, but only once the log is open: on LogMissing the caller's
  // overview stays untouched.
  overview = TrackOverview{};
  overview.number = track;
  OverviewVisitor visitor(overview);
  // Only this track's groups: the rest of the log after it is other tracks'.
  switch (ReadFixes(log, visitor, track, track, stop)) {
    case FixReadEnd::Failed:
      return OverviewResult::ReadFailed;
    case FixReadEnd::Stopped:
      return OverviewResult::Stopped;
    case FixReadEnd::Ended:
      break;
  }
  // By now number is set even though no such track was met.
  if (!visitor.Found()) return OverviewResult::NoSuchTrack;
  visitor.Finish();
  return OverviewResult::Read;
}

}  // namespace

OverviewResult ReadTrackOverview(const char* logPath, int track, TrackOverview& overview) {
  return ReadOverview(logPath, track, overview, nullptr);
}

OverviewResult ReadTrackOverview(const char* logPath, int track, TrackOverview& overview,
                                 const std::atomic<bool>& stop) {
  return ReadOverview(logPath, track, overview, &stop);
}

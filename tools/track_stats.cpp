/*
 * Turns the fixes of a log into one line of figures per track. ListTrackStats runs ReadFixes with
 * a visitor that tallies the fixes and, when a track ends, hands its summary and figures to the
 * callback before the tally is reset. AppendStatsLine makes text of such a record and knows
 * nothing of the reading.
 */
#include "tools/track_stats.h"

#include <cstring>

#include "base/fixed_format.h"
#include "core/fix_stretches.h"

namespace {

// The tracks one by one as ListTracks gives them, each with its tally.
class StatsVisitor : public FixVisitor {
 public:
  explicit StatsVisitor(const std::function<void(const TrackStats&)>& onTrack)
      : onTrack_(onTrack) {}

  void Start(int track, std::string_view date, std::string_view time) override {
    // A new start is what ends the track before it; at the first one inTrack_ is still false and
    // nothing is reported.
    End();
    track_.number = track;
    track_.date.assign(date);
    track_.time.assign(time);
    track_.fixes = 0;
    inTrack_ = true;
  }
  void Fix(int, const WorkedFix& fix) override {
    ++track_.fixes;
    tally_.Add(fix);
  }
  void End() {
    if (!inTrack_) return;
    onTrack_(TrackStats{track_, tally_.Figures(track_.date, track_.time, days_)});
    tally_.Reset();
    inTrack_ = false;
  }

 private:
  const std::function<void(const TrackStats&)>& onTrack_;
  TrackSummary track_;
  bool inTrack_ = false;
  TrackFigureTally tally_;
  LocalDayCache days_;
};

}  // namespace

bool ListTrackStats(LogGroupReader& log, const std::function<void(const TrackStats&)>& onTrack) {
  if (!log.IsOpen()) return false;
  StatsVisitor visitor(onTrack);
  const FixReadEnd end = ReadFixes(log, visitor);
  // No start follows the last track, so it is closed here, also when reading broke off: the
  // callback may have run although the result is false.
  visitor.End();
  return end == FixReadEnd::Ended;
}

namespace {

// As "%s" writes a string: up to its first zero byte.
void AppendWord(std::string& out, const std::string& word) {
  const void* zero = std::memchr(word.data(), '\0', word.size());
  out.append(word.data(), zero ? static_cast<const char*>(zero) - word.data() : word.size());
}

}  // namespace

void AppendStatsLine(std::string& out, const TrackStats& t) {
  AppendInteger(out, t.track.number);
  out += ' ';
  AppendWord(out, t.track.date);
  out += ' ';
  AppendWord(out, t.track.time);
  out += ' ';
  AppendInteger(out, t.track.fixes);
  out += ' ';
  AppendFixed(out, t.figures.kilometres, 3);
  out += ' ';
  AppendDuration(out, t.figures.seconds);
  out += ' ';
  AppendFixed(out, t.figures.ascent, 0);
  out += '\n';
}

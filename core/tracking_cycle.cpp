#include "core/tracking_cycle.h"

#include <cmath>

#include "base/saturating_cast.h"
#include "base/wide_format.h"
#include "core/bearing.h"
#include "core/direction_images.h"
#include "core/position_source.h"
#include "tracklog/log_lines.h"

namespace {

ReadOut ReadOutOf(const GPS_POSITION& fix) {
  return {WideFormat("%lf", fix.dblLatitude), WideFormat("%lf", fix.dblLongitude),
          WideFormat("%d", SaturatingIntCast(fix.flAltitudeWRTSeaLevel)),
          WideFormat("%d", SaturatingIntCast(KnotsToKmh(fix.flSpeed)))};
}

// The compass shows the direction of travel: the half-turn of the bearing back to the
// previous position, or the last direction when the device has not moved.
int TurnCompass(CycleCarry& next, const Position& previous, const Position& here) {
  if (next.course >= 0 && next.course <= 360) next.lastGoodCourse = next.course;
  next.course = FlatBearing(here.latitude, here.longitude, previous.latitude, previous.longitude);
  double shown = next.course <= 360 ? next.course : next.lastGoodCourse;
  shown += 180;
  while (shown >= 360) shown -= 360;
  return DirectionBitmap(Compass, shown);
}

std::u16string DistanceText(double metres) {
  return metres >= 1000 ? WideFormat("%.3f Km", metres / 1000) : WideFormat("%.3f m", metres);
}

// The distance, and the target's direction from the direction of travel that TurnCompass
// has just taken.
void ShowTarget(CycleResult& result, const Position& target, const Position& here) {
  const double distance =
      HaversineDistance(target.latitude, target.longitude, here.latitude, here.longitude);
  result.distance = DistanceText(distance);
  // Both bearings point backwards, so their half-turns cancel: 0 is straight ahead.
  double relative = FlatBearing(target.latitude, target.longitude, here.latitude, here.longitude);
  relative -= result.next.course > 360 ? result.next.lastGoodCourse : result.next.course;
  if (relative < 0) relative += 360;
  // Within a metre of the target, but not on it, the radar keeps its picture.
  if ((distance > 1.0 && relative <= 360) || (distance < 2.0 && relative > 360)) {
    result.radar = DirectionBitmap(Radar, relative);
  }
}

// The start line goes before any fix line of the run, so that no fix is ever counted to the
// track before it.
LogLines LogLinesOf(const CycleRun& run, const GPS_POSITION& fix) {
  return {run.startLineWritten ? std::string() : FormatStartLine(run.runStamp),
          FormatFixLine(run.now, fix.dblLatitude, fix.dblLongitude, fix.flAltitudeWRTSeaLevel),
          FormatStartLine(run.now)};
}

// A fix line stands for a report the receiver sent: one it has not sent again since the last
// line is not logged again with a new time. A driver that does not number its reports makes
// a new one for every poll.
bool IsNews(const GPS_POSITION& fix, std::uint64_t loggedReport) {
  return (fix.dwReportFlags & LODRIN_REPORT_NUMBERED) == 0 || fix.ullReportNumber != loggedReport;
}

std::u16string QualityText(const Poll& poll, bool hadFix) {
  const GPS_POSITION& r = poll.record;
  if (poll.valid) {
    std::u16string text;
    if ((r.dwReportFlags & LODRIN_REPORT_ACCURACY) != 0) {
      text = WideFormat("\u00b1 %d m", SaturatingIntCast(std::ceil(r.flHorizontalAccuracy)));
    }
    if ((r.dwReportFlags & LODRIN_REPORT_SATELLITES) != 0) {
      if (!text.empty()) text += u", ";
      text += WideFormat(r.dwSatellitesUsed == 1 ? "%u satellite" : "%u satellites",
                         static_cast<unsigned>(r.dwSatellitesUsed));
    }
    return text;
  }
  if (hadFix && (r.dwReportFlags & LODRIN_REPORT_NUMBERED) != 0 && r.dwReportAge > kMaximumFixAge) {
    return WideFormat("last fix %u s ago", static_cast<unsigned>(r.dwReportAge / 1000));
  }
  return u"";
}

std::u16string StatusText(bool valid, bool toggle) {
  if (valid) return toggle ? u"GPS on...-" : u"GPS on...+";
  return toggle ? u"Fixing ...-" : u"Fixing ...+";
}

}  // namespace

CycleResult StepCycle(const CycleRun& run, const Poll& poll, const Target& target) {
  CycleResult result;
  result.next = run.carried;
  const Position here{poll.record.dblLatitude, poll.record.dblLongitude};
  if (poll.valid) {
    result.readOut = ReadOutOf(poll.record);
    if (run.carried.previous) {
      result.compass = TurnCompass(result.next, *run.carried.previous, here);
      if (target.set) ShowTarget(result, target.position, here);
    }
    if (run.logging && IsNews(poll.record, run.carried.loggedReport)) {
      result.log = LogLinesOf(run, poll.record);
      result.next.loggedReport = poll.record.ullReportNumber;
    }
  }
  // Whatever the poll left, valid or not, once the run has had a valid fix.
  if (poll.valid || run.carried.previous) result.next.previous = here;
  result.status = StatusText(poll.valid, run.carried.statusToggle);
  result.quality = QualityText(poll, run.carried.previous.has_value());
  result.next.statusToggle = !run.carried.statusToggle;
  return result;
}

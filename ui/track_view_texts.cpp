/*
 * Turns a TrackOverview into what the track page displays: worded figures, a plot of the shape and
 * a plot of the altitudes. The three conversions are independent and only read the overview.
 * ShapePlot also finds the track's extent, from which RoundScaleLength picks the length of the
 * scale bar.
 */
#include "ui/track_view_texts.h"

#include <algorithm>
#include <cmath>

#include "base/narrow_format.h"
#include "platform/wide_text.h"

namespace {

constexpr double kLeastProfileSpanMetres = 50;

// A missing altitude becomes "-", which keeps it apart from a real height of "0 m".
std::string Metres(const std::optional<double>& metres) {
  return metres ? NarrowFormat("%.0f m", *metres) : "-";
}

}  // namespace

TrackViewTexts DescribeTrack(const TrackOverview& track) {
  const TrackFigures& f = track.figures;
  TrackViewTexts t;
  t.heading =
      NarrowFormat("Track %d, %s %s", track.number + 1, track.date.c_str(), track.time.c_str());
  t.fixes = NarrowFormat("%lld", f.fixes);
  t.distance = NarrowFormat("%.3f Km", f.kilometres);
  t.ascent = NarrowFormat("%.0f m", f.ascent);
  if (f.fixes == 0) {
    // Nothing was walked: every figure is 0.
    t.duration = FormatDuration(0);
    t.averageSpeed = "0.0 Km/h";
    t.lowest = t.highest = "0 m";
    return t;
  }
  t.duration = FormatDuration(f.seconds);
  const std::optional<double> speed = f.AverageKmh();
  t.averageSpeed = speed ? NarrowFormat("%.1f Km/h", *speed) : "-";
  t.lowest = Metres(f.lowest);
  t.highest = Metres(f.highest);
  return t;
}

double RoundScaleLength(double extentMetres) {
  const double most = extentMetres / 3;
  // Written as a negation so that NaN is turned away along with zero and negative values; log10
  // below needs a positive, finite number.
  if (!(most > 0) || !std::isfinite(most)) return 0;
  // For an extent of 1000 m, most is about 333 and power is 100; 5 * 100 is too long, 2 * 100
  // fits, so the bar is 200 m.
  const double power = std::pow(10.0, std::floor(std::log10(most)));
  for (double step : {5.0, 2.0, 1.0}) {
    if (step * power <= most) return step * power;
  }
  // Reached only if rounding in log10 or pow leaves power slightly above most.
  return power;
}

PlotData ShapePlot(const TrackOverview& track) {
  PlotData plot;
  plot.sameScale = true;
  plot.markEnds = true;
  if (track.figures.fixes == 0) plot.note = u"No fixes in this track.";
  if (track.shape.empty()) return plot;
  // The bounds start at the first point, not at 0, so they hold only the track itself; the empty
  // shape has already returned.
  double west = track.shape[0].east, east = west, south = track.shape[0].north, north = south;
  plot.points.reserve(track.shape.size());
  for (const ShapePoint& p : track.shape) {
    plot.points.push_back({p.east, p.north});
    west = std::min(west, p.east);
    east = std::max(east, p.east);
    south = std::min(south, p.north);
    north = std::max(north, p.north);
  }
  // The longer side decides. If all points coincide, the length is 0 and no scale text is set.
  plot.scaleLength = RoundScaleLength(std::max(east - west, north - south));
  if (plot.scaleLength > 0) {
    // A bar of 2000 reads "2 km" and one of 500 reads "500 m"; %g leaves out trailing zeros.
    const std::string text = plot.scaleLength >= 1000
                                 ? NarrowFormat("%g km", plot.scaleLength / 1000)
                                 : NarrowFormat("%g m", plot.scaleLength);
    plot.scaleText = Utf8ToUtf16(text);
  }
  return plot;
}

PlotData ProfilePlot(const TrackOverview& track) {
  PlotData plot;
  // Receivers' altitudes wander by metres; a walk on the flat should look flat.
  plot.leastSpanY = kLeastProfileSpanMetres;
  plot.points.reserve(track.profile.size());
  for (const ProfilePoint& p : track.profile) plot.points.push_back({p.kilometres, p.metres});
  return plot;
}

#include "ui/track_view_texts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/narrow_format.h"
#include "platform/wide_text.h"

namespace {

constexpr double kLeastProfileSpanMetres = 50;

// Figures beyond these are no walk, ride or flight but a log's garbage (an altitude word of
// -2147483648 or 1e308, a sum grown to inf): the page shows them as unknown, and so every
// figure it shows fits its field on a phone.
constexpr double kMostKilometres = 99999.999;               // two and a half times round the earth
constexpr double kLowestMetres = -1000;                     // below the shores of the Dead Sea
constexpr double kHighestMetres = 100000;                   // where space begins
constexpr double kMostAscentMetres = 1000000;               // a thousand kilometres of climbs
constexpr long long kMostSeconds = 10LL * 366 * 24 * 3600;  // ten years
// Five times the speed above which GPS receivers report no fix at all (about 1,900 km/h).
constexpr double kMostKmh = 10000;

bool IsRealAltitude(double metres) { return metres >= kLowestMetres && metres <= kHighestMetres; }

// Known, and out of all reason.
bool IsUnrealAltitude(const std::optional<double>& metres) {
  return metres && !IsRealAltitude(*metres);
}

std::string Metres(const std::optional<double>& metres) {
  return metres && IsRealAltitude(*metres) ? NarrowFormat("%.0f m", *metres) : "-";
}

bool IsRealDistance(double kilometres) { return kilometres >= 0 && kilometres <= kMostKilometres; }

std::optional<long long> RealDuration(const std::optional<long long>& seconds) {
  if (seconds && *seconds > kMostSeconds) return std::nullopt;
  return seconds;
}

// A climb from or to an altitude out of all reason is none.
std::string Ascent(const TrackFigures& f) {
  if (IsUnrealAltitude(f.lowest) || IsUnrealAltitude(f.highest)) return "-";
  if (!(f.ascent >= 0 && f.ascent <= kMostAscentMetres)) return "-";
  return NarrowFormat("%.0f m", f.ascent);
}

std::string AverageSpeed(const TrackFigures& f) {
  if (!IsRealDistance(f.kilometres) || !RealDuration(f.seconds)) return "-";
  const std::optional<double> speed = f.AverageKmh();
  return speed && *speed <= kMostKmh ? NarrowFormat("%.1f Km/h", *speed) : "-";
}

// A start and an end closer than this share of the shape's extent make a round trip.
constexpr double kRoundTripShare = 0.1;

// The compass point nearest to the direction east, north (not both 0).
const char* CompassPoint(double east, double north) {
  static constexpr const char* kPoints[] = {"north", "north-east", "east", "south-east",
                                            "south", "south-west", "west", "north-west"};
  const double degrees = std::atan2(east, north) * 180 / std::numbers::pi;  // clockwise from north
  const long sector = std::lround(degrees / 45);
  return kPoints[static_cast<std::size_t>((sector % 8 + 8) % 8)];
}

std::string DescribeShape(const TrackOverview& track) {
  const std::vector<ShapePoint>& shape = track.shape;
  if (track.figures.fixes == 0) return "No fixes in this track.";
  if (shape.empty()) return "No positions in this track.";
  double west = shape[0].east, east = west, south = shape[0].north, north = south;
  for (const ShapePoint& p : shape) {
    west = std::min(west, p.east);
    east = std::max(east, p.east);
    south = std::min(south, p.north);
    north = std::max(north, p.north);
  }
  const double extent = std::max(east - west, north - south);
  const double toEast = shape.back().east - shape.front().east;
  const double toNorth = shape.back().north - shape.front().north;
  // The length first when it is real: "5.3 km from ...", "5.3 km, ending ...".
  const double km = track.figures.kilometres;
  const std::string length = IsRealDistance(km) ? NarrowFormat("%.1f km", km) : std::string();
  std::string text;
  if (!(extent > 0)) {
    text = length.empty() ? "At one place" : length + ", at one place";
  } else if (std::hypot(toEast, toNorth) <= kRoundTripShare * extent) {
    text = length.empty() ? "Ending where it began" : length + ", ending where it began";
  } else {
    text = (length.empty() ? "From " : length + " from ") + CompassPoint(-toEast, -toNorth) +
           " to " + CompassPoint(toEast, toNorth);
  }
  return text;
}

std::string DescribeProfile(const std::vector<ProfilePoint>& profile) {
  if (profile.empty()) return "No altitudes in this track.";
  const auto [low, high] = std::minmax_element(
      profile.begin(), profile.end(),
      [](const ProfilePoint& a, const ProfilePoint& b) { return a.metres < b.metres; });
  // minmax_element gives the last of equal highest points; the first is where one gets there.
  const double highest = high->metres;
  const auto top = std::find_if(profile.begin(), profile.end(),
                                [highest](const ProfilePoint& p) { return p.metres == highest; });
  std::string text = "Altitude";
  const double over = profile.back().kilometres;
  if (IsRealDistance(over)) text += NarrowFormat(" over %.1f km", over);
  if (!IsRealAltitude(low->metres) || !IsRealAltitude(top->metres)) return text;
  return text + NarrowFormat(": lowest %.0f m at %.1f km, highest %.0f m at %.1f km", low->metres,
                             low->kilometres, top->metres, top->kilometres);
}

}  // namespace

TrackViewTexts DescribeTrack(const TrackOverview& track) {
  const TrackFigures& f = track.figures;
  TrackViewTexts t;
  t.heading =
      NarrowFormat("Track %d, %s %s", track.number + 1, track.date.c_str(), track.time.c_str());
  t.fixes = NarrowFormat("%lld", f.fixes);
  t.distance = IsRealDistance(f.kilometres) ? NarrowFormat("%.3f Km", f.kilometres) : "-";
  t.ascent = Ascent(f);
  if (f.fixes == 0) {
    // Nothing was walked: every figure is 0.
    t.duration = FormatDuration(0);
    t.averageSpeed = "0.0 Km/h";
    t.lowest = t.highest = "0 m";
    return t;
  }
  t.duration = FormatDuration(RealDuration(f.seconds));
  t.averageSpeed = AverageSpeed(f);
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
  plot.description = Utf8ToUtf16(DescribeShape(track));
  if (track.figures.fixes == 0) plot.note = u"No fixes in this track.";
  if (track.shape.empty()) return plot;
  double west = track.shape[0].east, east = west, south = track.shape[0].north, north = south;
  plot.points.reserve(track.shape.size());
  for (const ShapePoint& p : track.shape) {
    plot.points.push_back({p.east, p.north});
    west = std::min(west, p.east);
    east = std::max(east, p.east);
    south = std::min(south, p.north);
    north = std::max(north, p.north);
  }
  plot.scaleLength = RoundScaleLength(std::max(east - west, north - south));
  if (plot.scaleLength > 0) {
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
  plot.description = Utf8ToUtf16(DescribeProfile(track.profile));
  plot.points.reserve(track.profile.size());
  for (const ProfilePoint& p : track.profile) plot.points.push_back({p.kilometres, p.metres});
  return plot;
}

// What the track page shows of a track, as texts and plots: the figures as the page words
// them, the shape with its scale bar, the altitude profile.
#pragma once

#include <string>

#include "core/track_overview.h"
#include "platform/dialog/plot.h"

struct TrackViewTexts {
  std::string heading;  // "Track 3, 04/06/2023 13.41.13"
  std::string fixes, distance, duration, averageSpeed, lowest, highest, ascent;
};

TrackViewTexts DescribeTrack(const TrackOverview& track);
// North up, metres east and north, one scale; a scale bar of a round length. Described by its
// length and where it begins and ends: "5.3 km from south-west to north-east".
PlotData ShapePlot(const TrackOverview& track);
// Altitude in metres over kilometres. Described by its lowest and highest points: "Altitude
// over 5.3 km: lowest 1100 m at 0.0 km, highest 1301 m at 3.1 km".
PlotData ProfilePlot(const TrackOverview& track);
// The longest of 1, 2 and 5 times a power of ten that is at most a third of the extent, so
// that the bar takes a good part of the picture; 0 for no extent.
double RoundScaleLength(double extentMetres);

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
// North up, metres east and north, one scale; a scale bar of a round length.
PlotData ShapePlot(const TrackOverview& track);
// Altitude in metres over kilometres.
PlotData ProfilePlot(const TrackOverview& track);
// The longest of 1, 2 and 5 times a power of ten that is at most a third of the extent, so
// that the bar takes a good part of the picture; 0 for no extent.
double RoundScaleLength(double extentMetres);

// A plot control: a drawing that the view makes from data the model holds (a line through
// points, its ends marked, a scale bar), not from a bitmap, so that it is sharp at any size and
// pixel ratio and a test can read the points it shows.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct PlotPoint {
  double x = 0;
  double y = 0;
};

struct PlotData {
  // The line, in the plot's own units, in order.
  std::vector<PlotPoint> points;
  // One scale for both directions, the data centred (a map: a square stays square); otherwise
  // each direction fills the box on its own (a profile).
  bool sameScale = false;
  // The least extent in y that fills the box, so that a small wobble is not drawn as a cliff
  // (a profile of a flat walk stays flat); 0 for none.
  double leastSpanY = 0;
  // The first and the last point are marked (a start and an end).
  bool markEnds = false;
  // A bar of that length in x units, labelled scaleText; 0 for none.
  double scaleLength = 0;
  std::u16string scaleText;
  // Shown in place of the drawing when there are no points.
  std::u16string note;
  // What the drawing shows, in words, for a screen reader.
  std::u16string description;
};

// lParam const PlotData*: the control keeps a copy; nullptr clears it. Returns 1 for a plot.
constexpr UINT PLM_SETDATA = 0x0601;

// A page in a window wider than tall: the template's bands (rows of controls that no control
// crosses) flowed into columns side by side, as a newspaper's are, so that texts and taps keep
// a phone's sizes instead of shrinking to the window's height. Each band stays whole, and the
// bands keep the template's order, down the first column and on down the next.
#pragma once

#include <QRect>
#include <QSize>
#include <span>
#include <vector>

#include "platform/dialog/view.h"

// A phone's portrait page, in pixels across: the narrowest window that a template fills at a
// legible size. A narrower one (a phone whose texts are scaled up, which Qt's scale makes
// narrower) gets the page at this scale, taken apart into one column that scrolls.
inline constexpr int kPhonePixelsAcross = 360;

struct PageColumns {
  std::vector<WindowState> controls;  // the template's, moved into their columns
  int width = 0;                      // dialog units across all the columns
  int bottom = 0;  // the lowest dialog unit that the scale must fit (ContentBottom's)
  int count = 1;   // how many columns
};

// The template as it is: one column.
PageColumns OneColumn(std::span<const WindowState> controls, int width);
// The arrangement whose scale is the largest in `area`. A window wider than tall takes
// columns as long as they keep most of the one column's scale or a phone's: the width is then
// used, and the rows are not squeezed into the window's height.
PageColumns FlowIntoColumns(std::span<const WindowState> controls, int width, QSize area);
// The template in one column `across` dialog units wide, narrower than its own `width`: a
// window too narrow for the page at a legible size. Rows that fit stay as they are; wider
// ones are taken apart into lines, down the page in the template's order.
PageColumns UnfoldIntoColumn(std::span<const WindowState> controls, int width, int across);
// Plots at the foot of a column (with nothing else under them) take the column's height down
// to `bottom`, shared in the template's proportions: a plot is a picture that reads at any
// size, so it gives up room when a column is short and takes it when the column is tall.
void FitPlotsToColumn(std::span<const WindowState> controls, std::vector<QRect>& rects, int bottom);

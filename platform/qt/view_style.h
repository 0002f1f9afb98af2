// The look of the pages: one style sheet whose sizes follow the page font, so that a page
// laid out larger looks the same, only larger.
#pragma once

#include <QString>

struct StyleMetrics {
  int font = 0;     // the page font's pixel size
  int padding = 0;  // inside buttons, edits and combo boxes, across
  int radius = 0;
  int indicator = 0;  // the check box's square
  int spacing = 0;    // between that square and its text
  int arrow = 0;      // a combo box's drop-down button
  int bar = 0;        // height of the title bar and the soft-key bar
  int barFont = 0;    // their font's pixel size
  int row = 0;        // height of a list box's row
  int scrollBar = 0;  // width of a vertical scroll bar
  int tap = 0;        // the least height of what one taps: rows, bars' keys, menu items
  bool operator==(const StyleMetrics&) const = default;
};

// The bars' font follows the layout's scale alone, so that every page has the same bars;
// the controls' font may be smaller, when their texts need it. tapPixels is the least height
// of a tap target (TapPixels), 0 for none beyond the font's.
StyleMetrics MetricsFor(int fontPixels, int barFontPixels, int tapPixels = 0);
// The page's style sheet, in the font family given.
QString PageStyleSheet(const StyleMetrics& metrics, const QString& family);

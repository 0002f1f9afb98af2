// Controls one taps, grown to a thumb's size where the page has room for it: each as tall
// as the tap height (into the free room above and below it), push buttons wider into the
// free room between them, and a target still narrower than a tap widened at the cost of a
// field beside it, which scrolls its text. Pictures grow too, into the room around them.
// Order and places relative to each other stay; nothing comes to overlap.
#pragma once

#include <QRect>
#include <QSize>
#include <span>
#include <vector>

#include "platform/dialog/view.h"
#include "platform/qt/page_layout.h"

// Buttons, check boxes, drop-downs and fields; a list's rows are sized by the list.
bool TakesTaps(ControlKind kind);
struct TapSizes {
  int height = 0;  // the least height of a target
  int width = 0;   // the least width, which a field beside it gives up
  int gap = 0;     // the least room between two controls side by side
  // Set, a target still narrower than `width` grows into the free room beside it, up to
  // this width's edge: a page taken apart into lines has room beside its buttons.
  int areaWidth = 0;
};
// rects are the controls' boxes in a content area `areaHeight` high.
void FitTapTargets(std::span<const WindowState> controls, std::vector<QRect>& rects,
                   const TapSizes& sizes, int areaHeight);
// A page that scrolls has room down for its taps: each control one taps is made `tap` pixels
// high at that scale in its dialog units, and what lies under it moved down as far.
void GrowTapsDown(std::vector<WindowState>& controls, const PageScale& scale, int tap);
// Pictures (not icons) as wide as their box is tall, and then as tall as they are wide, in
// the free room beside, above and below them: two pictures side by side share the room
// between them, and keep `gap` pixels from their neighbours. A page stretched down for thumbs
// gives its pictures that height across too.
void GrowPictures(std::span<const WindowState> controls, std::vector<QRect>& rects, int gap,
                  QSize area);

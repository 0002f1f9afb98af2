// Where a template's controls go on a page: dialog units scaled to the page's width (or to
// its height, when the width would make the dialog too tall), stretched down into the room
// that a tall window has, and the page font's size.
#pragma once

#include <QRect>
#include <QSize>
#include <span>
#include <vector>

#include "platform/dialog/view.h"

struct PageScale {
  double unitX = 1;  // pixels per dialog unit across
  double unitY = 1;  // pixels per dialog unit down
  int left = 0;      // where dialog unit 0 lies across: the dialog is centred when narrowed
};

// A control's height in dialog units, a combo box's closed.
int ClosedHeight(const WindowState& control);
// The lowest dialog unit that a control reaches, combo boxes counted closed.
int ContentBottom(std::span<const WindowState> controls);
// The scale at which a dialog `width` dialog units wide, whose controls reach down to
// `bottom`, fills the area's width and still fits its height.
PageScale FitPage(QSize area, int width, int bottom);
// The least height of a control one taps in a window of that size: a thumb's (44 px and
// more) in a phone's portrait window, and growing with the window, so that a tall page is
// not a stylus's page with empty room under it; in a phone's portrait window (3:2 and taller)
// and in a window wider than tall (a phone on its side, a desktop's), never less than a
// thumb's, however low the window.
int TapPixels(QSize window);
// The least width of a control one taps: the tap height in a phone's portrait window (3:2
// and taller) and in a window wider than tall, 0 in others. The start size (4:3) keeps the
// templates' widths, as the handheld had them: there a target grows only into free room.
int TapWidthPixels(QSize window);
// The scale with its dialog units down stretched into a content area `contentHeight` high:
// a page without lists fills it (up to 1.8 times its height, or what taps need); a page with
// lists stretches only as far as its controls need for `tap` and leaves the rest to the
// lists' rows. Never less than the scale given, never taller than the area.
PageScale StretchDown(const PageScale& scale, std::span<const WindowState> controls,
                      int contentHeight, int tap);
// The room left under the lowest control, in pixels.
int BottomMarginPixels(const PageScale& scale);
// The control's box in pixels. A combo box's template height includes its dropped list: the
// closed box is as tall as a button.
QRect ControlRect(const WindowState& control, const PageScale& scale);
// The pixel size of the page font at that scale, before the texts are fitted into it.
int NominalFontPixels(const PageScale& scale);
// A list box shows whole rows of `row` pixels only, as the handheld's did. Our rows are taller
// than its, so a list is also kept off the controls that the template puts close under it.
void FitListBoxes(std::span<const WindowState> controls, std::vector<QRect>& rects, int row);
// Then lets the list boxes grow by whole rows into the room that a page taller than its
// template leaves under the lowest control (down to the bottom margin of a content area
// `contentHeight` high) in its columns, shared out evenly. The controls under a list move down with
// its bottom edge, so that the template's order stays and nothing comes to overlap.
void GrowListBoxes(std::span<const WindowState> controls, std::vector<QRect>& rects, int row,
                   const PageScale& scale, int contentHeight);

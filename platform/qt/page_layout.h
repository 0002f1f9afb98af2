// Where a template's controls go on a page: dialog units scaled to the page's width (or to
// its height, when the width would make the dialog too tall), and the page font's size.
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

// The lowest dialog unit that a control reaches, combo boxes counted closed.
int ContentBottom(std::span<const WindowState> controls);
// The scale at which a dialog `width` dialog units wide, whose controls reach down to
// `bottom`, fills the area's width and still fits its height.
PageScale FitPage(QSize area, int width, int bottom);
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
// `contentHeight` high), shared out evenly. The controls under a list move down with its
// bottom edge, so that the template's order stays and nothing comes to overlap.
void GrowListBoxes(std::span<const WindowState> controls, std::vector<QRect>& rects, int row,
                   const PageScale& scale, int contentHeight);

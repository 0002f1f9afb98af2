#include "platform/qt/page_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// A dialog unit is a quarter of the dialog font's average character width across and an
// eighth of its height down; for the handheld's 8-point face that is 6 by 13 pixels.
constexpr double kUnitAspect = (13.0 / 8.0) / (6.0 / 4.0);
// That face's em is about 11 of its 13 pixels of line height: 6.8 of the 8 units.
constexpr double kFontUnits = 6.8;
constexpr short kClosedComboHeight = 12;
// Room left under the lowest control, in dialog units.
constexpr int kBottomMargin = 4;

short HeightOf(const WindowState& control) {
  return control.kind == ControlKind::ComboBox ? std::min(control.box.h, kClosedComboHeight)
                                               : control.box.h;
}

}  // namespace

int ContentBottom(std::span<const WindowState> controls) {
  int bottom = 0;
  for (const WindowState& c : controls) bottom = std::max(bottom, c.box.y + HeightOf(c));
  return bottom + kBottomMargin;
}

PageScale FitPage(QSize area, int width, int bottom) {
  PageScale scale;
  if (width <= 0 || bottom <= 0 || area.isEmpty()) return scale;
  const double byWidth = static_cast<double>(area.width()) / width;
  const double byHeight = static_cast<double>(area.height()) / (bottom * kUnitAspect);
  scale.unitX = std::min(byWidth, byHeight);
  scale.unitY = scale.unitX * kUnitAspect;
  scale.left = static_cast<int>(std::lround((area.width() - width * scale.unitX) / 2));
  return scale;
}

QRect ControlRect(const WindowState& control, const PageScale& scale) {
  const DialogBox& b = control.box;
  // Both edges are rounded, so that neighbours that touch in dialog units touch on screen.
  const int left = scale.left + static_cast<int>(std::lround(b.x * scale.unitX));
  const int right = scale.left + static_cast<int>(std::lround((b.x + b.w) * scale.unitX));
  const int top = static_cast<int>(std::lround(b.y * scale.unitY));
  const int bottom = static_cast<int>(std::lround((b.y + HeightOf(control)) * scale.unitY));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int NominalFontPixels(const PageScale& scale) {
  return std::max(1, static_cast<int>(std::lround(scale.unitY * kFontUnits)));
}

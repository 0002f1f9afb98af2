#include "platform/qt/page_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A dialog unit is a quarter of the dialog font's average character width across and an
// eighth of its height down; for the handheld's 8-point face that is 6 by 13 pixels.
constexpr double kUnitAspect = (13.0 / 8.0) / (6.0 / 4.0);
// That face's em is about 11 of its 13 pixels of line height: 6.8 of the 8 units.
constexpr double kFontUnits = 6.8;
constexpr short kClosedComboHeight = 12;
// Room left under the lowest control, in dialog units.
constexpr int kBottomMargin = 4;

// The height of the templates' buttons, fields and closed drop-downs.
constexpr int kTapUnits = 12;
// A window this many taps high: 720 px gives 48 px, 480 px (the start size) 32 px.
constexpr int kTapsPerWindow = 15;
// A thumb's tap with a pixel or two to spare for rounding: a low window's least.
constexpr int kThumbPixels = 46;
// A page without lists fills a tall window, but its rows stay rows: at most this stretched.
constexpr double kLargestStretch = 1.8;

constexpr int kListFrame = 4;  // the focus frame, both sides
constexpr int kListGap = 3;    // between a list and the control under it

// The top of the highest control under the list and across from it; nullopt for none.
std::optional<int> NextTopUnder(const std::vector<QRect>& rects, std::size_t list) {
  std::optional<int> next;
  const QRect& l = rects[list];
  for (std::size_t j = 0; j < rects.size(); ++j) {
    const QRect& other = rects[j];
    const bool across = other.left() <= l.right() && other.right() >= l.left();
    if (j != list && across && other.top() > l.top()) {
      next = std::min(next.value_or(other.top()), other.top());
    }
  }
  return next;
}

int WholeRows(int height, int row) { return std::max(1, (height - kListFrame) / row); }

}  // namespace

int ClosedHeight(const WindowState& control) {
  return control.kind == ControlKind::ComboBox ? std::min(control.box.h, kClosedComboHeight)
                                               : control.box.h;
}

int ContentBottom(std::span<const WindowState> controls) {
  int bottom = 0;
  for (const WindowState& c : controls) bottom = std::max(bottom, c.box.y + ClosedHeight(c));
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

namespace {

bool PhonePortrait(QSize window) { return window.height() * 2 >= window.width() * 3; }

}  // namespace

int TapPixels(QSize window) {
  const int byHeight = std::max(0, window.height() / kTapsPerWindow);
  const bool thumbs = PhonePortrait(window) || window.width() > window.height();
  return thumbs ? std::max(byHeight, kThumbPixels) : byHeight;
}

int TapWidthPixels(QSize window) {
  return PhonePortrait(window) || window.width() > window.height() ? TapPixels(window) : 0;
}

PageScale StretchDown(const PageScale& scale, std::span<const WindowState> controls,
                      int contentHeight, int tap) {
  const int bottom = ContentBottom(controls);
  if (bottom <= 0 || scale.unitY <= 0 || contentHeight <= 0) return scale;
  const bool lists = std::any_of(controls.begin(), controls.end(), [](const WindowState& c) {
    return c.kind == ControlKind::ListBox;
  });
  const double fill = contentHeight / (bottom * scale.unitY);
  const double touch = tap / (kTapUnits * scale.unitY);
  const double limit = lists ? touch : std::max(touch, kLargestStretch);
  PageScale stretched = scale;
  stretched.unitY = scale.unitY * std::max(1.0, std::min(fill, limit));
  return stretched;
}

int BottomMarginPixels(const PageScale& scale) {
  return static_cast<int>(std::lround(kBottomMargin * scale.unitY));
}

QRect ControlRect(const WindowState& control, const PageScale& scale) {
  const DialogBox& b = control.box;
  // Both edges are rounded, so that neighbours that touch in dialog units touch on screen.
  const int left = scale.left + static_cast<int>(std::lround(b.x * scale.unitX));
  const int right = scale.left + static_cast<int>(std::lround((b.x + b.w) * scale.unitX));
  const int top = static_cast<int>(std::lround(b.y * scale.unitY));
  const int bottom = static_cast<int>(std::lround((b.y + ClosedHeight(control)) * scale.unitY));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int NominalFontPixels(const PageScale& scale) {
  return std::max(1, static_cast<int>(std::lround(scale.unitY * kFontUnits)));
}

void FitListBoxes(std::span<const WindowState> controls, std::vector<QRect>& rects, int row) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::ListBox) continue;
    QRect& list = rects[i];
    int bottom = list.bottom();
    if (const std::optional<int> next = NextTopUnder(rects, i)) {
      bottom = std::min(bottom, *next - kListGap);
    }
    list.setHeight(WholeRows(bottom - list.top() + 1, row) * row + kListFrame);
  }
}

void GrowListBoxes(std::span<const WindowState> controls, std::vector<QRect>& rects, int row,
                   const PageScale& scale, int contentHeight) {
  std::vector<std::size_t> lists;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind == ControlKind::ListBox) lists.push_back(i);
  }
  const int bottom = contentHeight - BottomMarginPixels(scale);
  if (lists.empty() || row <= 0) return;
  // The room under the lowest control of the lists' columns: a page flowed into columns
  // has room under a short column that a list in another cannot take.
  int lowest = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    for (std::size_t list : lists) {
      const QRect& l = rects[list];
      if (rects[i].left() <= l.right() && rects[i].right() >= l.left()) {
        lowest = std::max(lowest, rects[i].bottom() + 1);
      }
    }
  }
  if (bottom <= lowest) return;
  const int share = (bottom - lowest) / static_cast<int>(lists.size());
  const std::vector<QRect> before = rects;
  for (std::size_t list : lists) {
    const QRect& was = before[list];
    const std::optional<int> next = NextTopUnder(before, list);
    // A list takes up its own slack under it first (less than a row), then its share.
    const int room = next ? *next - kListGap - was.top() + share : bottom - rects[list].top();
    const int height = WholeRows(room, row) * row + kListFrame;
    if (height <= was.height()) continue;
    rects[list].setHeight(height);
    if (!next) continue;
    const int shift = std::max(0, was.top() + height + kListGap - *next);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const bool across = before[i].left() <= was.right() && before[i].right() >= was.left();
      if (across && before[i].top() > was.bottom()) rects[i].translate(0, shift);
    }
  }
}

#include "platform/qt/tap_targets.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// a and b share columns: one lies above the other, or they overlap.
bool SameColumns(const QRect& a, const QRect& b) {
  return a.left() <= b.right() && a.right() >= b.left();
}

// a and b share rows: one lies beside the other, or they overlap.
bool SameRows(const QRect& a, const QRect& b) {
  return a.top() <= b.bottom() && a.bottom() >= b.top();
}

// Free pixels between rects[i] and the nearest control above it (up) or below it, in its
// columns; the area's edges bound it too.
int RoomUpOrDown(const std::vector<QRect>& rects, std::size_t i, bool up, int areaHeight) {
  const QRect& r = rects[i];
  int room = up ? r.top() : areaHeight - 1 - r.bottom();
  for (std::size_t j = 0; j < rects.size(); ++j) {
    const QRect& o = rects[j];
    if (j == i || !SameColumns(r, o)) continue;
    if (up && o.bottom() < r.top()) room = std::min(room, r.top() - o.bottom() - 1);
    if (!up && o.top() > r.bottom()) room = std::min(room, o.top() - r.bottom() - 1);
  }
  return std::max(0, room);
}

// The nearest control beside rects[i] on its right (or left), in its rows.
std::optional<std::size_t> Beside(const std::vector<QRect>& rects, std::size_t i, bool right) {
  const QRect& r = rects[i];
  // How far o lies to that side of r; negative for a control that does not.
  const auto distance = [&r, right](const QRect& o) {
    return right ? o.left() - r.right() : r.left() - o.right();
  };
  std::optional<std::size_t> nearest;
  for (std::size_t j = 0; j < rects.size(); ++j) {
    if (j == i || !SameRows(r, rects[j]) || distance(rects[j]) <= 0) continue;
    if (!nearest || distance(rects[j]) < distance(rects[*nearest])) nearest = j;
  }
  return nearest;
}

// Taller up to the tap height: evenly up and down while both have room, the rest where
// there is room, so that a row's controls stay centred on one another.
void GrowTaller(std::vector<QRect>& rects, std::size_t i, int tap, int areaHeight) {
  const int need = tap - rects[i].height();
  if (need <= 0) return;
  const int above = RoomUpOrDown(rects, i, true, areaHeight);
  const int below = RoomUpOrDown(rects, i, false, areaHeight);
  int up = std::min(need / 2, above);
  const int down = std::min(need - up, below);
  up = std::min(need - down, above);
  rects[i].adjust(0, -up, 0, down);
}

// Push buttons side by side share the room between them beyond the least gap.
void WidenIntoGaps(std::span<const WindowState> controls, std::vector<QRect>& rects, int gap) {
  const std::vector<QRect> before = rects;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::PushButton) continue;
    const std::optional<std::size_t> next = Beside(before, i, true);
    if (!next || controls[*next].kind != ControlKind::PushButton) continue;
    const int spare = before[*next].left() - before[i].right() - 1 - gap;
    if (spare <= 0) continue;
    rects[i].setRight(rects[i].right() + spare / 2);
    rects[*next].setLeft(rects[*next].left() - (spare - spare / 2));
  }
}

// A target still narrower than `tap` takes the rest from a field beside it, when the field
// keeps room for two taps' width of its text.
void WidenIntoFields(std::span<const WindowState> controls, std::vector<QRect>& rects,
                     std::size_t i, int tap) {
  const int need = tap - rects[i].width();
  if (need <= 0) return;
  for (const bool right : {true, false}) {
    const std::optional<std::size_t> field = Beside(rects, i, right);
    if (!field || controls[*field].kind != ControlKind::Edit) continue;
    QRect& f = rects[*field];
    if (f.width() - need < 2 * tap) continue;
    if (right) {
      rects[i].setRight(rects[i].right() + need);
      f.setLeft(f.left() + need);
    } else {
      rects[i].setLeft(rects[i].left() - need);
      f.setRight(f.right() - need);
    }
    return;
  }
}

// Wider up to `width`, evenly left and right while both sides have room: the room beside is
// up to the nearest control in the box's rows (half of it when that is a picture too, which
// grows into it as well) or the area's edge, less the gap.
void GrowWider(std::span<const WindowState> controls, const std::vector<QRect>& before,
               std::vector<QRect>& rects, std::size_t i, int width, int gap, int areaWidth) {
  const int need = width - rects[i].width();
  if (need <= 0) return;
  int room[2] = {0, 0};  // left, right
  for (const bool right : {false, true}) {
    const QRect& r = before[i];
    int free = right ? areaWidth - 1 - r.right() : r.left();
    if (const std::optional<std::size_t> next = Beside(before, i, right)) {
      free = right ? before[*next].left() - r.right() - 1 : r.left() - before[*next].right() - 1;
      if (controls[*next].kind == ControlKind::Picture) free /= 2;
    }
    room[right ? 1 : 0] = std::max(0, free - gap);
  }
  int left = std::min(need / 2, room[0]);
  const int right = std::min(need - left, room[1]);
  left = std::min(need - right, room[0]);
  rects[i].adjust(-left, 0, right, 0);
}

}  // namespace

bool TakesTaps(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::ComboBox:
    case ControlKind::Edit:
      return true;
    default:
      return false;
  }
}

void FitTapTargets(std::span<const WindowState> controls, std::vector<QRect>& rects,
                   const TapSizes& sizes, int areaHeight) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (TakesTaps(controls[i].kind)) GrowTaller(rects, i, sizes.height, areaHeight);
  }
  WidenIntoGaps(controls, rects, sizes.gap);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (TakesTaps(controls[i].kind)) WidenIntoFields(controls, rects, i, sizes.width);
  }
  if (sizes.areaWidth <= 0) return;
  // One after the other, so that two neighbours do not both take the room between them.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (TakesTaps(controls[i].kind)) {
      GrowWider(controls, rects, rects, i, sizes.width, sizes.gap, sizes.areaWidth);
    }
  }
}

void GrowTapsDown(std::vector<WindowState>& controls, const PageScale& scale, int tap) {
  if (scale.unitY <= 0) return;
  const int units = static_cast<int>(std::ceil(tap / scale.unitY));
  const std::vector<WindowState> before = controls;
  std::vector<int> extra(before.size(), 0);
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (TakesTaps(before[i].kind)) extra[i] = std::max(0, units - ClosedHeight(before[i]));
  }
  // A control moves down by the most that a control above it grew and moved.
  std::vector<std::size_t> order(before.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&before](std::size_t a, std::size_t b) {
    return before[a].box.y < before[b].box.y;
  });
  std::vector<int> shift(before.size(), 0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    for (std::size_t m = 0; m < k; ++m) {
      const std::size_t above = order[m];
      const int bottom = before[above].box.y + ClosedHeight(before[above]);
      if (bottom <= before[i].box.y) shift[i] = std::max(shift[i], shift[above] + extra[above]);
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    controls[i].box.y = static_cast<short>(before[i].box.y + shift[i]);
    // A drop-down's box holds its list: the room made under it is where its closed box grows.
    if (before[i].kind != ControlKind::ComboBox) {
      controls[i].box.h = static_cast<short>(before[i].box.h + extra[i]);
    }
  }
}

void GrowPictures(std::span<const WindowState> controls, std::vector<QRect>& rects, int gap,
                  QSize area) {
  const std::vector<QRect> before = rects;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::Picture) continue;
    GrowWider(controls, before, rects, i, before[i].height(), gap, area.width());
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind == ControlKind::Picture) {
      GrowTaller(rects, i, rects[i].width(), area.height());
    }
  }
}

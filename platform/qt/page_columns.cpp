#include "platform/qt/page_columns.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "platform/qt/page_layout.h"

namespace {

// A plot counts at this share of its height when the columns are chosen: the rest it gives
// up to the texts and taps beside it.
constexpr double kPlotShare = 0.4;
// A window wider than tall takes columns while they keep this share of the one column's
// scale, or the scale of a phone's portrait page, whichever is less: a desktop's window gets
// its width used, a window barely wider than tall its texts' size.
constexpr double kColumnsShare = 0.75;
constexpr std::size_t kMostColumns = 3;
// Between the lines that a row taken apart becomes, and the page's margins across, in dialog
// units.
constexpr int kStackGapUnits = 4;
constexpr int kMarginUnits = 4;
constexpr int kRowOverlapUnits = 4;

bool IsText(ControlKind kind) { return kind == ControlKind::Label || kind == ControlKind::Icon; }

// Controls in dialog units, top to bottom; a band ends where no control crosses on down.
struct Band {
  int top = 0;
  int bottom = 0;
  std::vector<std::size_t> members;
  bool texts = true;  // labels and icons only
  bool plots = true;  // plots only
};

void Join(Band& into, const Band& band) {
  into.bottom = std::max(into.bottom, band.bottom);
  into.members.insert(into.members.end(), band.members.begin(), band.members.end());
  into.texts = into.texts && band.texts;
  into.plots = into.plots && band.plots;
}

std::vector<Band> BandsOf(std::span<const WindowState> controls) {
  std::vector<std::size_t> order(controls.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&controls](std::size_t a, std::size_t b) {
    return controls[a].box.y < controls[b].box.y;
  });
  std::vector<Band> bands;
  for (std::size_t i : order) {
    const WindowState& c = controls[i];
    const int top = c.box.y;
    if (bands.empty() || top >= bands.back().bottom) bands.push_back({top, top, {}, true, true});
    Band& band = bands.back();
    band.bottom = std::max(band.bottom, top + ClosedHeight(c));
    band.members.push_back(i);
    band.texts = band.texts && IsText(c.kind);
    band.plots = band.plots && c.kind == ControlKind::Plot;
  }
  return bands;
}

// A run of texts heads the controls under it (a label its field, a heading its list), so
// they go to a column together; texts over a plot, or at the foot, stand on their own.
std::vector<Band> ItemsOf(const std::vector<Band>& bands) {
  std::vector<Band> items;
  std::optional<Band> texts;
  for (const Band& band : bands) {
    if (band.texts) {
      if (texts) {
        Join(*texts, band);
      } else {
        texts = band;
      }
      continue;
    }
    if (texts && !band.plots) {
      Join(*texts, band);
      items.push_back(*texts);
      texts.reset();
      continue;
    }
    if (texts) items.push_back(*texts);
    texts.reset();
    items.push_back(band);
  }
  if (texts) items.push_back(*texts);
  return items;
}

// The height that a column of items[from, to) must have at least, plots counted in part.
double Measure(const std::vector<Band>& items, std::size_t from, std::size_t to) {
  double height = items[to - 1].bottom - items[from].top;
  for (std::size_t i = from; i < to; ++i) {
    if (items[i].plots) height -= (1 - kPlotShare) * (items[i].bottom - items[i].top);
  }
  return height;
}

// Where each column after the first begins, as indices into the items.
using Breaks = std::vector<std::size_t>;

double Tallest(const std::vector<Band>& items, const Breaks& breaks) {
  double tallest = 0;
  std::size_t from = 0;
  for (std::size_t c = 0; c <= breaks.size(); ++c) {
    const std::size_t to = c < breaks.size() ? breaks[c] : items.size();
    tallest = std::max(tallest, Measure(items, from, to));
    from = to;
  }
  return tallest;
}

// The breaks into `columns` columns whose tallest column is the lowest.
void Balance(const std::vector<Band>& items, std::size_t columns, Breaks& breaks,
             std::optional<Breaks>& best) {
  if (breaks.size() + 1 == columns) {
    if (!best || Tallest(items, breaks) < Tallest(items, *best)) best = breaks;
    return;
  }
  const std::size_t first = breaks.empty() ? 1 : breaks.back() + 1;
  const std::size_t still = columns - 1 - breaks.size();  // breaks still to place, this one too
  for (std::size_t at = first; at + still <= items.size(); ++at) {
    breaks.push_back(at);
    Balance(items, columns, breaks, best);
    breaks.pop_back();
  }
}

PageColumns Arrange(std::span<const WindowState> controls, int width,
                    const std::vector<Band>& items, const Breaks& breaks) {
  PageColumns page{{controls.begin(), controls.end()}, width, 0, 1};
  page.count = static_cast<int>(breaks.size()) + 1;
  page.width = width * page.count;
  const int top = items.front().top;
  std::size_t from = 0;
  for (std::size_t c = 0; c <= breaks.size(); ++c) {
    const std::size_t to = c < breaks.size() ? breaks[c] : items.size();
    const int dx = static_cast<int>(c) * width;
    const int dy = top - items[from].top;
    for (std::size_t i = from; i < to; ++i) {
      for (std::size_t m : items[i].members) {
        page.controls[m].box.x = static_cast<short>(page.controls[m].box.x + dx);
        page.controls[m].box.y = static_cast<short>(page.controls[m].box.y + dy);
      }
    }
    from = to;
  }
  const int margin = ContentBottom(controls) - items.back().bottom;
  page.bottom = top + static_cast<int>(std::ceil(Tallest(items, breaks))) + margin;
  return page;
}

// A group's extent in dialog units, combo boxes counted closed.
struct Extent {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

Extent ExtentOf(std::span<const WindowState> controls, const std::vector<std::size_t>& group) {
  Extent e{1 << 20, -(1 << 20), 1 << 20, -(1 << 20)};
  for (std::size_t i : group) {
    const DialogBox& b = controls[i].box;
    e.left = std::min(e.left, static_cast<int>(b.x));
    e.right = std::max(e.right, b.x + b.w);
    e.top = std::min(e.top, static_cast<int>(b.y));
    e.bottom = std::max(e.bottom, b.y + ClosedHeight(controls[i]));
  }
  return e;
}

// The group cut where no control crosses: down the page (rows) or across it (strips), each
// part in order, its members in the template's order. Down the page a control that reaches
// into the next row by a little (a list over its buttons) does not join the rows: the list
// is fitted off them later.
std::vector<std::vector<std::size_t>> CutGroup(std::span<const WindowState> controls,
                                               std::vector<std::size_t> group, bool across) {
  const auto start = [&](std::size_t i) { return across ? controls[i].box.x : controls[i].box.y; };
  const auto end = [&](std::size_t i) {
    return across ? controls[i].box.x + controls[i].box.w
                  : controls[i].box.y + ClosedHeight(controls[i]);
  };
  std::vector<std::size_t> order = group;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return start(a) < start(b); });
  std::vector<std::vector<std::size_t>> parts;
  int reach = 0;
  const int overlap = across ? 0 : kRowOverlapUnits;
  for (std::size_t i : order) {
    if (parts.empty() || start(i) >= reach - overlap) parts.emplace_back();
    parts.back().push_back(i);
    reach = std::max(reach, end(i));
  }
  for (auto& part : parts) std::sort(part.begin(), part.end());
  return parts;
}

void MoveGroup(std::vector<WindowState>& out, std::span<const WindowState> controls,
               const std::vector<std::size_t>& group, int dx, int dy) {
  for (std::size_t i : group) {
    out[i].box.x = static_cast<short>(controls[i].box.x + dx);
    out[i].box.y = static_cast<short>(controls[i].box.y + dy);
  }
}

int Unfold(std::span<const WindowState> controls, const std::vector<std::size_t>& group, int across,
           int left, int top, std::vector<WindowState>& out);

// Only icons: a small mark that the texts beside it belong to.
bool IconsOnly(std::span<const WindowState> controls, const std::vector<std::size_t>& strip) {
  return std::all_of(strip.begin(), strip.end(),
                     [&](std::size_t i) { return controls[i].kind == ControlKind::Icon; });
}

// Strips one under the other, as many side by side on a line as fit, as words do. An icon
// keeps the strip after it beside it, narrowed, rather than standing alone on a line.
int UnfoldStrips(std::span<const WindowState> controls,
                 const std::vector<std::vector<std::size_t>>& strips, int across, int left, int top,
                 std::vector<WindowState>& out) {
  int y = top;
  for (std::size_t from = 0; from < strips.size();) {
    std::vector<std::size_t> line = strips[from];
    std::size_t to = from + 1;
    for (; to < strips.size(); ++to) {
      std::vector<std::size_t> wider = line;
      wider.insert(wider.end(), strips[to].begin(), strips[to].end());
      const Extent w = ExtentOf(controls, wider);
      if (w.right - w.left > across) break;
      line = std::move(wider);
    }
    std::sort(line.begin(), line.end());
    const int gap = from == 0 ? 0 : kStackGapUnits;
    const Extent mark = ExtentOf(controls, line);
    if (to == from + 1 && to < strips.size() && IconsOnly(controls, line) &&
        3 * (mark.right - mark.left) <= across) {
      const Extent next = ExtentOf(controls, strips[to]);
      const int offset = mark.right - mark.left + std::max(kStackGapUnits, next.left - mark.right);
      MoveGroup(out, controls, line, left - mark.left, y + gap - mark.top);
      const int texts = Unfold(controls, strips[to], across - offset, left + offset, y + gap, out);
      y = std::max(y + gap + mark.bottom - mark.top, texts);
      from = to + 1;
      continue;
    }
    y = Unfold(controls, line, across, left, y + gap, out);
    from = to;
  }
  return y;
}

// Lays the group out `across` dialog units wide from (left, top) and gives back where it
// ends down the page. A group that fits keeps its shape; a wider one is taken apart into its
// rows, a row into its strips (packed side by side while they fit, as words on a line), and
// what cannot be taken apart is narrowed.
int Unfold(std::span<const WindowState> controls, const std::vector<std::size_t>& group, int across,
           int left, int top, std::vector<WindowState>& out) {
  const Extent e = ExtentOf(controls, group);
  if (e.right - e.left <= across) {
    MoveGroup(out, controls, group, left - e.left, top - e.top);
    return top + e.bottom - e.top;
  }
  const auto rows = CutGroup(controls, group, false);
  if (rows.size() > 1) {
    // Rows too wide with texts in them that stand in the same columns (figures in two
    // columns, a read-out beside the run's controls) go down as a block, column after
    // column; a row of buttons stays a row.
    const auto wide = [&](const std::vector<std::size_t>& row) {
      const Extent r = ExtentOf(controls, row);
      return r.right - r.left > across;
    };
    const auto texts = [&](const std::vector<std::size_t>& block) {
      return std::any_of(block.begin(), block.end(),
                         [&](std::size_t i) { return controls[i].kind == ControlKind::Label; });
    };
    int y = top;
    int lastBottom = e.top;
    for (std::size_t from = 0; from < rows.size();) {
      std::vector<std::size_t> block = rows[from];
      std::size_t to = from + 1;
      while (wide(block) && to < rows.size() && wide(rows[to])) {
        std::vector<std::size_t> joined = block;
        joined.insert(joined.end(), rows[to].begin(), rows[to].end());
        if (CutGroup(controls, joined, true).size() < 2) break;
        block = std::move(joined);
        ++to;
      }
      if (!texts(block)) {
        block = rows[from];
        to = from + 1;
      }
      std::sort(block.begin(), block.end());
      const Extent b = ExtentOf(controls, block);
      const int at = y + std::max(0, b.top - lastBottom);
      y = to - from > 1
              ? UnfoldStrips(controls, CutGroup(controls, block, true), across, left, at, out)
              : Unfold(controls, block, across, left, at, out);
      lastBottom = b.bottom;
      from = to;
    }
    return y;
  }
  const auto strips = CutGroup(controls, group, true);
  if (strips.size() > 1) return UnfoldStrips(controls, strips, across, left, top, out);
  // Controls that lie across each other: narrowed together.
  const double narrowing = static_cast<double>(across) / (e.right - e.left);
  for (std::size_t i : group) {
    const DialogBox& b = controls[i].box;
    out[i].box.x = static_cast<short>(left + std::lround((b.x - e.left) * narrowing));
    out[i].box.w = static_cast<short>(std::max(1L, std::lround(b.w * narrowing)));
    out[i].box.y = static_cast<short>(top + b.y - e.top);
  }
  return top + e.bottom - e.top;
}

double ScaleOf(const PageColumns& page, QSize area) {
  return FitPage(area, page.width, page.bottom).unitX;
}

}  // namespace

PageColumns OneColumn(std::span<const WindowState> controls, int width) {
  return {{controls.begin(), controls.end()}, width, ContentBottom(controls), 1};
}

PageColumns FlowIntoColumns(std::span<const WindowState> controls, int width, QSize area) {
  PageColumns one = OneColumn(controls, width);
  if (area.width() <= area.height() || controls.empty()) return one;
  const std::vector<Band> items = ItemsOf(BandsOf(controls));
  std::optional<PageColumns> best;
  for (std::size_t columns = 2; columns <= std::min(kMostColumns, items.size()); ++columns) {
    Breaks breaks;
    std::optional<Breaks> balanced;
    Balance(items, columns, breaks, balanced);
    if (!balanced) continue;
    PageColumns page = Arrange(controls, width, items, *balanced);
    if (!best || ScaleOf(page, area) > ScaleOf(*best, area)) best = std::move(page);
  }
  const double enough =
      std::min(kColumnsShare * ScaleOf(one, area), static_cast<double>(kPhonePixelsAcross) / width);
  if (best && ScaleOf(*best, area) >= enough) return *best;
  return one;
}

PageColumns UnfoldIntoColumn(std::span<const WindowState> controls, int width, int across) {
  PageColumns page = OneColumn(controls, width);
  if (controls.empty() || across >= width) return page;
  std::vector<std::size_t> all(controls.size());
  std::iota(all.begin(), all.end(), std::size_t{0});
  const Extent e = ExtentOf(controls, all);
  Unfold(controls, all, std::max(1, across - 2 * kMarginUnits), kMarginUnits, e.top, page.controls);
  page.width = across;
  page.bottom = ContentBottom(page.controls);
  return page;
}

void FitPlotsToColumn(std::span<const WindowState> controls, std::vector<QRect>& rects,
                      int bottom) {
  const auto across = [](const QRect& a, const QRect& b) {
    return a.left() <= b.right() && a.right() >= b.left();
  };
  // The plots with nothing but plots under them.
  std::vector<std::size_t> foot;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::Plot) continue;
    bool alone = true;
    for (std::size_t j = 0; j < controls.size() && alone; ++j) {
      alone = controls[j].kind == ControlKind::Plot || !across(rects[i], rects[j]) ||
              rects[j].top() <= rects[i].top();
    }
    if (alone) foot.push_back(i);
  }
  std::vector<bool> done(controls.size(), false);
  for (std::size_t i : foot) {
    if (done[i]) continue;
    std::vector<std::size_t> group;
    for (std::size_t j : foot) {
      if (across(rects[i], rects[j])) group.push_back(j);
    }
    int top = rects[i].top();
    int low = rects[i].bottom() + 1;
    for (std::size_t j : group) {
      top = std::min(top, rects[j].top());
      low = std::max(low, rects[j].bottom() + 1);
    }
    if (bottom <= top || low <= top) continue;
    const double stretch = static_cast<double>(bottom - top) / (low - top);
    const auto at = [top, stretch](int y) {
      return top + static_cast<int>(std::lround((y - top) * stretch));
    };
    for (std::size_t j : group) {
      done[j] = true;
      QRect& r = rects[j];
      r = QRect(QPoint(r.left(), at(r.top())), QPoint(r.right(), at(r.bottom() + 1) - 1));
    }
  }
}

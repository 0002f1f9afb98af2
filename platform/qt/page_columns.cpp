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
// scale, or the scale of a phone's portrait page (this many pixels across), whichever is less:
// a desktop's window gets its width used, a window barely wider than tall its texts' size.
constexpr double kColumnsShare = 0.75;
constexpr int kPhonePixelsAcross = 360;
constexpr std::size_t kMostColumns = 3;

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

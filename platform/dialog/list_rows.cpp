/*
 * Keeps selected rows as sorted half-open ranges with a gap between neighbours, so a run of a
 * million rows costs one pair. Single-row lookups and changes find their range by binary search,
 * which relies on that order. Set therefore joins ranges that come to touch, and trims or splits
 * one that loses a row.
 */
#include "platform/dialog/list_rows.h"

#include <algorithm>

namespace {

using Range = std::pair<int, int>;

}  // namespace

bool RowRanges::Contains(int row) const {
  // The first range that ends after the row.
  const auto it = std::upper_bound(ranges_.begin(), ranges_.end(), row,
                                   [](int r, const Range& range) { return r < range.second; });
  return it != ranges_.end() && it->first <= row;
}

void RowRanges::Set(int row, bool selected) {
  if (row < 0) return;
  if (selected) {
    // The first range that ends at the row or after it: it holds the row, ends right before
    // it, or lies wholly after it.
    auto it = std::lower_bound(ranges_.begin(), ranges_.end(), row,
                               [](const Range& range, int r) { return range.second < r; });
    if (it != ranges_.end() && it->first <= row) {
      if (row < it->second) return;
      // The row is the range's end here: row 5 turns [2, 5) into [2, 6), and a following [6, 9) is
      // then joined to make [2, 9).
      it->second = row + 1;
      const auto next = it + 1;
      if (next != ranges_.end() && next->first == it->second) {
        it->second = next->second;
        ranges_.erase(next);
      }
      return;
    }
    if (it != ranges_.end() && it->first == row + 1) {
      it->first = row;
      return;
    }
    ranges_.insert(it, Range{row, row + 1});
    return;
  }
  const auto it = std::upper_bound(ranges_.begin(), ranges_.end(), row,
                                   [](int r, const Range& range) { return r < range.second; });
  if (it == ranges_.end() || it->first > row) return;
  if (it->first == row) {
    // Clearing 4 in [4, 5) would leave the empty [5, 5), which is erased.
    if (++it->first == it->second) ranges_.erase(it);
  } else if (row == it->second - 1) {
    --it->second;
  } else {
    // Saved before the end is cut: clearing 4 in [2, 7) leaves [2, 4) and [5, 7).
    const Range after{row + 1, it->second};
    it->second = row;
    ranges_.insert(it + 1, after);
  }
}

void RowRanges::SetAll(int count, bool selected) {
  ranges_.clear();
  if (selected && count > 0) ranges_.push_back(Range{0, count});
}

long long RowRanges::Count() const {
  long long total = 0;
  for (const Range& range : ranges_) total += range.second - range.first;
  return total;
}

std::size_t RowRanges::CopyRows(int* out, std::size_t room) const {
  std::size_t written = 0;
  for (const Range& range : ranges_) {
    for (int row = range.first; row < range.second; ++row) {
      // Tested before the write, so room 0 never touches the buffer.
      if (written == room) return written;
      out[written++] = row;
    }
  }
  return written;
}

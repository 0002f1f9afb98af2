// The rows of a list whose texts are fetched as they are drawn (LBS_ROWSONDEMAND), and the
// selection of such a list kept as ranges: a list of millions of rows costs its source's own
// memory, not a text per row, and selecting every row is one range.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

// Gives a list its row count and, on demand, each row's text and data. Never changes once
// handed to a list; called on any thread, so what it reads must be safe to share.
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int Count() const = 0;
  // The row's text (0 <= row < Count()); each call is counted.
  std::u16string Text(int row) const {
    fetched_.fetch_add(1, std::memory_order_relaxed);
    return FetchText(row);
  }
  virtual LPARAM Data(int row) const = 0;
  // How many row texts were fetched so far.
  long long Fetched() const { return fetched_.load(std::memory_order_relaxed); }

 protected:
  virtual std::u16string FetchText(int row) const = 0;

 private:
  mutable std::atomic<long long> fetched_{0};
};

// Rows as sorted, disjoint ranges [first, end) that never touch: two neighbouring ranges
// would be one.
class RowRanges {
 public:
  bool Contains(int row) const;
  void Set(int row, bool selected);
  // Every row of a list of count rows, or none.
  void SetAll(int count, bool selected);
  long long Count() const;
  // The first rows, ascending, at most room of them; returns how many were written.
  std::size_t CopyRows(int* out, std::size_t room) const;
  const std::vector<std::pair<int, int>>& Ranges() const { return ranges_; }
  bool operator==(const RowRanges&) const = default;

 private:
  std::vector<std::pair<int, int>> ranges_;
};

/*
 * Feeds a list view from one of two stores: a copied vector of items, or a shared row source asked
 * for a text when the view wants it. SetRows picks the path and reports whether the view was reset
 * and whether the selection must be mirrored again. Selection never goes through data(); callers
 * read it with IsSelected or SelectedRanges afterwards.
 */
#include "platform/qt/list_rows_model.h"

#include <algorithm>

namespace {

// Lists of different lengths compare unequal too, so SetItems can index both with one counter once
// this holds.
bool SameTexts(const std::vector<ItemState>& a, const std::vector<ItemState>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ItemState& x, const ItemState& y) { return x.text == y.text; });
}

}  // namespace

int ListRowsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return source_ ? sourceRows_ : static_cast<int>(rows_.size());
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  if (role != Qt::DisplayRole) return {};
  if (source_) return QString::fromStdU16String(source_->Text(index.row()));
  return QString::fromStdU16String(rows_[static_cast<std::size_t>(index.row())].text);
}

ListRowsModel::Change ListRowsModel::SetRows(const WindowState& state) {
  if (state.rowSource || source_) return SetSource(state);
  return SetItems(state.items);
}

ListRowsModel::Change ListRowsModel::SetSource(const WindowState& state) {
  // Sources are compared by pointer and counted only here, so the row count stays fixed until
  // another source object arrives.
  if (state.rowSource != source_) {
    beginResetModel();
    rows_.clear();
    source_ = state.rowSource;
    sourceRows_ = source_ ? source_->Count() : 0;
    selectedRows_ = state.selectedRows;
    endResetModel();
    return {true, true};
  }
  if (selectedRows_ == state.selectedRows) return {};
  selectedRows_ = state.selectedRows;
  return {false, true};
}

ListRowsModel::Change ListRowsModel::SetItems(const std::vector<ItemState>& rows) {
  if (!SameTexts(rows_, rows)) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
    return {true, true};
  }
  Change change;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows_[i].selected == rows[i].selected) continue;
    rows_[i].selected = rows[i].selected;
    change.selection = true;
  }
  return change;
}

bool ListRowsModel::IsSelected(int row) const {
  if (source_) return row >= 0 && row < sourceRows_ && selectedRows_.Contains(row);
  return row >= 0 && row < rowCount() && rows_[static_cast<std::size_t>(row)].selected;
}

std::vector<std::pair<int, int>> ListRowsModel::SelectedRanges() const {
  if (source_) return selectedRows_.Ranges();
  std::vector<std::pair<int, int>> ranges;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!rows_[i].selected) continue;
    const int row = static_cast<int>(i);
    // Ends are exclusive: with rows 2, 3 and 5 selected, row 3 meets the end of [2, 3) and makes
    // it [2, 4), while 5 opens [5, 6).
    if (!ranges.empty() && ranges.back().second == row) {
      ranges.back().second = row + 1;
    } else {
      ranges.emplace_back(row, row + 1);
    }
  }
  return ranges;
}

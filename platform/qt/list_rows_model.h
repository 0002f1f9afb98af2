// The rows of a list box as the dialog model holds them, for a QListView: texts and whether
// each row is selected. The texts become Qt strings only when a row is drawn, and the
// selection is handed on as ranges (the view's selection model mirrors them), so that a list
// of a hundred thousand rows is taken in and redrawn in one pass. A list with a row source
// (LBS_ROWSONDEMAND) holds no rows at all: each text is fetched from the source as the row is
// drawn.
#pragma once

#include <QAbstractListModel>
#include <utility>
#include <vector>

#include "platform/dialog/view.h"

class ListRowsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  struct Change {
    bool reset = false;      // new texts or a new source: every row anew
    bool selection = false;  // some row's selection changed (also after a reset)
  };
  // Takes the dialog model's rows: a reset when their texts (or source) changed.
  Change SetRows(const WindowState& state);
  bool IsSelected(int row) const;
  // The selected rows as ascending ranges [first, end).
  std::vector<std::pair<int, int>> SelectedRanges() const;

 private:
  Change SetItems(const std::vector<ItemState>& rows);
  Change SetSource(const WindowState& state);

  std::vector<ItemState> rows_;
  std::shared_ptr<const RowSource> source_;
  int sourceRows_ = 0;
  RowRanges selectedRows_;
};

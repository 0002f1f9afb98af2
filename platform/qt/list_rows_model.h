// The rows of a list box as the dialog model holds them, for a QListView: texts and whether
// each row is selected. The texts become Qt strings only when a row is drawn, and the
// selection is a role of the rows rather than a QItemSelectionModel, so that a list of a
// hundred thousand rows is taken in and redrawn in one pass.
#pragma once

#include <QAbstractListModel>
#include <vector>

#include "platform/dialog/view.h"

class ListRowsModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // True for a row that the dialog model has selected.
  static constexpr int kSelectedRole = Qt::UserRole + 1;

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Takes the dialog model's rows: a reset when their texts changed, else one change signal
  // over the rows whose selection changed. True when the rows were reset.
  bool SetRows(const std::vector<ItemState>& rows);
  bool IsSelected(int row) const;

 private:
  std::vector<ItemState> rows_;
};

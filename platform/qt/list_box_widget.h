// A list box as the handheld has it: the dialog model owns the selection, the widget only
// shows it and reports taps. A tap selects a row (toggles it in a multiple-selection list).
// Arrows select the next row of a single-selection list, and Enter there is a double tap
// when the list notifies; in a multiple-selection list arrows move the caret and Space
// toggles the row under it. The view's selection model mirrors the dialog model's, so that a
// screen reader hears each row's selected state and its changes; a reader's own selecting
// (a row's toggle action) becomes a tap.
#pragma once

#include <QListView>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dialog/view.h"

class ListRowsModel;

class ListBoxWidget : public QListView {
  Q_OBJECT

 public:
  ListBoxWidget(DWORD style, QWidget* parent);

  // Shows the dialog model's rows, selection and caret.
  void Apply(const WindowState& state);
  int count() const;
  // The row as drawn: selected or not.
  bool IsRowSelected(int row) const;
  int caretRow() const;
  // The page's "Select All" selects through the dialog; a key here would bypass it.
  void selectAll() override {}

 signals:
  void rowTapped(int row);
  void rowDoubleTapped(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Neither a click nor a key selects by itself: taps go to the dialog model.
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  // The dialog model's selection into the view's selection model.
  void MirrorSelection();
  // Selected and unselected rows told to a screen reader, those on screen.
  void TellSelection(const QItemSelection& selected, const QItemSelection& deselected);
  // A screen reader selected or unselected rows itself: taps, once its call has returned.
  void TakeReaderSelection(const QItemSelection& selected, const QItemSelection& deselected);
  void TapReaderRows();
  std::pair<int, int> RowsShown() const;

  void Tap(int row, bool twice = false);
  // The caret's move for the key, as QListView makes it; nullopt for other keys.
  std::optional<CursorAction> MoveFor(int key) const;

  ListRowsModel* rows_;
  bool multiple_;
  bool notify_;
  int appliedCaret_ = -1;
  int selectedRow_ = -1;  // single selection: the row selected, as far as the widget knows
  bool mirroring_ = false;
  std::vector<int> readerTaps_;
  bool readerTapsPosted_ = false;
};

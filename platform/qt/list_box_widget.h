// A list box as the handheld has it: the dialog model owns the selection, the widget only
// shows it and reports taps. A tap selects a row (toggles it in a multiple-selection list).
// Arrows select the next row of a single-selection list, and Enter there is a double tap
// when the list notifies; in a multiple-selection list arrows move the caret and Space
// toggles the row under it.
#pragma once

#include <QListView>
#include <optional>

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

 signals:
  void rowTapped(int row);
  void rowDoubleTapped(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Tap(int row, bool twice = false);
  // The caret's move for the key, as QListView makes it; nullopt for other keys.
  std::optional<CursorAction> MoveFor(int key) const;

  ListRowsModel* rows_;
  bool multiple_;
  bool notify_;
  int appliedCaret_ = -1;
  int selectedRow_ = -1;  // single selection: the row selected, as far as the widget knows
};

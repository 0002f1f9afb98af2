#include "platform/qt/list_box_widget.h"

#include <QAccessible>
#include <QKeyEvent>

#include <algorithm>

#include "platform/qt/list_rows_model.h"

ListBoxWidget::ListBoxWidget(DWORD style, QWidget* parent)
    : QListView(parent),
      rows_(new ListRowsModel(this)),
      multiple_((style & LBS_MULTIPLESEL) != 0),
      notify_((style & LBS_NOTIFY) != 0) {
  setModel(rows_);
  // The widget never selects by itself (see selectionCommand): every tap goes to the model,
  // whose selection then comes back to the widget. The mode tells a reader what a row's
  // toggle does.
  setSelectionMode(multiple_ ? QAbstractItemView::MultiSelection
                             : QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { Tap(index.row()); });
  connect(this, &QListView::doubleClicked, this,
          [this](const QModelIndex& index) { Tap(index.row(), true); });
}

void ListBoxWidget::Apply(const WindowState& state) {
  const ListRowsModel::Change change = rows_->SetRows(state);
  if (change.selection) MirrorSelection();
  selectedRow_ = multiple_ ? -1 : state.currentSelection;
  // The caret follows the model only when the model moved it: arrows in a multiple-selection
  // list move it on screen alone, and a Select All should not take it back.
  const int caret = state.currentSelection;
  if (!change.reset && caret == appliedCaret_) return;
  appliedCaret_ = caret;
  if (caret >= 0 && caret < count()) {
    const QModelIndex at = rows_->index(caret);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    scrollTo(at);
  }
}

void ListBoxWidget::MirrorSelection() {
  QItemSelection selection;
  for (const auto& [first, end] : rows_->SelectedRanges())
    selection.select(rows_->index(first), rows_->index(end - 1));
  mirroring_ = true;
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  mirroring_ = false;
}

QItemSelectionModel::SelectionFlags ListBoxWidget::selectionCommand(const QModelIndex&,
                                                                    const QEvent*) const {
  return QItemSelectionModel::NoUpdate;
}

void ListBoxWidget::selectionChanged(const QItemSelection& selected,
                                     const QItemSelection& deselected) {
  // QListView's own would list every index of a range (a Select All of millions of rows)
  // to tell one of them; only the rows on screen are told here.
  QAbstractItemView::selectionChanged(selected, deselected);
  TellSelection(selected, deselected);
  if (!mirroring_) TakeReaderSelection(selected, deselected);
}

std::pair<int, int> ListBoxWidget::RowsShown() const {
  const QModelIndex top = indexAt(QPoint(0, 0));
  if (!top.isValid()) return {0, -1};
  const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
  return {top.row(), bottom.isValid() ? bottom.row() : count() - 1};
}

void ListBoxWidget::TellSelection(const QItemSelection& selected,
                                  const QItemSelection& deselected) {
  if (!QAccessible::isActive()) return;
  const auto [first, last] = RowsShown();
  const auto tell = [this, first = first, last = last](const QItemSelection& rows,
                                                       QAccessible::Event type) {
    for (const QItemSelectionRange& range : rows) {
      for (int row = std::max(range.top(), first); row <= std::min(range.bottom(), last); ++row) {
        // The row's own state-change event: the reader reads its selected state anew.
        QAccessibleEvent event(this, type);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
      }
    }
  };
  tell(selected, QAccessible::SelectionAdd);
  tell(deselected, QAccessible::SelectionRemove);
}

void ListBoxWidget::TakeReaderSelection(const QItemSelection& selected,
                                        const QItemSelection& deselected) {
  // A single-selection list taps the row chosen; unselecting its one row is no tap there.
  for (const QItemSelection* rows : {&selected, &deselected}) {
    if (!multiple_ && rows == &deselected) break;
    for (const QItemSelectionRange& range : *rows) {
      for (int row = range.top(); row <= range.bottom(); ++row) {
        if (rows_->IsSelected(row) != (rows == &selected)) readerTaps_.push_back(row);
      }
    }
  }
  if (readerTapsPosted_) return;
  readerTapsPosted_ = true;
  // After the reader's call has returned: a tap's command may open a page.
  QMetaObject::invokeMethod(this, &ListBoxWidget::TapReaderRows, Qt::QueuedConnection);
}

void ListBoxWidget::TapReaderRows() {
  readerTapsPosted_ = false;
  std::vector<int> rows;
  rows.swap(readerTaps_);
  // The model answers a tap with its selection, which the mirror then takes; with no tap it
  // is taken back at once.
  if (rows.empty() || !isEnabled()) {
    MirrorSelection();
    return;
  }
  for (int row : rows) {
    if (row < count()) Tap(row);
  }
}

int ListBoxWidget::count() const { return rows_->rowCount(); }

bool ListBoxWidget::IsRowSelected(int row) const { return rows_->IsSelected(row); }

int ListBoxWidget::caretRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void ListBoxWidget::Tap(int row, bool twice) {
  // The model takes the tap at once but shows it here only later: a key pressed meanwhile
  // moves on from this row.
  if (!multiple_) {
    selectedRow_ = row;
    selectionModel()->setCurrentIndex(rows_->index(row), QItemSelectionModel::NoUpdate);
  }
  if (twice) {
    emit rowDoubleTapped(row);
  } else {
    emit rowTapped(row);
  }
}

std::optional<QAbstractItemView::CursorAction> ListBoxWidget::MoveFor(int key) const {
  switch (key) {
    case Qt::Key_Up:
      return MoveUp;
    case Qt::Key_Down:
      return MoveDown;
    case Qt::Key_PageUp:
      return MovePageUp;
    case Qt::Key_PageDown:
      return MovePageDown;
    case Qt::Key_Home:
      return MoveHome;
    case Qt::Key_End:
      return MoveEnd;
    default:
      return std::nullopt;
  }
}

void ListBoxWidget::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const int caret = caretRow();
  if (!multiple_) {
    if (const std::optional<CursorAction> move = MoveFor(key)) {
      // With the caret off the selected row (none selected yet), the first press selects
      // the row under the caret; later ones the next row.
      const int row =
          caret >= 0 && caret != selectedRow_ ? caret : moveCursor(*move, event->modifiers()).row();
      if (row >= 0 && row < count()) Tap(row);
      return;
    }
    if (notify_ && (key == Qt::Key_Return || key == Qt::Key_Enter) && caret >= 0) {
      Tap(caret, true);
      return;
    }
  }
  if (multiple_ && key == Qt::Key_Space) {
    if (caret >= 0) Tap(caret);
    return;
  }
  QListView::keyPressEvent(event);
}

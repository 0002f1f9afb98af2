#include "platform/qt/list_box_widget.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "platform/qt/list_rows_model.h"

namespace {

// Draws a row as selected when the dialog model has it selected.
class ModelSelectionDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(ListRowsModel::kSelectedRole).toBool()) option->state |= QStyle::State_Selected;
  }
};

}  // namespace

ListBoxWidget::ListBoxWidget(DWORD style, QWidget* parent)
    : QListView(parent),
      rows_(new ListRowsModel(this)),
      multiple_((style & LBS_MULTIPLESEL) != 0),
      notify_((style & LBS_NOTIFY) != 0) {
  setModel(rows_);
  setItemDelegate(new ModelSelectionDelegate(this));
  // The widget never selects by itself: every tap goes to the model, whose selection then
  // comes back to the widget.
  setSelectionMode(QAbstractItemView::NoSelection);
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { Tap(index.row()); });
  connect(this, &QListView::doubleClicked, this,
          [this](const QModelIndex& index) { Tap(index.row(), true); });
}

void ListBoxWidget::Apply(const WindowState& state) {
  const bool reset = rows_->SetRows(state);
  selectedRow_ = multiple_ ? -1 : state.currentSelection;
  // The caret follows the model only when the model moved it: arrows in a multiple-selection
  // list move it on screen alone, and a Select All should not take it back.
  const int caret = state.currentSelection;
  if (!reset && caret == appliedCaret_) return;
  appliedCaret_ = caret;
  if (caret >= 0 && caret < count()) {
    const QModelIndex at = rows_->index(caret);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    scrollTo(at);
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

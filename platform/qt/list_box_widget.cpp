#include "platform/qt/list_box_widget.h"

#include <QKeyEvent>

ListBoxWidget::ListBoxWidget(bool multipleSelection, QWidget* parent)
    : QListWidget(parent), multiple_(multipleSelection) {
  // The widget never selects by itself: every tap goes to the model, whose selection then
  // comes back to the widget.
  setSelectionMode(QAbstractItemView::NoSelection);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QListWidget::clicked, this,
          [this](const QModelIndex& index) { emit rowTapped(index.row()); });
  connect(this, &QListWidget::doubleClicked, this,
          [this](const QModelIndex& index) { emit rowDoubleTapped(index.row()); });
}

void ListBoxWidget::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (!multiple_ && (key == Qt::Key_Up || key == Qt::Key_Down)) {
    const int row = currentRow() + (key == Qt::Key_Up ? -1 : 1);
    if (row >= 0 && row < count()) emit rowTapped(row);
    return;
  }
  if (multiple_ && key == Qt::Key_Space) {
    if (currentRow() >= 0) emit rowTapped(currentRow());
    return;
  }
  QListWidget::keyPressEvent(event);
}

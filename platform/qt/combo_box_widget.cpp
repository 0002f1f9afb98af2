#include "platform/qt/combo_box_widget.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

#include <algorithm>

#include "platform/qt/combo_box_accessible.h"

ComboBoxWidget::ComboBoxWidget(QWidget* parent) : QComboBox(parent) {
  // Before anything asks for the box's accessible interface, which is then kept.
  InstallComboBoxAccessible();
  // The popup's own delegate sizes rows by the text alone; this one follows the style
  // sheet's row height.
  setItemDelegate(new QStyledItemDelegate(this));
  // The user's own choices (a key on the closed box); the model's come through SetChoice,
  // with the box's signals blocked.
  connect(this, &QComboBox::currentIndexChanged, this, &ComboBoxWidget::SelectChoiceInList);
}

void ComboBoxWidget::SetChoice(int index) {
  setCurrentIndex(index);
  SelectChoiceInList();
}

void ComboBoxWidget::SelectChoiceInList() {
  QItemSelectionModel* selection = view()->selectionModel();
  const QModelIndex choice = model()->index(currentIndex(), modelColumn(), rootModelIndex());
  if (!choice.isValid()) {
    selection->clear();
  } else if (!selection->isSelected(choice) || selection->currentIndex() != choice) {
    selection->setCurrentIndex(choice, QItemSelectionModel::ClearAndSelect);
  }
}

void ComboBoxWidget::paintEvent(QPaintEvent* event) {
  QComboBox::paintEvent(event);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRectF part =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
  const qreal half = std::min(part.width(), part.height()) / 4;
  if (half <= 0) return;
  const QPointF centre = part.center() + QPointF(0, half / 4);
  QPainterPath chevron;
  chevron.moveTo(centre + QPointF(-half, -half / 2));
  chevron.lineTo(centre + QPointF(0, half / 2));
  chevron.lineTo(centre + QPointF(half, -half / 2));
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(isEnabled() ? QColor(0x2f, 0x5f, 0x8f) : QColor(0xb4, 0xbc, 0xc4),
           std::max(1.5, half / 3));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  painter.drawPath(chevron);
}

/*
 * Widens the check box's hit area to the widget's whole rectangle.
 */
#include "platform/qt/check_box_widget.h"

bool CheckBoxWidget::hitButton(const QPoint& pos) const { return rect().contains(pos); }

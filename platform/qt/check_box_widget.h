// A check box that takes a tap anywhere on its row, box and text and the room around them:
// Qt's own takes only the little square and the text itself, small targets for a thumb. It
// tells a screen reader the same place, so that a finger guided by the reader finds all of it.
#pragma once

#include <QCheckBox>

class CheckBoxWidget : public QCheckBox {
 public:
  explicit CheckBoxWidget(QWidget* parent);

 protected:
  bool hitButton(const QPoint& pos) const override;
};

// A check box that takes a tap anywhere on its row, box and text and the room around them:
// Qt's own takes only the little square and the text itself, small targets for a thumb.
#pragma once

#include <QCheckBox>

class CheckBoxWidget : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& pos) const override;
};

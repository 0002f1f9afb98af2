// A drop-down list whose arrow is a chevron drawn here: the style sheet sizes the drop-down
// part but has no picture for its arrow.
#pragma once

#include <QComboBox>

class ComboBoxWidget : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

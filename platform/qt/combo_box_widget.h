// A drop-down list whose arrow is a chevron drawn here: the style sheet sizes the drop-down
// part but has no picture for its arrow. Its open list's rows are as tall as a list box's,
// tap targets too.
#pragma once

#include <QComboBox>

class ComboBoxWidget : public QComboBox {
 public:
  explicit ComboBoxWidget(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

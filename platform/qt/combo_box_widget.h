// A drop-down list whose arrow is a chevron drawn here: the style sheet sizes the drop-down
// part but has no picture for its arrow. Its open list's rows are as tall as a list box's,
// tap targets too. The open list's selected row is the choice, also while the list is closed,
// since a screen reader reads the choice there.
#pragma once

#include <QComboBox>

class ComboBoxWidget : public QComboBox {
 public:
  explicit ComboBoxWidget(QWidget* parent);
  // Shows the row (-1: none) as the choice.
  void SetChoice(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The open list's selection follows the choice: QComboBox sets it only when the list opens.
  void SelectChoiceInList();
};

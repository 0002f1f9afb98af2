// A list box as the handheld has it: the dialog model owns the selection, the widget only
// shows it and reports taps. Arrows select the next row of a single-selection list; in a
// multiple-selection list they move the caret and Space toggles the row under it.
#pragma once

#include <QListWidget>

class ListBoxWidget : public QListWidget {
  Q_OBJECT

 public:
  ListBoxWidget(bool multipleSelection, QWidget* parent);

 signals:
  void rowTapped(int row);
  void rowDoubleTapped(int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool multiple_;
};

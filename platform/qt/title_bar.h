// The bar at the top of a page: the dialog's caption and, when the dialog asked for it, the
// "ok" button that the handheld puts in its title bar.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class TitleBar : public QWidget {
  Q_OBJECT

 public:
  explicit TitleBar(QWidget* parent);
  void SetCaption(const QString& caption);
  void SetOkShown(bool shown);
  void SetSizes(int height, int margin);
  // The width the caption and "ok" take at that font size, in a bar of that height and margin.
  int NeededWidth(int fontPixels, int height, int margin) const;
  // The part of the bar that neither the caption nor "ok" takes.
  QRect FreeRoom() const;

 signals:
  void okPressed();

 private:
  QLabel* caption_;
  QPushButton* ok_;
  int margin_ = 0;
};

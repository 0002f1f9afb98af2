// The bar at the bottom of a page, built from the dialog's menu: the left key a command or a
// popup, likewise the right key. An empty menu gives an empty bar.
#pragma once

#include <QWidget>
#include <vector>

#include "platform/dialog/view.h"

class QMenu;
class QPushButton;

class SoftKeyBar : public QWidget {
  Q_OBJECT

 public:
  explicit SoftKeyBar(QWidget* parent);
  void SetMenu(const std::vector<MenuEntry>& entries);
  void SetSizes(int height, int margin);
  // The width the keys take with their texts at that font size and padding, in a bar of that
  // height and margin.
  int NeededWidth(int fontPixels, int height, int margin, int padding) const;

 signals:
  // A command of the bar: a key's own, or an item of a key's popup.
  void commandChosen(int commandId);

 private:
  void SetKey(QPushButton* key, QMenu* menu, const MenuEntry* entry);
  void Pressed(QPushButton* key, QMenu* menu, int commandId);

  QPushButton* left_;
  QPushButton* right_;
  QMenu* leftMenu_;
  QMenu* rightMenu_;
  int leftCommand_ = 0;
  int rightCommand_ = 0;
  std::vector<MenuEntry> entries_;
};

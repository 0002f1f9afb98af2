// A picture or icon control: its picture drawn anew whenever the box, the screen's pixel
// ratio or the shown resource changes while it shows, and only then. The shown resource is
// also the widget's "resourceId" property.
#pragma once

#include <QLabel>
#include <QSize>

#include "platform/dialog/styles.h"

class PictureLabel : public QLabel {
 public:
  PictureLabel(ControlKind kind, QWidget* parent);
  // 0 shows nothing.
  void Show(int resourceId);
  // The spoken name when the shown picture has none of its own.
  void SetName(const QString& name);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // What the pixmap was drawn for.
  struct Drawn {
    int resourceId = 0;
    QSize box;
    qreal pixelRatio = 0;
    bool operator==(const Drawn&) const = default;
  };

  void Refit();
  void UpdateName();

  ControlKind kind_;
  int resourceId_ = 0;
  bool shown_ = false;
  Drawn drawn_;
  QString name_;
};

// A picture or icon control: its image fitted anew whenever the box changes size. The shown
// resource is also the widget's "resourceId" property.
#pragma once

#include <QImage>
#include <QLabel>

#include "platform/dialog/styles.h"

class PictureLabel : public QLabel {
 public:
  PictureLabel(ControlKind kind, QWidget* parent);
  // 0 shows nothing.
  void Show(int resourceId);
  // The spoken name when the shown picture has none of its own.
  void SetName(const QString& name);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Refit();
  void UpdateName();

  ControlKind kind_;
  int resourceId_ = 0;
  QImage image_;
  QString name_;
};

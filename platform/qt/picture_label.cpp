#include "platform/qt/picture_label.h"

#include "platform/qt/pictures.h"

PictureLabel::PictureLabel(ControlKind kind, QWidget* parent) : QLabel(parent), kind_(kind) {
  setAlignment(Qt::AlignCenter);
  // The bitmaps' corners are white: so is the box around them (see the style sheet).
  setProperty("picture", true);
}

void PictureLabel::Show(int resourceId) {
  if (resourceId == resourceId_ && !image_.isNull()) return;
  resourceId_ = resourceId;
  image_ = ResourceImage(kind_, resourceId);
  setProperty("resourceId", resourceId);
  Refit();
}

void PictureLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Refit();
}

void PictureLabel::Refit() {
  if (image_.isNull()) {
    clear();
  } else {
    setPixmap(FittedPicture(image_, kind_, size(), devicePixelRatioF()));
  }
}

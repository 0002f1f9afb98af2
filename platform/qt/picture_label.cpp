#include "platform/qt/picture_label.h"

#include "platform/dialog/resource_tables.h"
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
  UpdateName();
  Refit();
}

void PictureLabel::SetName(const QString& name) {
  name_ = name;
  UpdateName();
}

void PictureLabel::UpdateName() {
  // The picture says what it shows (the compass's direction, say); the control's own name
  // stands in when it does not.
  const WCHAR* shown = FindPictureName(resourceId_);
  const QString name = shown ? QString::fromUtf16(shown) : name_;
  if (accessibleName() != name) setAccessibleName(name);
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

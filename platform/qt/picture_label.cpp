#include "platform/qt/picture_label.h"

#include <QEvent>

#include "platform/dialog/resource_tables.h"
#include "platform/qt/pictures.h"

PictureLabel::PictureLabel(ControlKind kind, QWidget* parent) : QLabel(parent), kind_(kind) {
  setAlignment(Qt::AlignCenter);
  // The bitmaps' corners are white: so is the box around them (see the style sheet).
  setProperty("picture", true);
}

void PictureLabel::Show(int resourceId) {
  // The worker sets the same picture at every fix: that repaints nothing.
  if (shown_ && resourceId == resourceId_) return;
  shown_ = true;
  resourceId_ = resourceId;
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

bool PictureLabel::event(QEvent* event) {
  // On a screen of another pixel ratio: the window moved there (a screen change), or the
  // screen's scale changed (seen at the next paint at the latest).
  if (event->type() == QEvent::Paint) Refit();
  const bool handled = QLabel::event(event);
  if (event->type() == QEvent::ScreenChangeInternal) Refit();
  return handled;
}

void PictureLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Refit();
}

void PictureLabel::showEvent(QShowEvent* event) {
  QLabel::showEvent(event);
  Refit();
}

void PictureLabel::Refit() {
  // A page's pictures are set before it is laid out and shown: they are drawn once, when
  // shown at their size.
  if (!isVisible()) return;
  const Drawn wanted{resourceId_, contentsRect().size(), devicePixelRatioF()};
  if (wanted == drawn_) return;
  drawn_ = wanted;
  const QPixmap picture = ControlPicture(kind_, wanted.resourceId, wanted.box, wanted.pixelRatio);
  if (picture.isNull()) {
    clear();
  } else {
    setPixmap(picture);
  }
}

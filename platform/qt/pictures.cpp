/*
 * Turns a resource id into a pixmap for a control's box, or a window class's icon into a QIcon.
 * ControlPicture chooses the route: a picture with a drawing is painted at the box's size, and
 * other images are decoded, cached and scaled. Boxes come in logical pixels, while pixmaps are
 * made in device pixels and carry the ratio.
 */
#include "platform/qt/pictures.h"

#include <QHash>
#include <QPainter>

#include <algorithm>

#include "platform/dialog/resource_tables.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/window_class.h"
#include "platform/qt/direction_drawing.h"

namespace {

QImage Decode(int resourceId, const char* kind, const char* format) {
  const std::span<const unsigned char> bytes = PictureBytes(resourceId, kind);
  if (bytes.empty()) return {};
  return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), format);
}

}  // namespace

QImage ResourceImage(ControlKind kind, int resourceId) {
  static QHash<int, QImage> bitmaps;
  static QHash<int, QImage> icons;
  if (resourceId == 0) return {};
  const bool icon = kind == ControlKind::Icon;
  // Icons and bitmaps are cached apart, so one id can stand for both. A failed decode is kept too,
  // as a null image, and is not tried again.
  QHash<int, QImage>& cache = icon ? icons : bitmaps;
  auto it = cache.find(resourceId);
  if (it == cache.end()) {
    it = cache.insert(resourceId,
                      icon ? Decode(resourceId, "ico", "ICO") : Decode(resourceId, "bmp", "BMP"));
  }
  return *it;
}

namespace {

// A ratio of zero or less counts as 1, since DrawnPicture divides by it.
qreal UsableRatio(qreal pixelRatio) { return pixelRatio > 0 ? pixelRatio : 1; }

}  // namespace

QPixmap FittedPicture(const QImage& image, ControlKind kind, QSize size, qreal pixelRatio) {
  if (image.isNull() || size.isEmpty()) return {};
  const qreal ratio = UsableRatio(pixelRatio);
  const QSize pixels = (QSizeF(size) * ratio).toSize();
  QImage scaled;
  if (kind == ControlKind::Icon) {
    // Icons grow by whole steps, so their pixels stay even: 32 pixels in a box of 150 give step 4,
    // 128 pixels. A box smaller than the icon gives 0, raised to 1, so the icon then exceeds the
    // box.
    const int step =
        std::max(1, std::min(pixels.width() / image.width(), pixels.height() / image.height()));
    scaled = image.scaled(image.size() * step, Qt::KeepAspectRatio, Qt::FastTransformation);
  } else {
    scaled = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QPixmap pixmap = QPixmap::fromImage(scaled);
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

QPixmap DrawnPicture(const PictureDrawing& drawing, QSize size, qreal pixelRatio) {
  if (size.isEmpty()) return {};
  const qreal ratio = UsableRatio(pixelRatio);
  const int pixels = qRound(std::min(size.width(), size.height()) * ratio);
  QPixmap picture(pixels, pixels);
  picture.fill(picture_colours::kPaper);
  picture.setDevicePixelRatio(ratio);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // With the ratio set before painting starts, the painter works in logical pixels: a 60 by 40 box
  // at ratio 2 has 80 device pixels, and 40 logical ones span kPictureUnits.
  const qreal scale = pixels / ratio / kPictureUnits;
  painter.scale(scale, scale);
  if (drawing.face == PictureFace::Compass) {
    DrawCompass(painter, drawing.dx, drawing.dy);
  } else {
    DrawRadar(painter, drawing.dx, drawing.dy);
  }
  return picture;
}

QPixmap ControlPicture(ControlKind kind, int resourceId, QSize size, qreal pixelRatio) {
  if (resourceId == 0) return {};
  if (kind == ControlKind::Picture) {
    if (const PictureDrawing* drawing = FindPictureDrawing(resourceId)) {
      return DrawnPicture(*drawing, size, pixelRatio);
    }
  }
  return FittedPicture(ResourceImage(kind, resourceId), kind, size, pixelRatio);
}

QIcon ClassIcon(const std::u16string& className) {
  WNDCLASSW windowClass{};
  if (className.empty() ||
      !GetClassInfoW(GetModuleHandleW(nullptr), className.c_str(), &windowClass)) {
    return {};
  }
  const QImage icon = ResourceImage(ControlKind::Icon, IconResourceId(windowClass.hIcon));
  if (icon.isNull()) return {};
  QIcon result;
  result.addPixmap(QPixmap::fromImage(icon));
  // QIcon does not enlarge a pixmap beyond its size, so larger copies are added.
  for (int step : {2, 3, 4}) {
    result.addPixmap(QPixmap::fromImage(
        icon.scaled(icon.size() * step, Qt::KeepAspectRatio, Qt::FastTransformation)));
  }
  return result;
}

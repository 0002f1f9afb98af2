// The compass rose: a grey rounded square with N, E, S and O at its sides, a dot in the
// middle, and a thick arrow through it towards the course.
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <cmath>

#include "platform/qt/direction_drawing.h"

namespace {

using namespace picture_colours;

// A letter as the bitmaps' 5-pixel letters are written, in strokes one unit wide through the
// middles of their pixels; (left, top) is its first pixel.
QPainterPath Letter(char letter, double left, double top) {
  const auto at = [&](double x, double y) { return QPointF(left + 0.5 + x, top + 0.5 + y); };
  QPainterPath path;
  switch (letter) {
    case 'N':
      path.moveTo(at(0, 4));
      path.lineTo(at(0, 0));
      path.lineTo(at(4, 4));
      path.lineTo(at(4, 0));
      break;
    case 'E':
      path.moveTo(at(3, 0));
      path.lineTo(at(0, 0));
      path.lineTo(at(0, 4));
      path.lineTo(at(3, 4));
      path.moveTo(at(0, 2));
      path.lineTo(at(2, 2));
      break;
    case 'S':
      path.moveTo(at(4, 0));
      path.lineTo(at(1, 0));
      path.quadTo(at(0, 0), at(0, 1));
      path.quadTo(at(0, 2), at(1, 2));
      path.lineTo(at(3, 2));
      path.quadTo(at(4, 2), at(4, 3));
      path.quadTo(at(4, 4), at(3, 4));
      path.lineTo(at(0, 4));
      break;
    default:  // 'O', west
      path.addRoundedRect(QRectF(at(0, 0), at(4, 4)), 1.5, 1.5);
      break;
  }
  return path;
}

// The arrow's shape, as the bitmaps draw it: the diagonal ones reach a little further and
// have a right-angled head.
QPolygonF Arrow(int dx, int dy) {
  const bool diagonal = dx && dy;
  const double length = std::hypot(dx, dy);
  const QPointF u(dx / length, dy / length);  // towards the tip
  const QPointF v(-u.y(), u.x());             // across
  const QPointF c(kPictureCentre, kPictureCentre);
  const double reach = diagonal ? 7.5 * std::sqrt(2.0) : 9.5;
  const double head = diagonal ? 8 / std::sqrt(2.0) : 7;
  const double barb = diagonal ? head : 4.5;
  const double shaft = 1.5;
  const QPointF neck = c + (reach - head) * u;
  return {
      c - reach * u + shaft * v, neck + shaft * v, neck + barb * v,           c + reach * u,
      neck - barb * v,           neck - shaft * v, c - reach * u - shaft * v,
  };
}

}  // namespace

void DrawCompass(QPainter& painter, int dx, int dy) {
  constexpr double mid = 15;  // the first column or row of a centred letter
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(kRoseGrey);
  painter.drawRoundedRect(QRectF(0.5, 0.5, kPictureUnits - 1, kPictureUnits - 1), 6, 6);

  QPen stroke(kInk, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  stroke.setMiterLimit(1);
  painter.setPen(stroke);
  painter.setBrush(Qt::NoBrush);
  for (const QPainterPath& letter : {Letter('N', mid, 2), Letter('S', mid, kPictureUnits - 7),
                                     Letter('E', kPictureUnits - 7, mid), Letter('O', 2, mid)}) {
    painter.drawPath(letter);
  }

  painter.setPen(Qt::NoPen);
  painter.setBrush(kInk);
  if (dx == 0 && dy == 0) {
    painter.drawEllipse(QPointF(kPictureCentre, kPictureCentre), 0.6, 0.6);
  } else {
    painter.drawPolygon(Arrow(dx, dy));
  }
}

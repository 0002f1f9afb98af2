// The radar: a green disc with two rings, dotted spokes along the axes and the diagonals, the
// observer hatched in the middle, and the target as a red diamond.
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <cstdlib>

#include "platform/qt/direction_drawing.h"

namespace {

using namespace picture_colours;

const QPointF kCentre(kPictureCentre, kPictureCentre);
constexpr double kRim = 16, kRings[] = {6, 11};
constexpr double kObserver = 3;

// A dot on every other unit from the hatched centre out to the rim; the diagonal ones stop
// short of the outer ring, where they would crowd it.
void DrawDottedSpokes(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(kRingGreen);
  for (int k = -15; k <= 15; k += 2) {
    if (std::abs(k) < 5) continue;
    const int diagonal = std::abs(k) <= 9 ? k : 0;
    for (const QPointF& step : {QPointF(k, 0), QPointF(0, k), QPointF(diagonal, diagonal),
                                QPointF(diagonal, -diagonal)}) {
      if (!step.isNull()) painter.drawEllipse(kCentre + step, 0.55, 0.55);
    }
  }
}

// The observer: a small ring hatched with three rising lines.
void DrawObserver(QPainter& painter) {
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kRingGreen, 1));
  painter.drawEllipse(kCentre, kObserver, kObserver);
  QPainterPath inside;
  inside.addEllipse(kCentre, kObserver, kObserver);
  painter.save();
  painter.setClipPath(inside, Qt::IntersectClip);
  painter.setPen(QPen(kRingGreen, 0.75, Qt::SolidLine, Qt::FlatCap));
  for (const double offset : {-3.0, 0.0, 3.0}) {
    // x + y = offset, across the whole ring
    painter.drawLine(kCentre + QPointF(offset + kObserver, -kObserver),
                     kCentre + QPointF(offset - kObserver, kObserver));
  }
  painter.restore();
}

// The target two thirds of the way out, on the middle ring: a red diamond with a dark edge.
void DrawBlip(QPainter& painter, int dx, int dy) {
  const double reach = dx && dy ? 8 : 11;
  const QPointF at = kCentre + reach * QPointF(dx, dy);
  const auto diamond = [&](double r) {
    return QPolygonF{at + QPointF(0, -r), at + QPointF(r, 0), at + QPointF(0, r),
                     at + QPointF(-r, 0)};
  };
  painter.setPen(Qt::NoPen);
  painter.setBrush(kBlipEdge);
  painter.drawPolygon(diamond(3.5));
  painter.setBrush(kBlipRed);
  painter.drawPolygon(diamond(2.5));
}

}  // namespace

void DrawRadar(QPainter& painter, int dx, int dy) {
  painter.setPen(QPen(kRingGreen, 1));
  painter.setBrush(kRadarGreen);
  painter.drawEllipse(kCentre, kRim, kRim);
  DrawDottedSpokes(painter);
  painter.setPen(QPen(kRingGreen, 1));
  painter.setBrush(Qt::NoBrush);
  for (const double r : kRings) painter.drawEllipse(kCentre, r, r);
  DrawObserver(painter);
  if (dx || dy) DrawBlip(painter, dx, dy);
}

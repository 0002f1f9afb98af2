// The compass and the radar drawn as shapes, in the look of their bitmaps: the same faces,
// marks, colours and proportions, so that they stay sharp at any size and pixel ratio.
#pragma once

#include <QColor>
#include <QPainter>

// Both are drawn in the bitmaps' square of 35 units, one unit a bitmap pixel, which the
// painter is scaled to; (dx, dy) is where the arrow or the target points, east and south
// positive, (0, 0) for neither.
constexpr double kPictureUnits = 35;
constexpr double kPictureCentre = kPictureUnits / 2;
void DrawCompass(QPainter& painter, int dx, int dy);
void DrawRadar(QPainter& painter, int dx, int dy);

// The colours of the bitmaps.
namespace picture_colours {
inline const QColor kPaper(255, 255, 255);  // outside the rounded square and the disc
inline const QColor kRoseGrey(212, 212, 212);
inline const QColor kInk(0, 0, 0);
inline const QColor kRadarGreen(178, 230, 166);
inline const QColor kRingGreen(46, 128, 52);
inline const QColor kBlipRed(228, 16, 16);
inline const QColor kBlipEdge(128, 0, 0);
}  // namespace picture_colours

// The program's pictures as the view shows them: the compass and the radar drawn for the
// control that shows them, the other bitmaps and the icon decoded once and scaled to it.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <string>

#include "platform/dialog/resource_tables.h"
#include "platform/dialog/styles.h"

// The bitmap (a picture control) or icon (an icon control) of that resource; a null image
// when there is none. UI thread.
QImage ResourceImage(ControlKind kind, int resourceId);
// The picture fitted into size (logical pixels), centred, keeping its proportions, drawn for
// a screen of that device pixel ratio, so that it stays sharp on a scaled screen. Bitmaps are
// scaled smoothly; the 16-pixel icon by whole steps of device pixels, which keeps it crisp.
QPixmap FittedPicture(const QImage& image, ControlKind kind, QSize size, qreal pixelRatio);
// A direction picture drawn as shapes into the largest square that size holds, at that
// device pixel ratio, on the bitmaps' white.
QPixmap DrawnPicture(const PictureDrawing& drawing, QSize size, qreal pixelRatio);
// What a control of that kind shows for the resource in a box of that size: the drawing of
// a direction picture, else its bitmap or icon fitted; a null pixmap for none. UI thread.
QPixmap ControlPicture(ControlKind kind, int resourceId, QSize size, qreal pixelRatio);
// The icon of a registered window class, in a few sizes; a null icon when it has none.
QIcon ClassIcon(const std::u16string& className);

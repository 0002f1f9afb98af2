// The program's pictures as the view shows them: the embedded bitmaps and the icon, decoded
// once and scaled to the control that shows them.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <string>

#include "platform/dialog/styles.h"

// The bitmap (a picture control) or icon (an icon control) of that resource; a null image
// when there is none. UI thread.
QImage ResourceImage(ControlKind kind, int resourceId);
// The picture fitted into size (logical pixels), centred, keeping its proportions, drawn for
// a screen of that device pixel ratio, so that it stays sharp on a scaled screen. Bitmaps are
// scaled smoothly; the 16-pixel icon by whole steps of device pixels, which keeps it crisp.
QPixmap FittedPicture(const QImage& image, ControlKind kind, QSize size, qreal pixelRatio);
// The icon of a registered window class, in a few sizes; a null icon when it has none.
QIcon ClassIcon(const std::u16string& className);

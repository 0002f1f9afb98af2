/*
 * Paints the down arrow as an antialiased chevron and leaves other primitives to Fusion, the base
 * style chosen in the constructor. Painting first settles a box, the option's rectangle or a
 * square worked out from the combo box, then scales the chevron and its pen from it.
 */
#include "platform/qt/view_proxy_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

ViewProxyStyle::ViewProxyStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ViewProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                   QPainter* painter, const QWidget* widget) const {
  if (element != PE_IndicatorArrowDown) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  // In a combo box the style sheet gives the arrow a sliver at the very edge: it goes in a
  // square at the box's right end instead.
  QRectF box = option->rect;
  if (widget && widget->inherits("QComboBox")) {
    const qreal height = widget->height();
    // At a height of 40 pixels, half is 6.67 and the centre lies 18 pixels in from the right edge,
    // so the square's side is 13.3.
    const qreal half = height / 6;
    const QPointF centre(widget->width() - height * 0.45, height / 2);
    box = QRectF(centre - QPointF(half, half), centre + QPointF(half, half));
  }
  const qreal half = std::min(box.width(), box.height()) / 2;
  if (half <= 0)
    return;
  const QPointF centre = box.center() + QPointF(0, half / 4);
  QPainterPath chevron;
  chevron.moveTo(centre + QPointF(-half, -half / 2));
  chevron.lineTo(centre + QPointF(0, half / 2));
  chevron.lineTo(centre + QPointF(half, -half / 2));
  // The painter is the caller's: the pen and hint set below must not leak into later drawing.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const bool enabled = option->state & State_Enabled;
  QPen pen(enabled ? QColor(0x2f, 0x5f, 0x8f) : QColor(0xb4, 0xbc, 0xc4), std::max(1.5, half / 3));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter->setPen(pen);
  painter->drawPath(chevron);
  painter->restore();
}

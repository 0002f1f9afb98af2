// Fusion, with the one primitive that the style sheet cannot draw itself: the combo box's
// arrow, a chevron sized to its box.
#pragma once

#include <QProxyStyle>

class ViewProxyStyle : public QProxyStyle {
 public:
  ViewProxyStyle();
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

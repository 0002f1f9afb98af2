/*
 * Draws a line of points, with end marks and a scale bar where the data asks for them, into a
 * pixmap that the label shows. Show takes the shared data, sets the accessible description and
 * calls Redraw, as a resize does. Redraw hands a painter on the new pixmap to Paint, which derives
 * one Mapping from the points' extent and uses it for line, marks and bar alike. Data is compared
 * by pointer, so a changed plot must come as a new object to be drawn.
 */
#include "platform/qt/plot_widget.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The page's colours (view_style.cpp): slate text, its blue; green and red for start and end.
const QColor kFrame(0xa7, 0xb3, 0xbf);
const QColor kText(0x1f, 0x2a, 0x36);
const QColor kLine(0x2f, 0x6a, 0xa8);
const QColor kStart(0x2e, 0x8b, 0x57);
const QColor kEnd(0xc0, 0x39, 0x2b);

struct Extent {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Needs at least one point; Paint returns earlier for an empty list. Starting from the first
// point, not from zero, keeps the origin out of the extent.
Extent ExtentOf(const std::vector<PlotPoint>& points) {
  Extent e{points[0].x, points[0].x, points[0].y, points[0].y};
  for (const PlotPoint& p : points) {
    e.minX = std::min(e.minX, p.x);
    e.maxX = std::max(e.maxX, p.x);
    e.minY = std::min(e.minY, p.y);
    e.maxY = std::max(e.maxY, p.y);
  }
  return e;
}

// Plot units to pixels: x right, y up.
struct Mapping {
  double scaleX = 1, scaleY = 1, originX = 0, originY = 0;
  QPointF operator()(const PlotPoint& p) const {
    return {originX + p.x * scaleX, originY - p.y * scaleY};
  }
};

// leastSpanY keeps small differences from filling the height: a span of 4 with a least span of 20,
// in an area 100 high, gets scale 5 and takes 20 pixels.
Mapping MapInto(const Extent& e, const QRectF& area, bool sameScale, double leastSpanY) {
  const double spanX = e.maxX - e.minX;
  const double spanY = std::max(e.maxY - e.minY, leastSpanY);
  Mapping m;
  m.scaleX = spanX > 0 ? area.width() / spanX : 0;
  m.scaleY = spanY > 0 ? area.height() / spanY : 0;
  // A direction without extent (a line due east, a flat profile, one point) takes the other
  // direction's scale, or any.
  if (sameScale) {
    // Scales 2 and 1 both become 1, so that the line fits both ways; 2 and 0 both become 2.
    m.scaleX = m.scaleY =
        m.scaleX > 0 && m.scaleY > 0 ? std::min(m.scaleX, m.scaleY) : std::max(m.scaleX, m.scaleY);
  }
  if (m.scaleX <= 0) m.scaleX = 1;
  if (m.scaleY <= 0) m.scaleY = 1;
  // Centred in the area.
  m.originX = area.center().x() - (e.minX + e.maxX) / 2 * m.scaleX;
  // Plus, since Mapping subtracts y: for values 10 to 30 at scale 2 around pixel 50 the origin is
  // 90, which puts 30 at pixel 30 and 10 at pixel 70.
  m.originY = area.center().y() + (e.minY + e.maxY) / 2 * m.scaleY;
  return m;
}

void DrawScaleBar(QPainter& painter, const PlotData& data, const Mapping& m, const QRectF& box,
                  double margin) {
  const double length = data.scaleLength * m.scaleX;
  // A bar that would not fit between the margins is left out, not shortened, as its text names a
  // fixed length.
  if (length <= 0 || !std::isfinite(length) || length > box.width() - 2 * margin) return;
  const QFontMetricsF metrics(painter.font());
  const double y = box.bottom() - margin;
  const double x = box.left() + margin;
  const double tick = metrics.height() / 3;
  painter.setPen(QPen(kText, 1.5));
  painter.drawLine(QPointF(x, y), QPointF(x + length, y));
  painter.drawLine(QPointF(x, y), QPointF(x, y - tick));
  painter.drawLine(QPointF(x + length, y), QPointF(x + length, y - tick));
  painter.drawText(QPointF(x + length + metrics.averageCharWidth(), y),
                   QString::fromStdU16String(data.scaleText));
}

// The start a green disc, the end a red square on top of it: where a walk comes back to
// its start both show.
void DrawMarks(QPainter& painter, const std::vector<PlotPoint>& points, const Mapping& m,
               double radius) {
  painter.setPen(QPen(Qt::white, 1.5));
  painter.setBrush(kStart);
  // The square's corners lie about 1.4 radii from its centre, so a disc of 1.6 still shows around
  // it.
  painter.drawEllipse(m(points.front()), radius * 1.6, radius * 1.6);
  painter.setBrush(kEnd);
  const QPointF end = m(points.back());
  painter.drawRect(QRectF(end.x() - radius, end.y() - radius, 2 * radius, 2 * radius));
}

}  // namespace

PlotWidget::PlotWidget(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  setProperty("picture", true);
}

void PlotWidget::Show(std::shared_ptr<const PlotData> data) {
  if (data == data_) return;
  data_ = std::move(data);
  // What it shows in words; else the note it shows in place of a drawing.
  QString said;
  if (data_) {
    said = QString::fromStdU16String(data_->description);
    // The note is told only when Paint shows it, which is when there are no points.
    if (said.isEmpty() && data_->points.empty()) said = QString::fromStdU16String(data_->note);
  }
  if (accessibleDescription() != said) setAccessibleDescription(said);
  Redraw();
}

void PlotWidget::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Redraw();
}

void PlotWidget::Redraw() {
  // An empty pixmap could not be painted on.
  if (width() <= 0 || height() <= 0) return;
  const qreal ratio = devicePixelRatioF();
  // Sized in device pixels but painted in logical ones: a 200 by 100 widget at ratio 2 gets 400 by
  // 200 pixels.
  QPixmap picture(size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font());
  Paint(painter);
  painter.end();
  setPixmap(picture);
}

void PlotWidget::Paint(QPainter& painter) const {
  // Half a pixel inwards, so that the one-pixel frame fills whole pixels at ratio 1 instead of
  // blurring over two.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(kFrame, 1));
  painter.drawRect(box);
  if (!data_) return;
  const QFontMetricsF metrics(painter.font());
  if (data_->points.empty()) {
    painter.setPen(kText);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap,
                     QString::fromStdU16String(data_->note));
    return;
  }
  const double margin = std::max(4.0, metrics.height() / 2);
  QRectF area = box.adjusted(margin, margin, -margin, -margin);
  // Room under the line for the scale bar and its text.
  if (data_->scaleLength > 0) area.setBottom(area.bottom() - metrics.height());
  // In a box smaller than its margins the width or height turns negative; only the frame is drawn
  // then.
  if (area.width() <= 1 || area.height() <= 1) return;
  const Mapping m = MapInto(ExtentOf(data_->points), area, data_->sameScale, data_->leastSpanY);
  QPainterPath path(m(data_->points.front()));
  for (std::size_t i = 1; i < data_->points.size(); ++i) path.lineTo(m(data_->points[i]));
  painter.setPen(
      QPen(kLine, std::max(1.5, metrics.height() / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
  // After the path, so that the marks cover the line's ends.
  if (data_->markEnds) DrawMarks(painter, data_->points, m, std::max(4.0, metrics.height() / 3));
  DrawScaleBar(painter, *data_, m, box, margin);
}

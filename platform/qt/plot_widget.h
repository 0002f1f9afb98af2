// A plot control: the model's points drawn as a line with antialiasing into a picture made for
// the screen's pixel ratio, anew at every size. A label showing a picture, as the bitmaps are,
// so that a screen reader finds it as a graphic by its name.
#pragma once

#include <QLabel>
#include <memory>

class QPainter;

#include "platform/dialog/plot.h"

class PlotWidget : public QLabel {
 public:
  explicit PlotWidget(QWidget* parent);
  void Show(std::shared_ptr<const PlotData> data);
  const PlotData* data() const { return data_.get(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Redraw();
  void Paint(QPainter& painter) const;

  std::shared_ptr<const PlotData> data_;
};

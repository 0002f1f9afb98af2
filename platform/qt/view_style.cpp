#include "platform/qt/view_style.h"

#include <algorithm>

namespace {

constexpr int kTouchPixels = 40;

// Colours: a white page, as the pictures' corners are white; slate text; one blue for the
// bars, the focus and the selection.
constexpr const char* kSheet = R"(
QWidget { font-family: "@family"; font-size: @Fpx; }
TitleBar QLabel, TitleBar QPushButton, SoftKeyBar QPushButton { font-size: @Bpx; font-weight: bold; }
DialogPage { background: #ffffff; }
QWidget#page-content { background: #ffffff; }
QLabel { color: #1f2a36; background: transparent; }
QLabel:disabled { color: #a3acb5; }
QLabel[picture="true"] { background: #ffffff; }
QLineEdit {
  background: #ffffff; color: #1f2a36; border: 1px solid #a7b3bf; border-radius: @Rpx;
  padding: 0px @Ppx; selection-background-color: #2f6aa8;
}
QLineEdit[bordered="false"], QComboBox[bordered="false"], QListView[bordered="false"] {
  border: none;
}
QLineEdit:focus { border: 2px solid #2f6aa8; padding: 0px @Qpx; }
QLineEdit:disabled { background: #f1f3f5; color: #7d8791; border-color: #d5dbe0; }
QPushButton {
  background: #eaf1f8; color: #173451; border: 1px solid #8fa8c1; border-radius: @Rpx;
  padding: 0px @Ppx;
}
QPushButton:pressed { background: #c7d9eb; }
QPushButton:focus { border: 2px solid #2f6aa8; padding: 0px @Qpx; }
QPushButton:disabled { background: #f4f5f7; color: #a9b1b9; border-color: #dadfe4; }
QCheckBox { color: #1f2a36; spacing: @Spx; }
QCheckBox:disabled { color: #a3acb5; }
QCheckBox::indicator { width: @Ipx; height: @Ipx; }
QComboBox {
  background: #ffffff; color: #1f2a36; border: 1px solid #a7b3bf; border-radius: @Rpx;
  padding: 0px @Ppx;
}
QComboBox:focus { border: 2px solid #2f6aa8; padding: 0px @Qpx; }
QComboBox::drop-down {
  subcontrol-origin: padding; subcontrol-position: center right; width: @Apx; border: none;
}
QComboBox:disabled { background: #f1f3f5; color: #a3acb5; border-color: #d5dbe0; }
QComboBox QAbstractItemView {
  background: #ffffff; color: #1f2a36; border: 1px solid #a7b3bf;
  selection-background-color: #2f6aa8; selection-color: #ffffff; outline: none;
}
QComboBox QAbstractItemView::item { height: @Hpx; padding: 0px @Ppx; }
QListView {
  background: #ffffff; color: #1f2a36; border: 1px solid #a7b3bf; border-radius: @Rpx;
  outline: none;
}
QListView:focus { border: 2px solid #2f6aa8; }
QListView:disabled { background: #f1f3f5; color: #a3acb5; }
QListView::item { height: @Hpx; padding: 0px @Ppx; border: none; }
QListView::item:selected { background: #2f6aa8; color: #ffffff; }
QListView::item:focus { border: 1px dotted #2f6aa8; }
QScrollBar:vertical { background: #eef2f6; width: @Upx; margin: 0px; border: none; }
QScrollBar::handle:vertical {
  background: #a7b3bf; min-height: @Hpx; margin: 2px; border-radius: @Rpx;
}
QScrollBar::handle:vertical:pressed { background: #2f6aa8; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }
TitleBar { background: #2f5f8f; }
TitleBar QLabel { color: #ffffff; }
TitleBar QPushButton, SoftKeyBar QPushButton {
  background: transparent; color: #ffffff; border: none; border-radius: @Rpx;
  padding: 0px @Ppx;
}
TitleBar QPushButton:pressed, SoftKeyBar QPushButton:pressed { background: rgba(255, 255, 255, 60); }
SoftKeyBar { background: #22405e; }
QWidget#message-box-shade { background: rgba(16, 28, 40, 120); }
QWidget#message-box { background: #ffffff; border: 1px solid #22405e; }
QLabel#message-box-caption {
  background: #2f5f8f; color: #ffffff; font-size: @Bpx; font-weight: bold; padding: 0px @Dpx;
}
QScrollArea#message-box-scroll, QWidget#message-box-body { background: #ffffff; border: none; }
QMenu { background: #ffffff; color: #1f2a36; border: 1px solid #8fa8c1; padding: 2px 0px; }
QMenu::item { padding: @Mpx @Wpx; min-height: @Tpx; }
QMenu::item:selected { background: #2f6aa8; color: #ffffff; }
)";

}  // namespace

StyleMetrics MetricsFor(int fontPixels, int barFontPixels, int tapPixels) {
  StyleMetrics m;
  m.font = fontPixels;
  m.padding = std::max(3, fontPixels * 3 / 10);
  m.radius = std::max(3, fontPixels / 4);
  m.indicator = std::max(12, fontPixels * 9 / 10);
  m.spacing = std::max(4, fontPixels * 4 / 10);
  m.arrow = std::max(14, fontPixels * 3 / 2);
  // Rows are touch targets: a fingertip's height at least, more as the layout grows.
  m.row = std::max({kTouchPixels, fontPixels * 12 / 5, tapPixels});
  // Wide enough to drag with a finger, where a list's rows are many.
  m.scrollBar = std::max(14, fontPixels);
  m.tap = tapPixels;
  m.barFont = barFontPixels;
  // The bars' keys are the bar less its margins (twice the padding, which is the bar
  // font's at most): they are tap targets too.
  const int barPadding = std::max(3, barFontPixels * 3 / 10);
  m.bar = std::max({32, barFontPixels * 5 / 2, tapPixels + 2 * barPadding});
  return m;
}

QString PageStyleSheet(const StyleMetrics& m, const QString& family) {
  QString sheet = QString::fromLatin1(kSheet);
  QString quoted = family;
  sheet.replace(QLatin1String("@family"), quoted.remove(QLatin1Char('"')));
  // The focus frame is a pixel wider than the plain one: the padding gives that pixel back,
  // so that the text does not move when the focus arrives.
  const struct {
    const char* key;
    int value;
  } sizes[] = {
      {"@R", m.radius},    {"@P", m.padding}, {"@Q", m.padding - 1}, {"@S", m.spacing},
      {"@I", m.indicator}, {"@A", m.arrow},   {"@M", m.font / 3},    {"@W", m.font},
      {"@F", m.font},      {"@B", m.barFont}, {"@H", m.row},         {"@D", m.padding * 2},
      {"@U", m.scrollBar}, {"@T", m.tap},
  };
  for (const auto& s : sizes) sheet.replace(QLatin1String(s.key), QString::number(s.value));
  return sheet;
}

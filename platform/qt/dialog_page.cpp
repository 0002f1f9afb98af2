#include "platform/qt/dialog_page.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/dialog/shell.h"
#include "platform/dialog/user_actions.h"
#include "platform/qt/accessible_names.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/page_columns.h"
#include "platform/qt/page_layout.h"
#include "platform/qt/soft_key_bar.h"
#include "platform/qt/tap_targets.h"
#include "platform/qt/title_bar.h"

namespace {

// Texts that do not fit their boxes at the nominal size make the page's font smaller, down
// to this share of it; below that a text is cut rather than the page made unreadable.
constexpr double kSmallestFontShare = 0.6;
constexpr int kSmallestFontPixels = 8;
// A label that wraps is given its lines for a little less than its width, and a little more
// than their height: its frame's.
constexpr int kWrapSlackPixels = 2;
// Buttons that grow into the room between them leave this many dialog units apart.
constexpr double kTapGapUnits = 4;

// What the layout reads of a control: a list's rows (there may be a hundred thousand) are
// left out.
WindowState GeometryOf(const WindowState& control) {
  // The text is left out as well, so a caller that needs it has to copy it over, as UpdateNames
  // does for labels.
  WindowState geometry;
  geometry.kind = control.kind;
  geometry.id = control.id;
  geometry.style = control.style;
  geometry.box = control.box;
  return geometry;
}

// The label's text fits its box at the page's font.
bool LabelFits(const WindowState& label, const QWidget* widget, const StyleMetrics& metrics) {
  QFont font = QApplication::font();
  font.setPixelSize(metrics.font);
  return NeededWidth(label, font, metrics) <= widget->width();
}

// The scroll area of a page too tall for its window: the focus brings its whole control
// into sight (its top, when it is taller than the area), not only a field's cursor.
class PageScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

  void ShowWhole(QWidget* control, int margin) {
    const QRect r(control->mapTo(widget(), QPoint(0, 0)), control->size());
    QScrollBar* bar = verticalScrollBar();
    const int height = viewport()->height();
    int value = bar->value();
    if (r.bottom() + margin >= value + height) value = r.bottom() + margin - height + 1;
    if (r.top() - margin < value) value = r.top() - margin;
    bar->setValue(value);
  }

 protected:
  // The focus moves as anywhere else; the page shows the control it reaches.
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

}  // namespace

DialogPage::DialogPage(HWND dialog, const WindowState& state, QWidget* parent)
    : QWidget(parent),
      dialog_(dialog),
      templateId_(state.id),
      dialogWidth_(state.box.w),
      title_(new TitleBar(this)),
      content_(new QWidget(this)),
      softKeys_(new SoftKeyBar(this)) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName(QStringLiteral("dialog-%1").arg(state.id));
  content_->setObjectName(QStringLiteral("page-content"));
  content_->setAttribute(Qt::WA_StyledBackground);
  QWidget* previous = nullptr;
  for (HWND handle : state.controls) {
    const std::optional<WindowState> control = ReadWindow(handle);
    // A handle that no longer reads is skipped, so indexes go by controls_ from here on, not by
    // state.controls.
    if (!control) continue;
    QWidget* widget = CreateControlWidget(dialog, *control, content_);
    controls_.push_back({handle, *control, widget});
    // The tab order is the template's order.
    if (widget->focusPolicy() & Qt::TabFocus) {
      if (previous) QWidget::setTabOrder(previous, widget);
      previous = widget;
    }
  }
  UpdateNames();
  connect(title_, &TitleBar::okPressed, this, [this] { PressTitleOk(dialog_); });
  connect(softKeys_, &SoftKeyBar::commandChosen, this,
          [this](int command) { PressMenuCommand(dialog_, command); });
  // Comes last, since it may run Relayout, which walks controls_.
  UpdateFrame(state);
}

bool DialogPage::Update(HWND window) {
  std::optional<WindowState> state = ReadWindow(window);
  if (!state) return false;
  if (window == dialog_) {
    UpdateFrame(*state);
    return true;
  }
  for (Control& c : controls_) {
    if (c.handle != window) continue;
    // Changed and changed back since it was last shown: nothing to draw, nothing to tell.
    if (c.state == *state) return true;
    const bool relabel = c.state.kind == ControlKind::Label && c.state.text != state->text;
    c.state = std::move(*state);
    ApplyControlState(c.widget, c.state);
    // A field is named by its label: a label's new text is the field's new name.
    if (relabel) UpdateNames();
    // A text that comes after the page was laid out (a figure read since) is fitted as the
    // page's first texts were.
    if (relabel && opened_ && !LabelFits(c.state, c.widget, metrics_)) Relayout();
    emit widgetUpdated(c.widget);
    return true;
  }
  return false;
}

std::vector<HWND> DialogPage::Handles() const {
  std::vector<HWND> handles{dialog_};
  for (const Control& c : controls_) handles.push_back(c.handle);
  return handles;
}

void DialogPage::UpdateFrame(const WindowState& state) {
  title_->SetCaption(QString::fromStdU16String(state.text));
  title_->SetOkShown((state.shellFlags & SHIDIF_DONEBUTTON) != 0);
  const bool barShown = state.hasMenuBar;
  softKeys_->SetMenu(state.menuBar);
  if (softKeys_->isVisibleTo(this) != barShown) {
    softKeys_->setVisible(barShown);
    Relayout();
  } else if (metrics_.bar > 0) {
    // Beside the caption in a wide window: a new caption moves the keys.
    PlaceBars(width() > height());
  }
}

// states[i] and widgets[i] have to describe the same control, as NameControls pairs them by index.
void DialogPage::UpdateNames() {
  std::vector<WindowState> states;
  std::vector<QWidget*> widgets;
  for (const Control& c : controls_) {
    WindowState s = GeometryOf(c.state);
    if (s.kind == ControlKind::Label) s.text = c.state.text;
    states.push_back(std::move(s));
    widgets.push_back(c.widget);
  }
  NameControls(templateId_, states, widgets);
}

void DialogPage::Opened() {
  opened_ = true;
  Relayout();
}

void DialogPage::FocusFirstTabStop() {
  for (const Control& c : controls_) {
    // isVisibleTo lets this work before the page is on screen.
    if ((c.state.style & WS_TABSTOP) && c.widget->isEnabled() && c.widget->isVisibleTo(this)) {
      c.widget->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void DialogPage::RememberFocus() {
  QWidget* focus = window()->focusWidget();
  // Focus held outside this page is not kept. RestoreFocus then goes to the first tab stop, as it
  // does when the remembered widget is disabled or destroyed.
  focus_ = focus && isAncestorOf(focus) ? focus : nullptr;
}

void DialogPage::RestoreFocus() {
  if (focus_ && focus_->isEnabled()) {
    focus_->setFocus(Qt::OtherFocusReason);
  } else {
    FocusFirstTabStop();
  }
}

void DialogPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

int DialogPage::FittedFontPixels(const std::vector<QRect>& rects, int nominal, int barFont) const {
  const int smallest =
      std::max(kSmallestFontPixels, static_cast<int>(nominal * kSmallestFontShare));
  QFont font = QApplication::font();
  for (int pixels = nominal; pixels > smallest; --pixels) {
    font.setPixelSize(pixels);
    const StyleMetrics metrics = MetricsFor(pixels, barFont, TapPixels(size()));
    bool fits = true;
    for (std::size_t i = 0; i < controls_.size() && fits; ++i) {
      if (wraps_[i]) continue;
      fits = NeededWidth(controls_[i].state, font, metrics) <= rects[i].width();
    }
    if (fits) return pixels;
  }
  return smallest;
}

void DialogPage::WrapLabels(PageColumns& page, const PageScale& scale) {
  wraps_.assign(controls_.size(), false);
  QFont font = QApplication::font();
  font.setPixelSize(TextPixels(scale));
  const QFontMetrics metrics(font);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const WindowState& label = controls_[i].state;
    WindowState& box = page.controls[i];
    const int room = static_cast<int>(box.box.w * scale.unitX) - kWrapSlackPixels;
    // Headings and sentences wrap; a short label (a figure, a name) is fitted by the font.
    const bool wide = box.box.w * 2 >= page.width;
    if (label.kind != ControlKind::Label || label.text.empty() || room <= 0 || !wide) continue;
    const QString text = QString::fromStdU16String(label.text);
    if (metrics.horizontalAdvance(text) <= room) continue;
    const QRect wrapped =
        metrics.boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX), Qt::TextWordWrap, text);
    const int lines = std::max(
        1, (wrapped.height() + metrics.lineSpacing() - 1) / std::max(1, metrics.lineSpacing()));
    if (lines <= 1 || wrapped.width() > room) continue;
    // Taller by its extra lines, and what lies under it lower by as much.
    const int bottom = box.box.y + box.box.h;
    const int high = lines * metrics.lineSpacing() + kWrapSlackPixels;
    const int extra = std::max(0, static_cast<int>(std::ceil(high / scale.unitY)) - box.box.h);
    for (WindowState& other : page.controls) {
      if (other.box.y >= bottom) other.box.y = static_cast<short>(other.box.y + extra);
    }
    box.box.h = static_cast<short>(box.box.h + extra);
    wraps_[i] = true;
  }
  page.bottom = ContentBottom(page.controls);
}

int DialogPage::TextPixels(const PageScale& scale) const {
  // The desktop's or phone's text scaling sets the font resolution (QT_FONT_DPI and the
  // like): the page's texts follow it, as point sizes would.
  constexpr double kPlainDpi = 96;
  const double textScale = logicalDpiY() > 0 ? logicalDpiY() / kPlainDpi : 1.0;
  return std::max(1, static_cast<int>(std::lround(NominalFontPixels(scale) * textScale)));
}

void DialogPage::Relayout() {
  if (width() <= 0 || height() <= 0) return;
  std::vector<WindowState> plain;
  for (const Control& c : controls_) plain.push_back(GeometryOf(c.state));
  // In a window wider than tall the soft keys share the title's bar: there the height is
  // what the rows lack, and the bar has room across for both.
  const bool wide = width() > height();
  const bool narrow = width() < kPhonePixelsAcross;
  const int bars = 1 + (softKeys_->isVisibleTo(this) && !wide ? 1 : 0);
  const int tap = TapPixels(size());
  // The bars follow the scale and the scale follows the room the bars leave: the width
  // decides first, then the height that is left, and with it the columns. A narrow window's
  // page keeps a phone's scale and scrolls, the scroll bar taking its room across.
  int across = width();
  const auto arrange = [&](QSize area) {
    if (!narrow) return FlowIntoColumns(plain, dialogWidth_, area);
    PageColumns column =
        UnfoldIntoColumn(plain, dialogWidth_, across * dialogWidth_ / kPhonePixelsAcross);
    const PageScale columnScale =
        FitPage(QSize(across, QWIDGETSIZE_MAX), column.width, column.bottom);
    WrapLabels(column, columnScale);
    GrowTapsDown(column.controls, columnScale, tap);
    column.bottom = ContentBottom(column.controls);
    return column;
  };
  if (!narrow) wraps_.assign(controls_.size(), false);
  PageColumns page = narrow ? arrange({}) : OneColumn(plain, dialogWidth_);
  PageScale scale = FitPage(QSize(across, QWIDGETSIZE_MAX), page.width, page.bottom);
  int barFont = 0;
  int barHeight = 0;
  for (int pass = 0; pass < 2; ++pass) {
    barFont = TextPixels(scale);
    // A narrow window's caption and soft keys keep the bar's font as far as they fit across.
    const int smallestBar = static_cast<int>(barFont * kSmallestFontShare);
    while (narrow && barFont > smallestBar) {
      const StyleMetrics bar = MetricsFor(barFont, barFont, tap);
      const bool keys =
          softKeys_->isVisibleTo(this) &&
          softKeys_->NeededWidth(barFont, bar.bar, bar.padding * 2, bar.padding) > width();
      if (!keys && title_->NeededWidth(barFont, bar.bar, bar.padding * 2) <= width()) break;
      --barFont;
    }
    barHeight = MetricsFor(barFont, barFont, tap).bar;
    const QSize area(across, std::max(1, height() - bars * barHeight));
    page = arrange(area);
    scale = FitPage(narrow ? QSize(across, QWIDGETSIZE_MAX) : area, page.width, page.bottom);
  }
  const int contentHeight = std::max(1, height() - bars * barHeight);
  int pageHeight = contentHeight;
  const auto columnHeight = [&] {
    return static_cast<int>(std::ceil(ContentBottom(page.controls) * scale.unitY));
  };
  if (narrow && columnHeight() > contentHeight) {
    across = std::max(1, width() - MetricsFor(barFont, barFont, tap).scrollBar);
    page = arrange({});
    scale = FitPage(QSize(across, QWIDGETSIZE_MAX), page.width, page.bottom);
    pageHeight = std::max(contentHeight, columnHeight());
  }
  const std::vector<WindowState>& states = page.controls;
  // The font follows the scale across; the rows take the height a tall window has.
  const PageScale stretched = StretchDown(scale, states, pageHeight, tap);
  std::vector<QRect> rects;
  for (const WindowState& s : states) rects.push_back(ControlRect(s, stretched));
  const TapSizes taps{tap, TapWidthPixels(size()),
                      static_cast<int>(std::lround(kTapGapUnits * scale.unitX)),
                      narrow ? across : 0};
  FitTapTargets(states, rects, taps, pageHeight);
  GrowPictures(states, rects, taps.gap, QSize(across, pageHeight));
  const int pixels = FittedFontPixels(rects, TextPixels(scale), barFont);
  const StyleMetrics metrics = MetricsFor(pixels, barFont, tap);
  if (metrics != metrics_) {
    metrics_ = metrics;
    setStyleSheet(PageStyleSheet(metrics_, QApplication::font().family()));
    emit metricsChanged();
  }
  FitListBoxes(states, rects, metrics_.row);
  GrowListBoxes(states, rects, metrics_.row, stretched, pageHeight);
  FitPlotsToColumn(states, rects, pageHeight - BottomMarginPixels(stretched));
  PlaceBars(wide);
  PlaceContent(narrow, QRect(0, metrics_.bar, width(), contentHeight), QSize(across, pageHeight));
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (auto* label = qobject_cast<QLabel*>(controls_[i].widget)) label->setWordWrap(wraps_[i]);
    controls_[i].widget->setGeometry(rects[i]);
  }

  if (opened_ && content_->size() != reportedSize_) {
    reportedSize_ = content_->size();
    ResizeDialog(dialog_, reportedSize_.width(), reportedSize_.height());
  }
}

void DialogPage::PlaceContent(bool scrolled, QRect area, QSize content) {
  if (!scrolled) {
    if (scroll_ && scroll_->widget() == content_) {
      scroll_->takeWidget();
      content_->setParent(this);
      content_->show();
      scroll_->hide();
    }
    content_->setGeometry(QRect(area.topLeft(), content));
    return;
  }
  if (!scroll_) {
    auto* scroll = new PageScrollArea(this);
    scroll_ = scroll;
    scroll_->setObjectName(QStringLiteral("page-scroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(false);
    // A keyboard's or a screen reader's focus brings its control into sight.
    connect(qApp, &QApplication::focusChanged, scroll, [this, scroll](QWidget*, QWidget* now) {
      if (now && scroll->widget() == content_ && content_->isAncestorOf(now)) {
        scroll->ShowWhole(now, metrics_.padding);
      }
    });
  }
  if (scroll_->widget() != content_) scroll_->setWidget(content_);
  scroll_->setGeometry(area);
  scroll_->show();
  content_->resize(content);
}

void DialogPage::PlaceBars(bool wide) {
  const int barsMargin = metrics_.padding * 2;
  title_->SetSizes(metrics_.bar, barsMargin);
  softKeys_->SetSizes(metrics_.bar, barsMargin);
  title_->setGeometry(0, 0, width(), metrics_.bar);
  if (wide) {
    softKeys_->setGeometry(title_->FreeRoom());
  } else {
    softKeys_->setGeometry(0, height() - metrics_.bar, width(), metrics_.bar);
  }
}

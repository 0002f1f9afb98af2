#include "platform/qt/accessible_names.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <string_view>

#include <algorithm>

#include "platform/dialog/resource_tables.h"
#include "platform/qt/picture_label.h"

namespace {

// In dialog units. A label sits at most a line's gap above its field, or a little before it.
constexpr int kMostGapAbove = 4;
constexpr int kMostGapBefore = 16;
constexpr int kAlignSlack = 4;
// A combo box's box reaches down over its open list; its row is the closed part.
constexpr int kRowHeight = 14;

bool IsField(ControlKind kind) {
  return kind == ControlKind::Edit || kind == ControlKind::ComboBox || kind == ControlKind::ListBox;
}

int Bottom(const DialogBox& b) { return b.y + b.h; }
int Right(const DialogBox& b) { return b.x + b.w; }
int RowBottom(const DialogBox& b) { return b.y + std::min(static_cast<int>(b.h), kRowHeight); }

bool Overlaps(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

// Whether any control other than the two lies in the rectangle between them.
bool SomethingBetween(const std::vector<WindowState>& controls, std::size_t a, std::size_t b,
                      int x0, int y0, int x1, int y1) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (i == a || i == b) continue;
    const DialogBox& c = controls[i].box;
    const int bottom = IsField(controls[i].kind) ? RowBottom(c) : Bottom(c);
    if (Overlaps(c.x, Right(c), x0, x1) && Overlaps(c.y, bottom, y0, y1)) return true;
  }
  return false;
}

QString ToQt(const WCHAR* text) { return text ? QString::fromUtf16(text) : QString(); }

void SetName(QWidget* widget, const QString& name) {
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
}

// A text that beats ("GPS on...+", "GPS on...-": alive, and alive again) is named without
// its beat, so that a screen reader hears of a change of state and not of every beat; any
// other text is its own name (empty: none set).
QString NameWithoutBeat(const std::u16string& text) {
  const std::u16string_view t(text);
  if (t.size() < 4 || t.substr(t.size() - 4, 3) != u"..." || (t.back() != u'+' && t.back() != u'-'))
    return QString();
  return QString::fromStdU16String(text.substr(0, text.size() - 1));
}

}  // namespace

int LabelIndexFor(const std::vector<WindowState>& controls, std::size_t field) {
  const DialogBox& f = controls[field].box;
  int best = -1;
  int bestGap = 0;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const WindowState& c = controls[i];
    if (c.kind != ControlKind::Label || c.text.empty() || !(c.style & WS_VISIBLE)) continue;
    const DialogBox& l = c.box;
    int gap = -1;
    const int above = f.y - Bottom(l);
    const bool aligned = std::abs(l.x - f.x) <= kAlignSlack ||
                         std::abs((l.x + Right(l)) - (f.x + Right(f))) <= 2 * kAlignSlack;
    if (above >= 0 && above <= kMostGapAbove && aligned &&
        !SomethingBetween(controls, i, field, std::max(l.x, f.x), Bottom(l),
                          std::min(Right(l), Right(f)), f.y)) {
      gap = above;
    }
    const int before = f.x - Right(l);
    const int middle = l.y + l.h / 2;
    if (gap < 0 && before >= 0 && before <= kMostGapBefore && middle >= f.y &&
        middle < RowBottom(f) &&
        !SomethingBetween(controls, i, field, Right(l), l.y, f.x, Bottom(l))) {
      gap = before;
    }
    if (gap >= 0 && (best < 0 || gap < bestGap)) {
      best = static_cast<int>(i);
      bestGap = gap;
    }
  }
  return best;
}

void NameControls(int templateId, const std::vector<WindowState>& controls,
                  const std::vector<QWidget*>& widgets) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const WindowState& c = controls[i];
    QWidget* widget = widgets[i];
    const QString given = ToQt(FindControlName(templateId, c.id));
    switch (c.kind) {
      case ControlKind::Edit:
      case ControlKind::ComboBox:
      case ControlKind::ListBox: {
        const int label = LabelIndexFor(controls, i);
        if (label >= 0) static_cast<QLabel*>(widgets[label])->setBuddy(widget);
        // A label beside the field says what it holds; the resources' name stands in where
        // there is none.
        const QString name = label >= 0 ? QString::fromStdU16String(controls[label].text) : given;
        SetName(widget, name);
        // A drop-down's open list is the same list to the listener.
        if (auto* combo = qobject_cast<QComboBox*>(widget)) SetName(combo->view(), name);
        break;
      }
      case ControlKind::Picture:
      case ControlKind::Icon:
        static_cast<PictureLabel*>(widget)->SetName(given);
        break;
      case ControlKind::Label:
        // Once it has a name, a label's new texts go untold: only a new name is told.
        SetName(widget, given.isEmpty() ? NameWithoutBeat(c.text) : given);
        break;
      case ControlKind::PushButton:
      case ControlKind::CheckBox:
      case ControlKind::Plot:
      case ControlKind::Dialog:
        // Their own text is their name unless the resources say better; a plot has only
        // the resources' name.
        SetName(widget, given);
        break;
    }
  }
}
